/*
 * Initialises PortAudio after silencing library messages, and terminates it only if that
 * initialisation succeeded.
 */
#include "platform/sound/PortAudioSession.h"

#include <portaudio.h>

#include "platform/sound/QuietAudioLibraries.h"

PortAudioSession::PortAudioSession()
{
    silenceAudioLibraryErrors();
    m_ok = Pa_Initialize() == paNoError;
}

PortAudioSession::~PortAudioSession()
{
    if (m_ok)
        Pa_Terminate();
}
