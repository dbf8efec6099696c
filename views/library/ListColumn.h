#pragma once
#include <string>

class CMedia;

// One column of the media list: which media field it shows (its id 0..13),
// its caption, alignment (0 left, 1 right) and width in pixels. The list keeps
// fourteen of them in position order. UI thread only.
struct CListColumn {
    static constexpr int kIdCount = 14;
    enum Id {
        kTitle, kAuthor, kGenre, kBpm, kEnd, kPick, kLastPlay,
        kStart, kComment, kAlbum, kRemix, kYear, kFileDuration, kChannel,
    };

    int id = 0;
    std::string caption;
    int format = 0;
    int width = 0;

    // The column of an id as it comes by default (caption, format and width of its table row).
    static CListColumn ForId(int id);
    // The sort command a click on a header of this id runs (31942..31956).
    static int SortCommandOf(int id);
    // The text the cell of this column shows for the media; empty for an id outside 0..13.
    std::string GetCellText(const CMedia& media) const;
};
