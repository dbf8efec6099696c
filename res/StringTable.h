#pragma once
#include <string>

// The program's message texts by id, as the rest of the program refers to them.
// One sorted table in StringTable.cpp: add a line in id order to add a text.

enum StringId : int {
    IDR_MAINFRAME = 100,              // document template string
    IDS_SELECT_WAVE = 30225,
    IDS_BAD_FILE_FORMAT = 30446,
    IDS_EDIT_EVENT = 30448,           // "%i" the event's number
    IDS_SEQ_COLUMN_TYPE = 30449,      // the sequencer's five column captions follow
    IDS_SEQ_COLUMN_MEDIA = 30450,
    IDS_SEQ_COLUMN_START = 30451,
    IDS_SEQ_COLUMN_DURATION = 30452,
    IDS_SEQ_COLUMN_TIME_PAST = 30453,
    IDS_MEDIA_FILE_REFUSED = 30454,
    IDS_DRAG_AND_DROP = 30461,
    IDS_VOICE_RESTART = 30463,
    IDS_RESTART_NEEDED = 30464,
    IDS_VOICE_MESSAGE = 30465,
    IDS_MIX_COMMANDS = 30470,
    IDS_NO_MORE_FOUND = 30484,
    IDS_NOT_FOUND = 30485,
    IDS_BAR_CROSSFADER = 30509,
    IDS_BAR_VOLUME = 30511,
    IDS_TALK_OVER_MUTE = 30513,
    IDS_TALK_OVER_RESTORE_WAIT = 30514,
    IDS_BAR_EQUALIZER = 30515,
    IDS_COLUMN_TITLE = 32230,         // the fourteen column captions follow, by column id
    IDS_FIND_ALL = 32260,
    IDS_APP_TITLE = 57344,
    IDS_TOOLTIPS_RESTART = 61204,
    IDS_KIND_MUSIC = 61205,
    IDS_KIND_MOVIE = 61206,
    IDS_EDIT_MEDIA_TITLE = 61211,     // "%s" the kind
    IDS_ADD_MEDIA_TITLE = 61212,      // "%s" the kind
    IDS_EFFECTS_ON = 61216,
    IDS_SAVE_MEDIA_IN_WAVE = 61220,
    IDS_CLOSE_AT_END_PLAYLIST = 61221,
    IDS_NO_MP3_CODEC = 61222,
    IDS_NO_MEDIA_FOUND = 61224,
    IDS_AUTORUN_SAME_PATH = 61225,
    IDS_AUTORUN_FILE_ERROR = 61226,
    IDS_AUTORUN_MIX_ERROR = 61227,
    IDS_COPYING_MEDIA = 61228,
    IDS_COPY_ERROR = 61229,
    IDS_CONVERT_ERROR = 61230,
    IDS_COPYING = 61231,
    IDS_ERROR_OPENING_FILE = 61232,
    IDS_SCAN_ADDING = 61233,
    IDS_SCAN_REJECTING = 61234,
    IDS_DISK_FULL = 61241,
    IDS_SAVE_MIX_CAPTION = 61242,
    IDS_MIX_READ_ERROR = 61243,
    IDS_CHOOSE_FILE = 61244,
    IDS_ENCODER_NOT_FOUND = 61245,    // "%s" encoder name, then its library file
    IDS_MIX_CREATE_ERROR = 61246,
    IDS_ENCODER_BAD_INTERFACES = 61247,
    IDS_CUE_SHEET_WRITTEN = 61248,    // "%s" the cue sheet's path
    IDS_CUE_SHEET_ERROR = 61249,
    IDS_CUE_SHEET_TOO_LONG = 61251,
    IDS_CUE_SHEET_TOO_MANY = 61252,
    IDS_BEAT_MATCH_SELECTED = 61253,
    IDS_BAR_SETTINGS = 61254,
    IDS_WAVE_TOO_LONG = 61255,        // "%s" the longest time a wave file holds at the format
    IDS_BAR_KEYS = 61256,
    IDS_RECORD_DRIVER = 61274,
    IDS_RECORD_FILE = 61275,
    IDS_MEDIA_PLAYING_EXIT = 61276,
    IDS_RECORD_FULL = 61277,          // "%s" the longest time a wave file holds at the format; the file's path follows
    IDS_ASK_TO_SAVE = 61477,          // framework-style save question, "%1" is the document
    IDS_NO_SOUND_CARD = 61478,
    IDS_ERROR_MIXER_VIEW = 61479,
};

// The text of the id; an empty text when the table has no such id.
std::string LoadStringResource(int id);

// The same text with "%1" replaced by the argument.
std::string FormatStringResource(int id, const std::string& argument);

// The text with its "%s" replaced by the arguments in order (a missing one by nothing).
std::string FormatPrintfResource(int id, const std::string& first, const std::string& second = {});
