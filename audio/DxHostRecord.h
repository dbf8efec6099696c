#pragma once
// A note, in a small file beside the user's settings, of the plug-ins decks
// are hosting right now: a plug-in is written in before a deck makes it and
// taken out when the deck lets it go. A note still holding plug-ins at the
// next start means the program ended while they ran (a plug-in the scan could
// not catch crashed it): those plug-ins are left out of the plug-in list, and
// stay out (the note keeps them) until "Init List" tries them again.
// Contract: UI thread (the deck engine calls Init and Free there); a write is
// a small file replaced by a rename, without a sync: a crash loses nothing.
#include "platform/media/LadspaScanner.h"

#include <string>
#include <vector>

class CDxHostRecord {
public:
    // Where the note lives; empty: nothing is noted (tests, tools).
    static void SetFile(const std::string& path);
    // At start-up: the plug-ins the last run was hosting when it ended, now
    // noted as left out; *leftOut gets every plug-in left out (those too).
    static std::vector<LadspaRefusal> TakeLeftover(std::vector<LadspaRefusal>* leftOut);
    // A deck is about to make the plug-in / has let it go.
    static void Hosting(unsigned long uniqueId, const std::string& name);
    static void Released(unsigned long uniqueId);
    // "Init List": nothing is left out any more.
    static void ForgetLeftOut();
    // A clean exit: whatever is still noted as hosted was not to blame; nothing more is noted.
    static void Close();
};
