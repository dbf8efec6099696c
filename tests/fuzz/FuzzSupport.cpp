/*
 * Gives the fuzz targets their files and their way to fail. Inputs and saved results live in one
 * scratch folder per process, made at first use and removed at normal exit. A name used again is
 * overwritten, so a long run does not pile up files.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fuzz {

namespace {

class Scratch {
public:
    Scratch()
    {
        std::error_code ec;
        // Memory-backed on Linux, which spares the disk a write for every input.
        const fs::path shm = "/dev/shm";
        const fs::path root = fs::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0 ? shm
                                                                                              : fs::temp_directory_path();
        std::string pattern = (root / "tavello-fuzz-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern then holds the real path.
        if (!::mkdtemp(pattern.data()))
            Fail("no scratch folder");
        m_path = pattern;
    }
    ~Scratch()
    {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

Scratch& TheScratch()
{
    static Scratch scratch;
    return scratch;
}

}

std::string ScratchPath(const std::string& name)
{
    return (TheScratch().Path() / name).string();
}

std::string WriteInput(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = ScratchPath(name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // An empty input skips fwrite, as its data may be null. fclose is checked because buffered
    // bytes may fail to reach the file only there.
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0)
        Fail("cannot write the input file");
    return path;
}

std::string ReadWhole(const std::string& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Fail(const char* what)
{
    // The scratch files stay (abort runs no destructor), for a look at what was written.
    std::fprintf(stderr, "fuzz target: %s (files in %s)\n", what, TheScratch().Path().c_str());
    std::abort();
}

}
