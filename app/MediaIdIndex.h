#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class CMedia;

// The media ids of a base, found in constant time. The document keeps it beside
// its media list and tells it of each media it inserts or removes; a list whose
// length differs from what was indexed (filled in one go, as an open does) is
// indexed again on the next question, so the answer always matches the list.
// Where two media of a base share an id (possible in files written elsewhere)
// the first in list order answers, as a walk of the list would. UI thread only.
//
// The ids sit in one flat table (open addressing, linear probing, at most half
// full) of bare ids, the media beside it: a question reads one or two
// neighbouring ids instead of following a node of a hash map, which kept big
// bases in the processor's caches.
class CMediaIdIndex {
public:
    CMedia* Find(const std::vector<CMedia*>& list, std::uint32_t id);
    // After the document put media into the list (its id already set).
    void Added(const std::vector<CMedia*>& list, CMedia* media);
    // Before the document takes media out of the list.
    void Removing(const std::vector<CMedia*>& list, const CMedia* media);
    void Clear();

private:
    void Sync(const std::vector<CMedia*>& list);
    void Rebuild(const std::vector<CMedia*>& list);
    std::size_t Home(std::uint32_t id) const;
    // The slot holding id, or the free slot where it would go.
    std::size_t Probe(std::uint32_t id) const;
    // False when the id is already there.
    bool Insert(std::uint32_t id, CMedia* media);
    void EraseAt(std::size_t slot);
    void Reserve(std::size_t count);

    // Id 0 marks a free slot; a media with id 0 (a base written elsewhere may hold one) is kept
    // apart.
    std::vector<std::uint32_t> m_ids;
    std::vector<CMedia*> m_media;
    CMedia* m_zero = nullptr;
    std::size_t m_count = 0;
    int m_shift = 32;
    std::size_t m_indexedSize = static_cast<std::size_t>(-1);
    bool m_shared = false; // some id stands for more than one media
};
