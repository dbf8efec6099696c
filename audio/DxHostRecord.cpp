/*
 * Counts how many decks host each plug-in and mirrors that, with the left-out plug-ins, in a small
 * text file. SetFile comes first, as it empties the record; TakeLeftover then turns the hosted
 * lines of the last run into left-out ones. After that Hosting and Released keep the count, and
 * Write puts the whole record on disk when an entry comes or goes. With no path the counting goes
 * on, but nothing is written.
 */
#include "audio/DxHostRecord.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

struct Noted {
    unsigned long id = 0;
    std::string name;
    int count = 0;  // decks hosting it now; 0: left out
};

struct Record {
    std::string path;
    std::vector<Noted> hosting;
    std::vector<Noted> leftOut;
};

Record& The() {
    static Record record;
    return record;
}

// Lines "H <id> <name>" (hosted) and "L <id> <name>" (left out), tab separated.
void Write() {
    Record& r = The();
    if (r.path.empty()) return;
    std::string text;
    for (const Noted& n : r.leftOut) text += "L\t" + std::to_string(n.id) + "\t" + n.name + "\n";
    for (const Noted& n : r.hosting) text += "H\t" + std::to_string(n.id) + "\t" + n.name + "\n";
    // With nothing hosted and nothing left out the file is removed, so after a quiet exit
    // TakeLeftover finds no lines.
    if (text.empty()) {
        unlink(r.path.c_str());
        return;
    }
    // The text goes to a second file that is then renamed over the note, so a reader finds the old
    // note or the new one, not half of each.
    const std::string temporary = r.path + ".new";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    // A short write counts as a failure: the temporary file is dropped and the previous note
    // stays.
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    if (!written || rename(temporary.c_str(), r.path.c_str()) != 0) unlink(temporary.c_str());
}

LadspaRefusal AsRefusal(const Noted& n) {
    LadspaRefusal r;
    r.uniqueId = n.id;
    r.name = n.name;
    r.reason = "it stopped the program while a deck hosted it";
    return r;
}

}  // namespace

void CDxHostRecord::SetFile(const std::string& path) {
    The() = Record{};
    The().path = path;
}

std::vector<LadspaRefusal> CDxHostRecord::TakeLeftover(std::vector<LadspaRefusal>* leftOut) {
    Record& r = The();
    std::vector<LadspaRefusal> fresh;
    if (r.path.empty()) return fresh;
    std::ifstream in(r.path);
    // Stops once 1000 plug-ins are left out, which bounds the work on an oversized file.
    for (std::string line; std::getline(in, line) && r.leftOut.size() < 1000;) {
        std::stringstream fields(line);
        std::string kind, id, name;
        // A line lacking one of the three fields, or with nothing after the second tab, is
        // skipped.
        if (!std::getline(fields, kind, '\t') || !std::getline(fields, id, '\t') || !std::getline(fields, name)) continue;
        char* end = nullptr;
        Noted n{std::strtoul(id.c_str(), &end, 10), name.substr(0, 255), 0};
        // The whole id must be digits strtoul accepts: for "12x" end stops at the x and the line
        // is dropped.
        if (id.empty() || *end || (kind != "H" && kind != "L")) continue;
        // Write puts the L lines first, so an id noted both ways is met as L and its H line is not
        // reported as fresh.
        if (std::any_of(r.leftOut.begin(), r.leftOut.end(), [&](const Noted& o) { return o.id == n.id; })) continue;
        r.leftOut.push_back(n);
        if (kind == "H") fresh.push_back(AsRefusal(n));
    }
    r.hosting.clear();
    // On disk the H lines become L lines at once, before a deck hosts anything, so they stay out
    // however this run ends.
    Write();
    if (leftOut)
        for (const Noted& n : r.leftOut) leftOut->push_back(AsRefusal(n));
    return fresh;
}

void CDxHostRecord::Hosting(unsigned long uniqueId, const std::string& name) {
    Record& r = The();
    auto it = std::find_if(r.hosting.begin(), r.hosting.end(), [&](const Noted& n) { return n.id == uniqueId; });
    if (it != r.hosting.end()) {
        // With two decks on one id the count is 2; the first Released leaves 1 and the file alone,
        // the second takes the line out.
        ++it->count;  // already in the file
        return;
    }
    std::string clean = name.substr(0, 255);
    // A tab or line break in the name would split the line when TakeLeftover reads it back.
    std::replace_if(clean.begin(), clean.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    r.hosting.push_back({uniqueId, clean, 1});
    Write();
}

void CDxHostRecord::Released(unsigned long uniqueId) {
    Record& r = The();
    auto it = std::find_if(r.hosting.begin(), r.hosting.end(), [&](const Noted& n) { return n.id == uniqueId; });
    if (it == r.hosting.end() || --it->count > 0) return;
    r.hosting.erase(it);
    Write();
}

void CDxHostRecord::ForgetLeftOut() {
    Record& r = The();
    if (r.leftOut.empty()) return;
    r.leftOut.clear();
    Write();
}

void CDxHostRecord::Close() {
    Record& r = The();
    r.hosting.clear();
    Write();
    // Comes after Write, which needs the path; from here on Hosting finds no path and leaves the
    // disk alone.
    r = Record{};
}
