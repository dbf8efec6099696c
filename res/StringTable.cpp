/*
 * Keeps the message texts in one constant array sorted by id and hands out copies of them.
 * LoadStringResource finds a text by binary search; both format functions start from its result
 * and fill in placeholders, so an unknown id ends as an empty text there too. A compile-time check
 * guards the order the search depends on. Nothing here changes at run time, so calls need no
 * locking.
 */
#include "res/StringTable.h"

#include <algorithm>
#include <iterator>

namespace {

// One row of the table. The text points to a string literal, so it lives as long as the program
// and is never freed.
struct StringEntry {
    int id;
    const char* text;
};

// Keep in ascending id order: lookup is a binary search.
constexpr StringEntry kStrings[] = {
    {IDR_MAINFRAME, "Tavello Pro\n\nTavel\ntavello files (*.tvl) \n.tvl\nTavello.Document\nTavello Document"},
    {IDS_SELECT_WAVE, "Select a wave file"},
    {IDS_BAD_FILE_FORMAT, "Bad file format"},
    {IDS_EDIT_EVENT, "Edit Event %i"},
    {IDS_SEQ_COLUMN_TYPE, "Type"},
    {IDS_SEQ_COLUMN_MEDIA, "Media"},
    {IDS_SEQ_COLUMN_START, "Start"},
    {IDS_SEQ_COLUMN_DURATION, "Duration"},
    {IDS_SEQ_COLUMN_TIME_PAST, "Time past"},
    {IDS_MEDIA_FILE_REFUSED, "File not find or incompatible"},
    {IDS_DRAG_AND_DROP, "Drag and Drop files"},
    {IDS_VOICE_RESTART, "you have to restart \nfor  the program take effects of your changes in voice drivers.\n.."},
    {IDS_RESTART_NEEDED, "You have to restart Tavello for the program takes care of changes."},
    {IDS_VOICE_MESSAGE, "The song is &t from author &a "},
    {IDS_MIX_COMMANDS, "Mix Commands"},
    {IDS_NO_MORE_FOUND, "No more found in the list"},
    {IDS_NOT_FOUND, "No found in the list"},
    {IDS_BAR_CROSSFADER, ""},
    {IDS_BAR_VOLUME, "Main Volume"},
    {IDS_TALK_OVER_MUTE, "Talk over mute"},
    {IDS_TALK_OVER_RESTORE_WAIT, "Talk over restore wait"},
    {IDS_BAR_EQUALIZER, "Equalizer"},
    {IDS_COLUMN_TITLE, "Title"},
    {IDS_COLUMN_TITLE + 1, "Author"},
    {IDS_COLUMN_TITLE + 2, "Genre"},
    {IDS_COLUMN_TITLE + 3, "Bpm"},
    {IDS_COLUMN_TITLE + 4, "End"},
    {IDS_COLUMN_TITLE + 5, "Pick"},
    {IDS_COLUMN_TITLE + 6, "Last play"},
    {IDS_COLUMN_TITLE + 7, "Start"},
    {IDS_COLUMN_TITLE + 8, "Comment"},
    {IDS_COLUMN_TITLE + 9, "Album"},
    {IDS_COLUMN_TITLE + 10, "Remix"},
    {IDS_COLUMN_TITLE + 11, "Year"},
    {IDS_COLUMN_TITLE + 12, "File dur"},
    {IDS_COLUMN_TITLE + 13, "Ch"},
    {IDS_FIND_ALL, "All"},
    {IDS_APP_TITLE, "Tavello PRO"},
    {IDS_TOOLTIPS_RESTART, "you must restart the program for stoping / starting tooltips"},
    {IDS_KIND_MUSIC, "Music"},
    {IDS_KIND_MOVIE, "Movie"},
    {IDS_EDIT_MEDIA_TITLE, "Edit %s Media"},
    {IDS_ADD_MEDIA_TITLE, "Add %s Media"},
    {IDS_EFFECTS_ON, "Effects On "},
    {IDS_SAVE_MEDIA_IN_WAVE, "Save Media in Wave"},
    {IDS_CLOSE_AT_END_PLAYLIST, "Close at end playlist"},
    {IDS_NO_MP3_CODEC, "The MP3 decoder of FFmpeg (libavcodec) is not installed.\nInstall the distribution's package libavcodec59 (apt-get install libavcodec59) and start Tavello again."},
    {IDS_NO_MEDIA_FOUND, "No Media found"},
    {IDS_AUTORUN_SAME_PATH, "mix file to save has same path name than opened"},
    {IDS_AUTORUN_FILE_ERROR, "Autorun File Creation error"},
    {IDS_AUTORUN_MIX_ERROR, "Mix (.tvl) Creation error"},
    {IDS_COPYING_MEDIA, "Copying "},
    {IDS_COPY_ERROR, "Error copying the file "},
    {IDS_CONVERT_ERROR, "An error occurred\nDo you want to continue ?"},
    {IDS_COPYING, "Copying "},
    {IDS_ERROR_OPENING_FILE, "Error opening file "},
    {IDS_SCAN_ADDING, "adding media %d - %s"},
    {IDS_SCAN_REJECTING, "rejecting media %s"},
    {IDS_DISK_FULL, "cannot write disk full"},
    {IDS_SAVE_MIX_CAPTION, "Save mix in file"},
    {IDS_MIX_READ_ERROR, "Error reading the mix"},
    {IDS_CHOOSE_FILE, "Choose a file"},
    {IDS_ENCODER_NOT_FOUND, "%s encoder (%s) not found, install the libmp3lame0 package"},
    {IDS_MIX_CREATE_ERROR, "Error creating mix file"},
    {IDS_ENCODER_BAD_INTERFACES, "BladeEncoder bad interfaces"},
    {IDS_CUE_SHEET_WRITTEN, "Cue sheet file %s successful written"},
    {IDS_CUE_SHEET_ERROR, "Cue sheet file creation error"},
    {IDS_CUE_SHEET_TOO_LONG, "Too long for a cue sheet file, the mix duration exceed 74 minutes\nDo you want to continue ?"},
    {IDS_CUE_SHEET_TOO_MANY, "Too many tracks for a cue sheet file, 99 tracks limited\nDo you want to continue ?"},
    {IDS_BEAT_MATCH_SELECTED, "beat match the %d selected media with the bpm :"},
    {IDS_BAR_SETTINGS, "Settings"},
    {IDS_WAVE_TOO_LONG, "Too long for a wave file: at this format a wave file holds at most %s.\nSave it as MP3, or shorten it."},
    {IDS_BAR_KEYS, "Cross Fader Key"},
    {IDS_RECORD_DRIVER, "Cannot use sound driver for recording"},
    {IDS_RECORD_FILE, "problem with file for recording  or disk full"},
    {IDS_MEDIA_PLAYING_EXIT, "a media is playing, are you sure you want to exit ?"},
    {IDS_RECORD_FULL, "The recording reached the largest size of a wave file (%s at this format) and stopped there; the file keeps everything up to that point:"},
    {IDS_ASK_TO_SAVE, "Save changes to %1?"},
    {IDS_NO_SOUND_CARD, "No Sound Card found"},
    {IDS_ERROR_MIXER_VIEW, "Error Mixer View"},
};

// Evaluated by the compiler only, in the static_assert below, so the check costs nothing at run
// time.
constexpr bool IsSorted()
{
    // Starts at 1 because each row is compared with the one before it. Equal ids fail as well: the
    // search would reach only the first of two such rows.
    for (std::size_t i = 1; i < std::size(kStrings); ++i)
        if (kStrings[i - 1].id >= kStrings[i].id)
            return false;
    return true;
}
// A misplaced row could make the search miss ids that are present, so it stops the build. Computed
// ids count too: the captions run from 32230 to 32243 and must stay below IDS_FIND_ALL at 32260.
static_assert(IsSorted(), "the string table must stay in ascending id order without repeats");

} // namespace

