#include "views/library/ListColumns.h"

#include "app/Settings.h"
#include "platform/win/ProfileStore.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kSection = ProfileStore::SettingsSection;

std::string Key(const char* name, int position)
{
    return name + std::to_string(position);
}

} // namespace

CListColumns::CListColumns()
{
    for (int i = 0; i < kCount; ++i)
        At(i) = CListColumn::ForId(i);
}

void CListColumns::SetShownCount(int n)
{
    m_shown = std::clamp(n, 1, kCount);
}

int CListColumns::FindColumn(int id) const
{
    for (int i = 0; i < m_shown; ++i)
        if (At(i).id == id)
            return i;
    return -1;
}

void CListColumns::Load(const ProfileStore& profile)
{
    SetShownCount(profile.GetProfileInt(kSection, "FNBCOL", kDefaultShown));
    // Fourteen positions show fourteen distinct ids: a position whose stored id
    // is out of range or already taken gets the first id no position holds.
    bool used[kCount] = {};
    bool repair[kCount] = {};
    for (int i = 0; i < kCount; ++i) {
        const int id = profile.GetProfileInt(kSection, Key("FID", i), i);
        if (id < 0 || id >= kCount || used[id]) {
            repair[i] = true;
            continue;
        }
        used[id] = true;
        // Format and width default to those of the position, as the keys are per position.
        const CListColumn byPosition = CListColumn::ForId(i);
        CListColumn column = CListColumn::ForId(id);
        column.format = profile.GetProfileInt(kSection, Key("FFORMAT", i), byPosition.format) == 1 ? 1 : 0;
        const int width = profile.GetProfileInt(kSection, Key("FWIDTH", i), byPosition.width);
        column.width = width >= 0 ? width : byPosition.width;
        At(i) = column;
    }
    int free = 0;
    for (int i = 0; i < kCount; ++i) {
        if (!repair[i])
            continue;
        while (used[free])
            ++free;
        used[free] = true;
        At(i) = CListColumn::ForId(free);
    }
}

void CListColumns::Save(ProfileStore& profile) const
{
    // Each write replaces the profile file: unchanged keys are left alone.
    WriteProfileIntIfChanged(profile, kSection, "FNBCOL", m_shown);
    for (int i = 0; i < kCount; ++i) {
        WriteProfileIntIfChanged(profile, kSection, Key("FID", i), At(i).id);
        WriteProfileIntIfChanged(profile, kSection, Key("FFORMAT", i), At(i).format);
        WriteProfileIntIfChanged(profile, kSection, Key("FWIDTH", i), At(i).width);
    }
}
