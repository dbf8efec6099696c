/*
 * Declares a property page that keeps its settings as plain public integers beside the widgets
 * that edit them. OnInitDialog() reads the integers and OnOK() replaces them, so while the page is
 * being edited the current state is in the widgets. The getters hand out those widgets without
 * giving up ownership.
 */
#pragma once
// UI thread only; nothing read on the tick.
#include "views/sheets/SheetPage.h"

class QCheckBox;
class QComboBox;
class QSlider;
class SpinEdit;

// The "Volume" page: gain, volume, pan and the two fades of the media.
class CVolumePage : public CSheetPage {
    Q_OBJECT
public:
    enum {
        IDD = 207,
        IDC_VOLUME = 1522,
        IDC_GAIN = 1523,
        IDC_PAN = 1525,
        IDC_FADEIN = 1605,
        IDC_FADEIN_TYPE = 1606,
        IDC_FADEIN_ON = 1607,
        IDC_FADEOUT = 1610,
        IDC_FADEOUT_TYPE = 1611,
        IDC_FADEOUT_ON = 1612,
    };
    // The volume bar runs from this floor up to 0, and the pan bar runs kPanRange to either side
    // of 0.
    static constexpr int kVolumeFloor = -400;
    static constexpr int kPanRange = 400;

    explicit CVolumePage(CMediaPropertySheet* sheet);

    int m_gain = 0;
    int m_volume = 0;
    int m_pan = 0;
    // A length is stored even when its switch is off, so switching a fade off does not lose its
    // seconds.
    int m_fadeInOn = 0, m_fadeIn = 0, m_fadeInType = 0; // lengths in ms
    int m_fadeOutOn = 0, m_fadeOut = 0, m_fadeOutType = 0;

    void OnInitDialog() override;
    bool OnOK() override;

    SpinEdit* GetGainEdit() const { return m_gainEdit; }
    QSlider* GetVolumeSlider() const { return m_volumeBar; }
    QSlider* GetPanSlider() const { return m_panBar; }
    // Zero picks the fade-in's widget, any other value the fade-out's.
    SpinEdit* GetFadeEdit(int out) const { return out ? m_fadeOutEdit : m_fadeInEdit; }
    QCheckBox* GetFadeCheck(int out) const { return out ? m_fadeOutCheck : m_fadeInCheck; }

private:
    SpinEdit* m_gainEdit;
    QSlider* m_volumeBar;
    QSlider* m_panBar;
    QCheckBox* m_fadeInCheck;
    SpinEdit* m_fadeInEdit;
    QCheckBox* m_fadeOutCheck;
    SpinEdit* m_fadeOutEdit;
    QComboBox* m_fadeInTypes;
    QComboBox* m_fadeOutTypes;
};
