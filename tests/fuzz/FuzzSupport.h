#pragma once
// What the fuzz targets share: a scratch folder for the readers that take a path,
// and the way a target reports a broken promise (a crash libFuzzer keeps).
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// The input written to `name` in a scratch folder (on /dev/shm when there is one,
// removed at exit); the file's path.
std::string WriteInput(const std::string& name, const uint8_t* data, size_t size);
std::string ScratchPath(const std::string& name);
std::string ReadWhole(const std::string& path);

// Aborts with the reason, so that the fuzzer saves the input and the smoke run fails.
[[noreturn]] void Fail(const char* what);

}
