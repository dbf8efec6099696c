#pragma once
// The strip's media list: a drop-down list in the desk's colours whose items
// are media, each shown by its title ("*" before it while it plays).
// UI thread only; the strip fills it when it opens. The media are the document's.
#include "desk/controls/SkinComboBase.h"

class CMedia;

class CSkinComboBox : public CSkinComboBase {
    Q_OBJECT
public:
    CSkinComboBox();

    // ct the text colour, cb the background (the open list keeps the system's).
    void SetColors(int ct, int cb, int co) override;
    // Empties the list.
    void Reset() override;

    int AddMedia(CMedia* media);
    int InsertMedia(CMedia* media, int position);
    // Selects the first item whose text begins with the media's item text (any case).
    int SelectMedia(CMedia* media);
    CMedia* GetSelectedMedia() const;
    // The list holds the media alone, selected, by its plain title.
    void SetSingleMedia(CMedia* media);
    // "*" and the title while the media plays, else the title.
    static QString ItemText(CMedia* media);
};
