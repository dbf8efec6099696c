#pragma once
#include "app/Settings.h"

class CSoundCard;
class CSpeechVoice;

// The application's three speech voices. Opening makes each voice and opens it
// on its card (VOICESOUNDn when that card exists, else the default card) with
// its engine name; a voice that cannot open stays made but unopened. Closing
// stops and deletes them; it comes before the cards they speak on are deleted.
// User-interface thread.
void OpenSpeechVoices(const CAppSettings& settings, CSoundCard* const cards[], int cardCount, CSoundCard* defaultCard,
                      CSpeechVoice* voices[kMaxVoices]);
void CloseSpeechVoices(CSpeechVoice* voices[kMaxVoices]);
