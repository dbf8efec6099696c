#pragma once
#include "views/library/ListColumn.h"

#include <array>

class ProfileStore;

// The media list's fourteen column descriptors in position order and how many
// of them are shown (the first n), with their profile keys FNBCOL, FID%d,
// FFORMAT%d and FWIDTH%d. Stored values that cannot stand are repaired when
// read: a count outside 1..14, an id outside 0..13 or one used twice. UI thread only.
class CListColumns {
public:
    static constexpr int kCount = CListColumn::kIdCount;
    static constexpr int kDefaultShown = 7;

    CListColumns();

    const CListColumn& At(int position) const { return m_columns[static_cast<std::size_t>(position)]; }
    CListColumn& At(int position) { return m_columns[static_cast<std::size_t>(position)]; }
    int GetShownCount() const { return m_shown; }
    // At least one column stays shown.
    void SetShownCount(int n);
    // The position of a column id among the shown columns, or -1.
    int FindColumn(int id) const;

    void Load(const ProfileStore& profile);
    void Save(ProfileStore& profile) const;

private:
    std::array<CListColumn, kCount> m_columns;
    int m_shown = kDefaultShown;
};
