/*
 * Turns the chosen sort command into a new order of the media. Order makes one key per media with
 * MakeKey and sorts indices through CompareKeys; Sort applies those indices to the vector, while
 * Compare makes two keys for a single pair. MakeKey and IsTextKey must agree on each command: text
 * filled for a command that IsTextKey leaves out would be ignored, and the media would all tie on
 * the number 0. Random and no sort leave before a key is made.
 */
#include "views/library/MediaListSort.h"

#include "app/Media.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <string>

struct CMediaListSort::Key {
    std::string text;   // text keys, upper-cased once for the case-insensitive ones
    double number = 0;  // numeric keys
    float bpm = 0;      // the tie-break
};

namespace {

std::string Upper(std::string s)
{
    // Without the cast to unsigned char, a byte above 127 could reach toupper as a negative value,
    // which is undefined.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The text after the path's last dot, empty when it has none.
std::string Extension(const std::string& path)
{
    const auto dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

template <typename T>
int ThreeWay(T a, T b)
{
    // A NaN would give 0 against everything, so MakeKey replaces it beforehand.
    return a < b ? -1 : b < a ? 1 : 0;
}

bool IsTextKey(int command)
{
    switch (command) {
    case CMediaListSort::kFile:
    case CMediaListSort::kName:
    case CMediaListSort::kAuthor:
    case CMediaListSort::kStyle:
    case CMediaListSort::kAlbum:
    case CMediaListSort::kYear:
    case CMediaListSort::kFileExtension:
    case CMediaListSort::kComment:
    case CMediaListSort::kRemix:
        return true;
    default:
        return false;
    }
}

} // namespace

CMediaListSort::Key CMediaListSort::MakeKey(const CMedia& m) const
{
    Key key;
    key.bpm = m.GetTagTempo();
    switch (m_command) {
    case kFile: key.text = Upper(m.GetPath()); break;
    case kName: key.text = Upper(m.GetTitle()); break;
    case kAuthor: key.text = Upper(m.GetAuthor()); break;
    case kStyle: key.text = Upper(m.GetGenre()); break;
    case kAlbum: key.text = Upper(m.GetAlbum()); break;
    case kComment: key.text = Upper(m.GetComment()); break;
    case kRemix: key.text = Upper(m.GetRemix()); break;
    // The year compares as text, character by character: "987" comes after "1999".
    case kYear: key.text = m.GetYear(); break;
    case kFileExtension: key.text = Extension(m.GetPath()); break;
    case kBpm: key.number = m.GetTagTempo(); break;
    // The points compare as unsigned 32-bit numbers, as they were stored.
    case kDuration: key.number = static_cast<std::uint32_t>(m.GetEndPos()); break;
    case kStart: key.number = static_cast<std::uint32_t>(m.GetStartPos()); break;
    case kChannel: key.number = m.GetChannel(); break;
    case kLastPlay: key.number = m.GetLastPlayTime(); break;
    case kPick: key.number = static_cast<double>(m.GetPick().size()); break;
    case kFileLength: key.number = m.GetLength(); break;
    default: break;
    }
    // A damaged base may hold a NaN tempo: it sorts first, so the order stays total.
    constexpr double low = -std::numeric_limits<double>::infinity();
    if (std::isnan(key.number))
        key.number = low;
    if (std::isnan(key.bpm))
        key.bpm = static_cast<float>(low);
    return key;
}

int CMediaListSort::CompareKeys(const Key& a, const Key& b) const
{
    // string::compare may return any negative or positive number; ThreeWay cuts it to -1, 0 or 1.
    int r = IsTextKey(m_command) ? ThreeWay(a.text.compare(b.text), 0) : ThreeWay(a.number, b.number);
    if (r == 0 && m_bpmIncrease)
        r = ThreeWay(a.bpm, b.bpm);
    // The switch turns the tie-break round too: equal titles at 120 and 128 BPM list 120 first
    // when ascending, 128 first when descending.
    return m_increase ? r : -r;
}

int CMediaListSort::Compare(const CMedia& a, const CMedia& b) const
{
    if (m_command == kRandom || m_command == kNoSort)
        return 0;
    return CompareKeys(MakeKey(a), MakeKey(b));
}

std::vector<std::size_t> CMediaListSort::Order(const std::vector<CMedia*>& media, std::uint32_t seed) const
{
    std::vector<std::size_t> order(media.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (m_command == kNoSort)
        return order;
    if (m_command == kRandom) {
        std::mt19937 generator(seed);
        std::shuffle(order.begin(), order.end(), generator);
        return order;
    }
    // Keys are made once per media, not once per comparison, which would copy and upper-case the
    // strings again and again.
    std::vector<Key> keys;
    keys.reserve(media.size());
    for (const CMedia* m : media)
        keys.push_back(MakeKey(*m));
    // Equal keys keep their list order in both directions, as negating 0 changes nothing.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return CompareKeys(keys[a], keys[b]) < 0; });
    return order;
}

void CMediaListSort::Sort(std::vector<CMedia*>& media, std::uint32_t seed) const
{
    // The indices refer to the old order, so the result is gathered in a second vector before the
    // swap.
    const std::vector<std::size_t> order = Order(media, seed);
    std::vector<CMedia*> sorted;
    sorted.reserve(media.size());
    for (std::size_t i : order)
        sorted.push_back(media[i]);
    media.swap(sorted);
}
