#pragma once
// All Wave: the overview of the whole track shown under the wave, read from the
// music's peak file. A missing peak file is made first on a worker (the percent
// comes as progress, the desk keeps running); a peak file that cannot be read
// leaves the editor as it was. The editor lays its windows out again on
// layoutChanged. UI thread only.
#include <QObject>

#include <memory>

class CDeckoraDoc;
class CMedia;
class CPeakFileMaker;
class CWaveOverview;

class CWaveAllWave : public QObject {
    Q_OBJECT
public:
    CWaveAllWave(CMedia* media, CDeckoraDoc* doc, CWaveOverview* overview, QObject* parent = nullptr);
    ~CWaveAllWave() override;

    // The media is forgotten: a peak file in the making is dropped, the overview goes.
    void Detach();
    // On (making the peak file first when there is none) or off; nothing while the file is made.
    void Toggle();

    bool IsOn() const { return m_on; }
    bool IsMakingPeaks() const { return m_maker != nullptr; }

signals:
    void layoutChanged();
    // The overview went: the horizontal bar is back.
    void switchedOff();
    void progress(int percent);
    // The peak file is made or failed: the caption is the editor's again.
    void peaksDone();

private:
    void OnPeaksFinished(bool ok);
    void Show();

    CMedia* m_media;
    CDeckoraDoc* m_doc;
    CWaveOverview* m_overview;
    std::unique_ptr<CPeakFileMaker> m_maker;
    bool m_on = false;
};
