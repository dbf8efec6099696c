#include "app/LocationList.h"

#include <climits>
#include <cstdio>

namespace {

constexpr size_t kMaxField = 100;

// Leading decimal number with optional sign, 0 when none; clamped instead of overflowing.
int LeadingInt(const std::string& s)
{
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > static_cast<long long>(INT_MAX) + 1)
            v = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        return static_cast<int>(-v);
    return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

} // namespace

void CLocationList::Clear()
{
    for (auto& slot : m_slots)
        slot.Free();
    m_count = 0;
}

int CLocationList::RemoveAt(int i)
{
    if (i < 0 || i >= kSlots || m_count == 0)
        return i;
    At(i).Free();
    return Recount();
}

int CLocationList::FindFree() const
{
    for (int i = 0; i < kSlots; ++i)
        if (At(i).IsFree())
            return i;
    return -1;
}

int CLocationList::Add(int position, const std::string& name)
{
    const int i = FindFree();
    if (i < 0)
        return 0;
    At(i) = CLocation(position, name);
    Recount();
    return 1;
}

int CLocationList::CopyRange(int from, int to, CLocationList& dest) const
{
    if (m_count == 0)
        return 0;
    dest.Clear();
    for (int i = 0; i < m_count && i < kSlots; ++i) {
        const int p = At(i).GetPosition();
        // A free slot is no marker, whatever range the caller asks for.
        if (At(i).IsFree() || p < from || p > to)
            continue;
        dest.At(i).SetPosition(p);
        if (dest.m_count < i + 1)
            dest.m_count = i + 1;
    }
    return dest.m_count;
}

int CLocationList::FindInRange(int from, int to) const
{
    for (int i = 0; i < m_count && i < kSlots; ++i) {
        const int p = At(i).GetPosition();
        if (!At(i).IsFree() && p >= from && p <= to)
            return i;
    }
    return -1;
}

void CLocationList::FromText(const std::string& text)
{
    Clear();
    int k = 0;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const size_t posStart = i;
        while (i < n && text[i] != '\t' && text[i] != '\n' && i - posStart < kMaxField)
            ++i;
        const std::string posText = text.substr(posStart, i - posStart);
        if (i < n && text[i] == '\t')
            ++i;
        const size_t nameStart = i;
        while (i < n && text[i] != '\n' && i - nameStart < kMaxField)
            ++i;
        const std::string name = text.substr(nameStart, i - nameStart);
        if (i < n && text[i] == '\n')
            ++i;

        if (k < kSlots) {
            if (!posText.empty() && posText[0] == ' ')
                At(k).Free();
            else
                At(k) = CLocation(LeadingInt(posText), name);
            ++k;
        }
    }
    m_count = k;
}

void CLocationList::ToText(std::string& out)
{
    Recount();
    out.clear();
    char buf[16];
    for (int i = 0; i < m_count; ++i) {
        const CLocation& slot = At(i);
        std::snprintf(buf, sizeof buf, "%d", slot.IsFree() ? -1 : slot.GetPosition());
        out += buf;
        out += '\t';
        if (!slot.IsFree())
            out += GetName(i);
        out += '\n';
    }
}

int CLocationList::Recount()
{
    m_count = 0;
    for (int i = kSlots - 1; i >= 0; --i) {
        if (!At(i).IsFree()) {
            m_count = i + 1;
            break;
        }
    }
    return m_count;
}

void CLocationList::SortByPosition()
{
    const int n = m_count < kSlots ? m_count : kSlots;
    for (int i = 1; i < n; ++i) {
        CLocation moving = At(i);
        int j = i - 1;
        while (j >= 0 && At(j).GetPosition() > moving.GetPosition()) {
            At(j + 1) = At(j);
            --j;
        }
        At(j + 1) = moving;
    }
    Recount();
}

std::string CLocationList::GetName(int index) const
{
    if (index < 0 || index >= m_count || index >= kSlots)
        return std::string();
    return At(index).GetName();
}
