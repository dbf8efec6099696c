#pragma once
// Installs no-op error handlers in ALSA and JACK so their start-up complaints
// (dozens of lines on a machine without sound hardware) stay off stderr.
// Idempotent and thread-safe; call before the first PortAudio or ALSA use.
void silenceAudioLibraryErrors();
