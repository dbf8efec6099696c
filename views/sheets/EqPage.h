#pragma once
// UI thread only; nothing read on the tick.
#include "views/sheets/SheetPage.h"

class QButtonGroup;
class QRadioButton;
class SpinEdit;

// The "EQ" page of a music: the three band gains with their kill switches and
// the stereo mode.
class CEqPage : public CSheetPage {
    Q_OBJECT
public:
    enum { IDD = 209, IDC_BASS = 1526, IDC_MID = 1527, IDC_TREBLE = 1528, IDC_STEREO1 = 7894 };
    enum Band { Bass, Mid, Treble, BandCount };
    static constexpr int kStereoModes = 5;

    explicit CEqPage(CMediaPropertySheet* sheet);

    int m_gain[BandCount] = {};
    int m_kill[BandCount] = {};
    int m_stereoMode = 0;

    void OnInitDialog() override;
    bool OnOK() override;

    SpinEdit* GetGainEdit(int band) const { return m_gainEdit[band]; }
    QRadioButton* GetKillButton(int band) const { return m_killButton[band]; }
    QButtonGroup* GetStereoGroup() const { return m_stereo; }

private:
    SpinEdit* m_gainEdit[BandCount] = {};
    QRadioButton* m_killButton[BandCount] = {};
    QButtonGroup* m_stereo;
};
