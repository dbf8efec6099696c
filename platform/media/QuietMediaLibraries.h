#pragma once
// Keeps FFmpeg and FluidSynth off stderr: both log freely by default (probing,
// damaged frames, missing instruments, SoundFont warnings). Idempotent and
// thread-safe; the media layer calls it before its first use of either library.
void silenceMediaLibraries();
