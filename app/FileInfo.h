#pragma once
#include <cstdint>
#include <string>

// Size, creation time and attributes of a file, as the rest of the program
// expects them from the Windows file system. Paths are taken as they are.

// The attribute bits callers test.
constexpr std::uint8_t kFileAttrReadOnly = 0x01;
constexpr std::uint8_t kFileAttrHidden = 0x02;
constexpr std::uint8_t kFileAttrSystem = 0x04;
constexpr std::uint8_t kFileAttrDirectory = 0x10;
constexpr std::uint8_t kFileAttrArchive = 0x20;

// URL: 0, time untouched. Existing file: its size (capped at INT32_MAX) and its
// creation time in seconds since 1970 (the change of contents where the file
// system keeps no birth time). Missing file: 0 and time 0.
std::int32_t GetFileSizeAndTime(const std::string& path, std::int64_t& time);
// The size in bytes; 0 for a URL or a missing file.
std::int32_t GetFileSize(const std::string& path);
// Read-only when the owner may not write, hidden for dot-names, directory, archive
// for regular files, system for other special files; 0 only for a missing file.
std::uint8_t GetFileAttributeByte(const std::string& path);
