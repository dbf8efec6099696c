#pragma once
// The ranges of a speech voice's speed (words per minute) and pitch (0..100), and
// the engine's own values, which the speech layer clamps every setting to.
constexpr int kSpeechMinRate = 80;
constexpr int kSpeechMaxRate = 450;
constexpr int kSpeechDefaultRate = 175;
constexpr int kSpeechMinPitch = 0;
constexpr int kSpeechMaxPitch = 100;
constexpr int kSpeechDefaultPitch = 50;
