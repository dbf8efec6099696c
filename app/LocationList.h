#pragma once
#include "app/Location.h"

#include <array>
#include <string>

// The ten cue slots of a media. The count is one past the last used slot, so free
// slots may lie below it; a slot number is the location number the wave display draws.
class CLocationList {
public:
    static constexpr int kSlots = 10;

    CLocationList() = default;

    void Clear();
    int RemoveAt(int i);
    int FindFree() const;
    int Add(int position, const std::string& name);
    int CopyRange(int from, int to, CLocationList& dest) const;
    int FindInRange(int from, int to) const;
    void Copy(const CLocationList& from) { *this = from; }
    void FromText(const std::string& text);
    void ToText(std::string& out);
    int Recount();
    // Raises the count to n (at most ten): the editors count every row they read.
    void EnsureCount(int n);
    void SortByPosition();

    std::string GetName(int index) const;
    int GetCount() const { return m_count; }

    // Direct slot access for the editors; i must be 0..9.
    CLocation& At(int i) { return m_slots[static_cast<size_t>(i)]; }
    const CLocation& At(int i) const { return m_slots[static_cast<size_t>(i)]; }
    int GetPosition(int i) const { return At(i).GetPosition(); }
    void SetLocation(int i, int position, const std::string& name) { At(i) = CLocation(position, name); }

    bool operator==(const CLocationList&) const = default;

private:
    std::array<CLocation, kSlots> m_slots;
    int m_count = 0;
};
