/*
 * Supplies the default layout of the media list's columns and turns a media's fields into cell
 * text. One table indexed by column id serves both ForId and SortCommandOf, and GetCellText
 * chooses the field by the same id, so the order of the table rows must follow the Id enum.
 */
#include "views/library/ListColumn.h"

#include "app/Media.h"
#include "audio/TimeEdit.h"
#include "res/StringTable.h"

#include <cstdio>
#include <ctime>

namespace {

// Row 4, for kEnd, is {1, 84, 31946}: right-aligned, 84 pixels wide, sorted by command 31946. The
// sort commands do not follow the id order, so they cannot be computed from the id.
struct ColumnDefault {
    int format;
    int width;
    int sortCommand;
};

// By id: alignment, width in pixels and the sort a header click runs.
constexpr ColumnDefault kDefaults[CListColumn::kIdCount] = {
    {0, 320, 31942}, {0, 200, 31943}, {0, 140, 31944}, {0, 60, 31945}, {1, 84, 31946},
    {1, 46, 31953},  {1, 94, 31952},  {1, 72, 31947},  {0, 96, 31954}, {0, 96, 31948},
    {0, 96, 31955},  {0, 60, 31949},  {1, 84, 31956},  {1, 46, 31950},
};

bool ValidId(int id)
{
    return id >= 0 && id < CListColumn::kIdCount;
}

std::string ShortTime(int ms)
{
    return CTimeEdit(ms).GetShortText();
}

// Empty for a media never played. One play at 21:05:09 local time gives "21:05:09"; with three
// plays the count is added, "21:05:09-3".
std::string LastPlayText(const CMedia& media)
{
    const int count = media.GetPlayCount();
    if (count == 0)
        return {};
    const std::time_t when = static_cast<std::time_t>(media.GetLastPlayTime());
    std::tm local{};
    localtime_r(&when, &local);
    char text[48];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    std::string result = text;
    if (count > 1)
        result += "-" + std::to_string(count);
    return result;
}

} // namespace

CListColumn CListColumn::ForId(int id)
{
    CListColumn column;
    column.id = id;
    // An unknown id is kept in the column, but its caption stays empty and its width 0.
    if (ValidId(id)) {
        // The title strings must be numbered in id order from IDS_COLUMN_TITLE.
        column.caption = LoadStringResource(IDS_COLUMN_TITLE + id);
        column.format = kDefaults[id].format;
        column.width = kDefaults[id].width;
    }
    return column;
}

int CListColumn::SortCommandOf(int id)
{
    return ValidId(id) ? kDefaults[id].sortCommand : 0;
}

std::string CListColumn::GetCellText(const CMedia& media) const
{
    char text[32];
    switch (id) {
    case kTitle:
        return media.GetTitle();
    case kAuthor:
        return media.GetAuthor();
    case kGenre:
        return media.GetGenre();
    case kBpm:
        // One decimal is always shown: 128 gives "128.0".
        std::snprintf(text, sizeof text, "%3.1f", static_cast<double>(media.GetTagTempo()));
        return text;
    case kEnd:
        return ShortTime(media.GetEndPos());
    case kPick:
        // Shows how long the pick is, not what it holds; an empty one gives a blank cell instead
        // of "0".
        return media.GetPick().empty() ? std::string() : std::to_string(media.GetPick().size());
    case kLastPlay:
        return LastPlayText(media);
    case kStart:
        return ShortTime(media.GetStartPos());
    case kComment:
        return media.GetComment();
    case kAlbum:
        return media.GetAlbum();
    case kRemix:
        return media.GetRemix();
    case kYear:
        return media.GetYear();
    case kFileDuration:
        return ShortTime(media.GetLength());
    case kChannel:
        // Channels count from 0 in the media and from 1 on screen.
        return std::to_string(media.GetChannel() + 1);
    default:
        return {};
    }
}
