/*
 * Builds and removes the folder a walk lives in. The constructor creates a unique directory,
 * Prepare() points the profile variables into it and adds the sounds, and FillAndSave() loads
 * those sounds into a running program. Prepare() has to run before the application object exists,
 * so that settings are looked up in the scratch profile from the start, and before FillAndSave(),
 * which works from the list it fills. The destructor deletes the whole tree.
 */
#include "walker/WalkerBase.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "support/MediaMaker.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace fs = std::filesystem;

WalkerBase::WalkerBase()
{
    std::string pattern = (fs::temp_directory_path() / "tavello-walk-XXXXXX").string();
    // mkdtemp() replaces the X characters in place, so the string holds the real path afterwards.
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    m_root = pattern;
}

WalkerBase::~WalkerBase()
{
    std::error_code ec;
    // The error_code form does not throw on a failed removal; an exception leaving a destructor
    // would end the process.
    fs::remove_all(m_root, ec);
}

bool WalkerBase::Prepare()
{
    for (const char* sub : {"config", "data", "cache", "home", "program", "runtime"})
        fs::create_directories(m_root / sub);
    // The XDG rules want the runtime folder open to its owner alone, whatever the umask made of
    // it.
    fs::permissions(m_root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (m_root / "cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (m_root / "runtime").c_str(), 1);
    setenv("HOME", (m_root / "home").c_str(), 1);

    // Tones of a few lengths and pitches, kept between walks in the build's test-media folder.
    struct Recipe {
        const char* name;
        const char* command;
    };
    static const Recipe recipes[] = {
        {"a440.wav", "sox -n -r 44100 -c 2 -b 16 -t wav {out} synth 24 sine 440 gain -9"},
        {"b330-mono.wav", "sox -n -r 22050 -c 1 -b 16 -t wav {out} synth 9 sine 330 gain -9"},
        {"c523.mp3", "sox -n -r 44100 -c 2 -b 16 -t wav - synth 30 sine 523 gain -9 | lame --quiet -b 128 - {out}"},
        {"d294.mp3", "sox -n -r 32000 -c 1 -b 16 -t wav - synth 12 sine 294 gain -9 | lame --quiet -b 64 - {out}"},
        {"e660.mp3", "sox -n -r 48000 -c 2 -b 16 -t wav - synth 40 sine 660 gain -12 | lame --quiet -V 4 - {out}"},
    };
    for (const Recipe& r : recipes) {
        // The hash of the command is part of the kept name, so an edited recipe gets a new file
        // instead of the old sound.
        const std::string kept = mediamaker::Folder() + "/" + mediamaker::Hash(r.command) + "-walk-" + r.name;
        if (!mediamaker::MakeOnce(kept, r.command)) {
            std::fprintf(stderr, "walker: could not make %s (sox and lame needed)\n", r.name);
            return false;
        }
        const fs::path copy = m_root / r.name;
        // The walk may overwrite or drop its sounds, so it works on a copy and the kept file stays
        // as made.
        fs::copy_file(kept, copy, fs::copy_options::overwrite_existing);
        m_sounds.push_back(copy.string());
    }
    // Files the program cannot play, for drops and file dialogs.
    if (FILE* f = std::fopen((m_root / "notes.txt").c_str(), "w")) {
        std::fputs("not a sound\n", f);
        std::fclose(f);
    }
    if (FILE* f = std::fopen((m_root / "broken.mp3").c_str(), "w")) {
        std::fputs("\xff\xfb\x90\x00 truncated frame", f);
        std::fclose(f);
    }
    return true;
}

void WalkerBase::FillAndSave(CDeckoraApp& app) const
{
    CDeckoraDoc* doc = app.m_pDoc;
    if (!doc)
        return;
    // The five sounds start at 1000, 7000, 13000, 19000 and 25000.
    int at = 1000;
    for (size_t i = 0; i < m_sounds.size(); ++i) {
        CMedia* media = CDeckoraDoc::CreateMedia(1);
        media->SetPath(m_sounds[i]);
        doc->InsertMedia(static_cast<int>(i), media);
        doc->AddMediaToSequence(media, at, nullptr, nullptr);
        at += 6000;
    }
    doc->SaveSequence(SequencePath());
    doc->OnSaveDocument(BasePath());
    doc->SetPathName(BasePath());
    // Comes last, after the calls that change the document.
    doc->SetModifiedFlag(0);
}

std::vector<std::string> WalkerBase::Files() const
{
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(m_root, ec))
        if (entry.is_regular_file())
            files.push_back(entry.path().string());
    // Directory order is unspecified. Sorted, the same index picks the same file when a seed is
    // run again.
    std::sort(files.begin(), files.end());
    return files;
}
