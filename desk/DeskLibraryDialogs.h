#pragma once
// The media list's windows with the main frame's media sheet behind Add Music,
// Add Video and the properties command; with no main frame they answer as
// Cancel. UI thread only.
#include "views/library/LibraryDialogs.h"

class CDeskLibraryDialogs : public CLibraryDialogs {
public:
    int AddNewMedia(int kind, int channel) override;
    int EditMediaProperties(CMedia* media) override;
};
