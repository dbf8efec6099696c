/*
 * Creates the speech voices in the caller's array, opens each on its sound card, and closes and
 * deletes them again.
 */
#include "app/SpeechVoices.h"

#include "audio/SoundCard.h"
#include "audio/SpeechVoice.h"

void OpenSpeechVoices(const CAppSettings& settings, CSoundCard* const cards[], int cardCount, CSoundCard* defaultCard,
                      CSpeechVoice* voices[kMaxVoices])
{
    // Runs first because the loop overwrites the pointers; the array therefore has to hold nulls
    // or live voices on entry.
    CloseSpeechVoices(voices);
    for (int i = 0; i < kMaxVoices; ++i) {
        const CVoiceSettings& v = settings.voices[i];
        voices[i] = new CSpeechVoice;
        CSoundCard* card = v.sound >= 0 && v.sound < cardCount ? cards[v.sound] : defaultCard;
        if (card && card->GetSoundOutput())
            voices[i]->Open(v.name, card->GetSoundOutput());
    }
}

void CloseSpeechVoices(CSpeechVoice* voices[kMaxVoices])
{
    for (int i = 0; i < kMaxVoices; ++i) {
        if (voices[i])
            voices[i]->Close();
        delete voices[i];
        voices[i] = nullptr;
    }
}
