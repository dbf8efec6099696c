/*
 * Holds a process-wide list of opened media, each entry found by its exact path. Both put and take
 * begin by pulling out expired entries through dropStale, and drop is a put with no file, so it
 * does the same. One mutex guards the list. Files leaving it are gathered in local vectors that
 * outlive the lock, so their destructors run after it is released.
 */
#include "platform/media/PreopenedMedia.h"

#include "platform/media/MediaFile.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

namespace {

struct Kept {
    std::string path;
    std::unique_ptr<MediaFile> file;
    std::chrono::steady_clock::time_point since;
};

std::mutex g_lock;
std::vector<Kept> g_kept;

// Files are closed outside the lock: closing a network input may take a moment.
std::vector<std::unique_ptr<MediaFile>> dropStale()
{
    // The caller must hold g_lock. Ownership passes to the returned vector, and the caller decides
    // when the files close.
    std::vector<std::unique_ptr<MediaFile>> stale;
    const auto limit = std::chrono::steady_clock::now() - std::chrono::milliseconds(PreopenedMedia::kKeepMs);
    for (auto it = g_kept.begin(); it != g_kept.end();) {
        if (it->since < limit) {
            stale.push_back(std::move(it->file));
            it = g_kept.erase(it);
        } else {
            ++it;
        }
    }
    return stale;
}

} // namespace

void PreopenedMedia::put(const std::string& path, std::unique_ptr<MediaFile> file)
{
    // Declared before the guard on purpose: locals are destroyed in reverse order, so the lock is
    // released first and the files close afterwards.
    std::vector<std::unique_ptr<MediaFile>> gone;
    std::lock_guard<std::mutex> guard(g_lock);
    gone = dropStale();
    for (auto it = g_kept.begin(); it != g_kept.end(); ++it)
        if (it->path == path) {
            gone.push_back(std::move(it->file));
            g_kept.erase(it);
            break;
        }
    if (!file)
        return;
    // New entries go to the back, so the front is the oldest. With 8 kept, a ninth path pushes out
    // the front one, while a path already kept was erased above and costs no other entry its
    // place.
    if (g_kept.size() >= kMaxKept) {
        gone.push_back(std::move(g_kept.front().file));
        g_kept.erase(g_kept.begin());
    }
    g_kept.push_back({path, std::move(file), std::chrono::steady_clock::now()});
}

std::unique_ptr<MediaFile> PreopenedMedia::take(const std::string& path)
{
    std::unique_ptr<MediaFile> found;
    std::vector<std::unique_ptr<MediaFile>> gone;
    std::lock_guard<std::mutex> guard(g_lock);
    gone = dropStale();
    for (auto it = g_kept.begin(); it != g_kept.end(); ++it)
        if (it->path == path) {
            found = std::move(it->file);
            g_kept.erase(it);
            break;
        }
    return found;
}

bool PreopenedMedia::holds(const std::string& path)
{
    std::lock_guard<std::mutex> guard(g_lock);
    return std::any_of(g_kept.begin(), g_kept.end(), [&](const Kept& k) { return k.path == path; });
}

void PreopenedMedia::drop(const std::string& path)
{
    put(path, nullptr);
}
