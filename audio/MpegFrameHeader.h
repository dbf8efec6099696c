#pragma once
#include <cstdint>

// The fields of a 4-byte MPEG audio frame header, each the plain value of its bits.
struct MpegHeaderFields {
    int32_t syncKind = 0;     // 1: 12-bit sync (MPEG-1 and MPEG-2), 2: 11-bit sync (MPEG-2.5), 0: none
    int32_t versionBit = 0;   // 1 MPEG-1, 0 otherwise
    int32_t layerCode = 0;    // 3 layer I, 2 layer II, 1 layer III
    int32_t protection = 0;
    int32_t bitRateIndex = 0;
    int32_t sampleRateIndex = 0;
    int32_t padding = 0;
    int32_t privateBit = 0;
    int32_t mode = 0;
    int32_t modeExtension = 0;
    int32_t copyFlag = 0;
    int32_t homeFlag = 0;
    int32_t emphasis = 0;
};

// Frame length in bytes (without padding) of the header at data, or 0 when it is not one.
// Reads four bytes; length is not used.
int ParseMpegHeader(const uint8_t* data, int length, MpegHeaderFields* header);
// As ParseMpegHeader, with the header's bit rate in bit/s (0 when it is not a header).
int ScanMpegHeader(const uint8_t* data, int length, MpegHeaderFields* header, int* bitRate);
// Finds the first 12-bit sync in the length bytes, stores its position in offset and parses the
// header there; 0 when there is no sync with four bytes to read.
int FindMpegHeader(const uint8_t* data, int length, MpegHeaderFields* header, int* bitRate, int* offset);
