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

// Length in bytes of the character that starts at text[i]: a UTF-8 sequence when it is
// whole, else one byte (so a stray byte still counts as one character).
size_t CharLength(const std::string& text, size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? (lead <= 0xEF ? 3 : 1) : lead >= 0xC2 ? 2 : 1;
    if (i + n > text.size())
        return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 1;
    return n;
}

// End of a field that starts at i: the first stop character, the end of the text, or the
// end of its hundredth character. The limit counts characters, not bytes: the files of
// the Windows version hold one byte per character, and cutting a UTF-8 character in two
// would spill its rest into a phantom cue and leave the text invalid.
size_t FieldEnd(const std::string& text, size_t i, bool stopAtTab)
{
    for (size_t chars = 0; chars < kMaxField && i < text.size(); ++chars) {
        if (text[i] == '\n' || (stopAtTab && text[i] == '\t'))
            break;
        i += CharLength(text, i);
    }
    return i;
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
        i = FieldEnd(text, i, true);
        const std::string posText = text.substr(posStart, i - posStart);
        if (i < n && text[i] == '\t')
            ++i;
        const size_t nameStart = i;
        i = FieldEnd(text, i, false);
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
        // Only what the reader takes back as this slot's name: up to a line end, at most
        // 100 characters. The rest would come back as a phantom cue on every open.
        if (!slot.IsFree()) {
            const std::string name = GetName(i);
            out.append(name, 0, FieldEnd(name, 0, false));
        }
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

void CLocationList::EnsureCount(int n)
{
    if (n > kSlots)
        n = kSlots;
    if (m_count < n)
        m_count = n;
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
