#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CMedia;

// The media ids of a base, found in constant time. The document keeps it beside
// its media list and tells it of each media it inserts or removes; a list whose
// length differs from what was indexed (filled in one go, as an open does) is
// indexed again on the next question, so the answer always matches the list.
// Where two media of a base share an id (possible in files written elsewhere)
// the first in list order answers, as a walk of the list would. UI thread only.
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

    std::unordered_map<std::uint32_t, CMedia*> m_byId;
    std::size_t m_indexedSize = static_cast<std::size_t>(-1);
    bool m_shared = false; // some id stands for more than one media
};
