/*
 * Tries the plug-in libraries on a thread of its own and merges the new verdicts with those
 * already known. Start hands the thread a copy of the verdicts; Run picks the libraries to try,
 * and Merge builds one outcome in folder order. The outcome goes into m_result under the lock,
 * then m_ended is set, then Finished is queued to the object's thread, where TakeResult can
 * collect it. FromKnown uses the same Merge without a thread.
 */
#include "audio/DxPluginScan.h"

#include <QMetaObject>

#include <algorithm>
#include <set>

CDxPluginScan::~CDxPluginScan() {
    // The flag must be up before the join, or the destructor would wait for the full scan. The
    // thread uses this object, so it has to end first.
    m_cancel = true;
    Join();
}

void CDxPluginScan::Join() {
    if (m_thread.joinable()) m_thread.join();
}

namespace {

using Stamps = std::vector<std::optional<LadspaLibraryStamp>>;

// In folder order, each id once: the first library with an id wins.
CDxPluginScan::Outcome Merge(const std::vector<std::string>& libraries, const Stamps& stamps, CDxPluginVerdicts known) {
    CDxPluginScan::Outcome out;
    std::set<unsigned long> ids;
    for (size_t i = 0; i < libraries.size(); ++i) {
        const CDxPluginVerdicts::Library* v = stamps[i] ? known.Find(libraries[i], *stamps[i]) : nullptr;
        if (!v) continue;
        out.result.tried.push_back(libraries[i]);
        // If two libraries both hold id 1043, the entry from the earlier one is listed and the
        // later one is passed over; refusals are all kept.
        for (const LadspaScanEntry& e : v->listed)
            if (ids.insert(e.uniqueId).second) out.result.listed.push_back(e);
        out.result.refused.insert(out.result.refused.end(), v->refused.begin(), v->refused.end());
    }
    out.verdicts = std::move(known);
    return out;
}

CDxPluginScan::Outcome Run(const LadspaScanner::Options& options, CDxPluginVerdicts known, bool reuse) {
    const std::vector<std::string> libraries = LadspaScanner::Libraries();
    std::vector<std::string> untried;
    Stamps stamps;
    for (const std::string& library : libraries) {
        // The stamp is taken before the scan. A library replaced while it is being tried keeps the
        // older stamp, no longer matches, and is tried again next time.
        stamps.push_back(CDxPluginVerdicts::StampOf(library));
        if (!reuse || !stamps.back() || !known.Find(library, *stamps.back())) untried.push_back(library);
    }
    const LadspaScanResult fresh = LadspaScanner::ScanLibraries(untried, options);
    for (size_t i = 0; i < libraries.size(); ++i) {
        const std::string& library = libraries[i];
        // A library a cancelled scan did not reach has no verdict stored; an empty one would read
        // as tried and found without plug-ins.
        if (!stamps[i] || std::find(fresh.tried.begin(), fresh.tried.end(), library) == fresh.tried.end()) continue;
        CDxPluginVerdicts::Library verdict{*stamps[i], {}, {}};
        for (const LadspaScanEntry& e : fresh.listed)
            if (e.library == library) verdict.listed.push_back(e);
        for (const LadspaRefusal& r : fresh.refused)
            if (r.library == library) verdict.refused.push_back(r);
        // Stored even when both lists are empty, so a library with nothing to offer is not tried
        // again until it changes.
        known.Put(library, std::move(verdict));
    }
    return Merge(libraries, stamps, std::move(known));
}

}  // namespace
std::optional<CDxPluginScan::Outcome> CDxPluginScan::FromKnown(const CDxPluginVerdicts& known) {
    const std::vector<std::string> libraries = LadspaScanner::Libraries();
    Stamps stamps;
    for (const std::string& library : libraries) {
        stamps.push_back(CDxPluginVerdicts::StampOf(library));
        // One library that is new, changed or unreadable is enough to give up. With no libraries
        // at all the outcome is present but empty.
        if (!stamps.back() || !known.Find(library, *stamps.back())) return std::nullopt;
    }
    return Merge(libraries, stamps, known);
}

bool CDxPluginScan::Start(int timeoutMs, CDxPluginVerdicts known, bool reuse) {
    if (IsRunning()) return false;
    // A scan that ended still leaves a joinable thread, and assigning over one would terminate the
    // program.
    Join();
    // Both flags are reset before the thread exists, so it cannot start out cancelled and
    // IsRunning holds as soon as it is made.
    m_cancel = false;
    m_ended = false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_result.reset();
    }
    m_thread = std::thread([this, timeoutMs, known = std::move(known), reuse]() mutable {
        LadspaScanner::Options options;
        options.timeoutMs = timeoutMs;
        options.cancel = &m_cancel;
        options.progress = [this](size_t done, size_t total) {
            // The callback does not emit directly: the queued call moves the signal to the
            // object's thread.
            QMetaObject::invokeMethod(
                this, [this, done, total] { emit Progress(static_cast<int>(done), static_cast<int>(total)); },
                Qt::QueuedConnection);
        };
        Outcome result = Run(options, std::move(known), reuse);
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_result = std::move(result);
        }
        // Set after the result is stored, so whoever sees IsRunning turn false can already take
        // the result.
        m_ended = true;
        QMetaObject::invokeMethod(this, [this] { emit Finished(); }, Qt::QueuedConnection);
    });
    return true;
}

void CDxPluginScan::Wait() { Join(); }

void CDxPluginScan::Cancel() { m_cancel = true; }

std::optional<CDxPluginScan::Outcome> CDxPluginScan::TakeResult() {
    std::lock_guard<std::mutex> hold(m_lock);
    std::optional<Outcome> out = std::move(m_result);
    // A moved-from optional still counts as holding a value; without the reset a second call would
    // return an emptied outcome.
    m_result.reset();
    return out;
}
