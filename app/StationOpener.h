#pragma once
// Opens stations (media whose opening waits on the network) on threads of their
// own, so that neither the desk nor its timed actions wait for a slow or dead
// one. An opened station is kept for its player (PreopenedMedia), which then
// takes it at once. Every opening ends within a bound (a dead station's is told
// as such) or when cancelled (Stop, unload, the base closing). Made, used and
// destroyed on the interface thread; the end of each opening is told there too,
// from the event loop.
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMedia;

class CStationOpener : public QObject {
    Q_OBJECT

public:
    // The media, whether it opened, and why not.
    using Done = std::function<void(CMedia*, bool, const std::string&)>;

    explicit CStationOpener(Done done);
    ~CStationOpener() override;
    CStationOpener(const CStationOpener&) = delete;
    CStationOpener& operator=(const CStationOpener&) = delete;

    // Whether opening this name may wait on the network.
    static bool OpensSlowly(const std::string& path);
    // Starts opening the media's path unless it is being opened already.
    void Start(CMedia* media, const std::string& path);
    bool IsOpening(const CMedia* media) const;
    // Ends the opening of the media at once; nothing is told for it.
    void Cancel(const CMedia* media);
    void CancelAll();
    // The bound of one opening, in ms (by default twice the network time-out).
    static int TimeLimit();
    static void SetTimeLimitForTesting(int ms);

private:
    struct Job;
    void Finish(Job* job);

    Done m_done;
    std::vector<std::unique_ptr<Job>> m_jobs;
};