// An empty result may also be a real entry, as for IDS_BAR_CROSSFADER, so callers cannot tell it
// from an unknown id.
std::string LoadStringResource(int id)
{
    // Finds the first row whose id is not less than the key, which need not be a match: 30447 is
    // not in the table and lands on IDS_EDIT_EVENT, 30448.
    const auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                     [](const StringEntry& e, int key) { return e.id < key; });
    // The end test must come first, since an id above the last one, 61479, leaves no row to read.
    if (it == std::end(kStrings) || it->id != id)
        return {};
    return it->text;
}

// Replaces the first "%1" only and inserts the argument as it is. With IDS_ASK_TO_SAVE and "a.tvl"
// the result is "Save changes to a.tvl?".
std::string FormatStringResource(int id, const std::string& argument)
{
    std::string text = LoadStringResource(id);
    const auto at = text.find("%1");
    // A text without the placeholder is returned unchanged and the argument is dropped.
    if (at != std::string::npos)
        text.replace(at, 2, argument);
    return text;
}

// Replaces up to two "%s" from left to right; other printf codes such as "%d" or "%i" are not
// recognised and stay in the text. IDS_ENCODER_NOT_FOUND with "X" and "y.so" begins "X encoder
// (y.so) not found".
std::string FormatPrintfResource(int id, const std::string& first, const std::string& second)
{
    std::string text = LoadStringResource(id);
    const std::string* args[] = {&first, &second};
    std::string::size_type from = 0;
    for (const std::string* arg : args) {
        const auto at = text.find("%s", from);
        // A text with fewer placeholders than arguments ignores the rest.
        if (at == std::string::npos)
            break;
        text.replace(at, 2, *arg);
        // Continues behind the inserted argument, so a "%s" inside a file name is not taken for
        // the next placeholder. With "a%s" inserted at 0, the search goes on from 3.
        from = at + arg->size();
    }
    return text;
}
