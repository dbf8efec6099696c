#pragma once
// The song record handed to the companion loop program. UI thread only.
#include <QByteArray>

#include <string>

// What the companion program needs to cut a song into loops.
struct SongRecordValues {
    std::string title; // UTF-8
    std::string path;  // UTF-8
    int startMs = 0;
    float tempo = 0;
    int beatsPerPart = 16;
    int parts = 4; // 0 = up to the end of the song
    double pitch = 0;
    int saveParts = 1;
};

// The 544 bytes, little-endian, zero-filled: title and path in 256 bytes each
// (cut at a character boundary, no terminator when a text fills its field),
// start, tempo, beats per part, parts, pitch, save switch, one zero word.
QByteArray MakeSongRecord(const SongRecordValues& values);

constexpr int kSongRecordSize = 544;
// The identifier the record is sent with.
constexpr int kSongRecordId = 2;
