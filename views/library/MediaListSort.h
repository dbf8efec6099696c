#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class CMedia;

// The media list's sort state and its seventeen orders: the command (31940
// none, 31941..31956 a key, 31957 random), "&Increase" (ascending) and
// "&Bpm increase" (ties ordered by tag BPM). Compare is a three-way comparison
// that is a strict weak ordering for every command but random, so the order does
// not depend on the sort algorithm; Sort keeps equal media in their order. UI
// thread only.
class CMediaListSort {
public:
    enum {
        kNoSort = 31940,
        kFile = 31941,
        kName = 31942,
        kAuthor = 31943,
        kStyle = 31944,
        kBpm = 31945,
        kDuration = 31946,
        kStart = 31947,
        kAlbum = 31948,
        kYear = 31949,
        kChannel = 31950,
        kFileExtension = 31951,
        kLastPlay = 31952,
        kPick = 31953,
        kComment = 31954,
        kRemix = 31955,
        kFileLength = 31956,
        kRandom = 31957,
        kToggleIncrease = 31961,
        kToggleBpmIncrease = 31962,
    };

    int m_command = kNoSort;
    int m_increase = 1;
    int m_bpmIncrease = 0;

    // -1, 0 or 1: a before, with, or after b in the list, with both switches applied
    // (0 for the random order, which has no key).
    int Compare(const CMedia& a, const CMedia& b) const;
    // The new order of the media by the current command: position i takes
    // media[order[i]]. Random shuffles them from the seed; no sort keeps them.
    std::vector<std::size_t> Order(const std::vector<CMedia*>& media, std::uint32_t seed) const;
    // The same, applied to the vector.
    void Sort(std::vector<CMedia*>& media, std::uint32_t seed) const;

private:
    struct Key;
    Key MakeKey(const CMedia& media) const;
    int CompareKeys(const Key& a, const Key& b) const;
};
