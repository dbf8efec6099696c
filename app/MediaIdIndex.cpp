#include "app/MediaIdIndex.h"

#include "app/Media.h"

CMedia* CMediaIdIndex::Find(const std::vector<CMedia*>& list, std::uint32_t id)
{
    Sync(list);
    const auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : it->second;
}

void CMediaIdIndex::Added(const std::vector<CMedia*>& list, CMedia* media)
{
    if (m_indexedSize + 1 != list.size() || !media) {
        m_indexedSize = static_cast<std::size_t>(-1);
        return;
    }
    const auto [it, inserted] = m_byId.try_emplace(media->GetMediaId(), media);
    if (!inserted) {
        // Which of the two comes first in the list decides: index again.
        m_indexedSize = static_cast<std::size_t>(-1);
        return;
    }
    m_indexedSize = list.size();
}

void CMediaIdIndex::Removing(const std::vector<CMedia*>& list, const CMedia* media)
{
    if (m_indexedSize != list.size() || !media || m_shared) {
        m_indexedSize = static_cast<std::size_t>(-1);
        return;
    }
    const auto it = m_byId.find(media->GetMediaId());
    if (it != m_byId.end() && it->second == media)
        m_byId.erase(it);
    m_indexedSize = list.size() - 1;
}

void CMediaIdIndex::Clear()
{
    m_byId.clear();
    m_shared = false;
    m_indexedSize = static_cast<std::size_t>(-1);
}

void CMediaIdIndex::Sync(const std::vector<CMedia*>& list)
{
    if (m_indexedSize != list.size())
        Rebuild(list);
}

void CMediaIdIndex::Rebuild(const std::vector<CMedia*>& list)
{
    m_byId.clear();
    m_byId.reserve(list.size());
    m_shared = false;
    for (CMedia* media : list) {
        if (!media)
            continue;
        if (!m_byId.try_emplace(media->GetMediaId(), media).second)
            m_shared = true;
    }
    m_indexedSize = list.size();
}
