/*
 * Gives the answers of a desk without dialogs: IDCANCEL where a dialog returns a result, 0 for a
 * new media, nothing elsewhere. Output parameters are left unwritten, so callers must test the
 * result before using them.
 */
#include "views/library/MediaListDialogs.h"

#include "app/MessageBox.h"

int CMediaListDialogs::AddNewMedia(int, int)
{
    return 0;
}

int CMediaListDialogs::EditMediaProperties(CMedia*)
{
    return IDCANCEL;
}

void CMediaListDialogs::OpenEffectsSheet(CMedia*, const std::string&, QWidget*) {}
void CMediaListDialogs::Find(CDeckoraView*) {}
void CMediaListDialogs::FindNext(CDeckoraView*) {}
void CMediaListDialogs::ChangePath(CDeckoraView*) {}

int CMediaListDialogs::CountBeats(CMedia*, QWidget*, double*)
{
    return IDCANCEL;
}

int CMediaListDialogs::MatchBeats(const std::string&, QWidget*, double*)
{
    return IDCANCEL;
}

int CMediaListDialogs::EditLocations(CMedia*, CLocationList&, QWidget*)
{
    return IDCANCEL;
}

int CMediaListDialogs::AutoMix(CAutoMixRequest&, QWidget*)
{
    return IDCANCEL;
}
