#include "app/MediaIdIndex.h"

#include "app/Media.h"

CMedia* CMediaIdIndex::Find(const std::vector<CMedia*>& list, std::uint32_t id)
{
    Sync(list);
    if (id == 0)
        return m_zero;
    if (m_ids.empty())
        return nullptr;
    const std::size_t slot = Probe(id);
    return m_ids[slot] ? m_media[slot] : nullptr;
}

void CMediaIdIndex::Added(const std::vector<CMedia*>& list, CMedia* media)
{
    if (m_indexedSize + 1 != list.size() || !media) {
        m_indexedSize = static_cast<std::size_t>(-1);
        return;
    }
    if (!Insert(media->GetMediaId(), media)) {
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
    const std::uint32_t id = media->GetMediaId();
    if (id == 0) {
        if (m_zero == media)
            m_zero = nullptr;
    } else if (!m_ids.empty()) {
        const std::size_t slot = Probe(id);
        if (m_ids[slot] && m_media[slot] == media)
            EraseAt(slot);
    }
    m_indexedSize = list.size() - 1;
}

void CMediaIdIndex::Clear()
{
    m_ids.clear();
    m_media.clear();
    m_zero = nullptr;
    m_count = 0;
    m_shift = 32;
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
    m_ids.clear();
    m_media.clear();
    m_zero = nullptr;
    m_count = 0;
    Reserve(list.size());
    m_shared = false;
    for (CMedia* media : list) {
        if (!media)
            continue;
        if (!Insert(media->GetMediaId(), media))
            m_shared = true;
    }
    m_indexedSize = list.size();
}

std::size_t CMediaIdIndex::Home(std::uint32_t id) const
{
    // Multiplicative hashing: ids that follow each other (as the id rule's tries do) spread
    // over the table instead of filling one run that every probe would have to walk.
    return static_cast<std::size_t>((id * 2654435769u) >> m_shift);
}

std::size_t CMediaIdIndex::Probe(std::uint32_t id) const
{
    const std::size_t mask = m_ids.size() - 1;
    std::size_t i = Home(id);
    while (m_ids[i] && m_ids[i] != id)
        i = (i + 1) & mask;
    return i;
}

bool CMediaIdIndex::Insert(std::uint32_t id, CMedia* media)
{
    if (id == 0) {
        if (m_zero)
            return false;
        m_zero = media;
        return true;
    }
    Reserve(m_count + 1);
    const std::size_t slot = Probe(id);
    if (m_ids[slot])
        return false;
    m_ids[slot] = id;
    m_media[slot] = media;
    ++m_count;
    return true;
}

void CMediaIdIndex::EraseAt(std::size_t slot)
{
    // Entries after the freed slot move back into it when their probe passed it, so that no
    // probe stops early at the gap.
    const std::size_t mask = m_ids.size() - 1;
    std::size_t gap = slot;
    for (std::size_t j = (gap + 1) & mask; m_ids[j]; j = (j + 1) & mask) {
        const std::size_t home = Home(m_ids[j]);
        // The entry at j stays unless its home lies outside (gap, j], cyclically.
        const bool homeAfterGap = gap <= j ? (home > gap && home <= j) : (home > gap || home <= j);
        if (!homeAfterGap) {
            m_ids[gap] = m_ids[j];
            m_media[gap] = m_media[j];
            gap = j;
        }
    }
    m_ids[gap] = 0;
    m_media[gap] = nullptr;
    --m_count;
}

void CMediaIdIndex::Reserve(std::size_t count)
{
    if (count * 2 <= m_ids.size())
        return;
    std::size_t size = 16;
    int shift = 28;
    while (size < count * 2) {
        size *= 2;
        --shift;
    }
    std::vector<std::uint32_t> oldIds(size, 0);
    std::vector<CMedia*> oldMedia(size, nullptr);
    oldIds.swap(m_ids);
    oldMedia.swap(m_media);
    m_shift = shift;
    for (std::size_t i = 0; i < oldIds.size(); ++i)
        if (oldIds[i]) {
            const std::size_t slot = Probe(oldIds[i]);
            m_ids[slot] = oldIds[i];
            m_media[slot] = oldMedia[i];
        }
}
