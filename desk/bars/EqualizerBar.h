#pragma once
#include "desk/bars/SkinBar.h"

#include <array>

class CDeckoraDoc;
class CShapeButton;
class CSkinComboBase;
class CSkinSlider;

// The bar of the ten-band equaliser that shapes every running music: ten
// faders (twenty with separate left and right sides), a preset box, the link
// button of the two sides and the on/off button, laid out from %EQUALIZER. Its
// gains live in the application's equaliser table; each change also goes to
// the document, which applies it to the playing music at once.
// UI thread only; reads nothing on the tick.
class CEqualizerBar : public CSkinBar {
    Q_OBJECT
public:
    enum { IDD = 32043 };
    enum { kBands = 10, kFirstSliderId = 7, kPresetCount = 5 };

    explicit CEqualizerBar(QWidget* parent = nullptr);

    // Creates the bar's window in the frame, reads the section, makes the controls; 1 on success.
    int Create(QWidget* frame);
    // After the interface description is reloaded: the controls anew; 1 on success.
    int Rebuild();
    // Reads %EQUALIZER: size, colours, sides, separation, range and the gap between the sides.
    void ReadSection();

    void OnControlNotify(unsigned message, int controlId, int value) override;
    // A fader moved: the gain reaches the table and the document, on both sides when linked.
    void OnBandChanged(int id, int value);
    // The box's choice p (0..4) sets every band of both sides; other values do nothing.
    void ApplyPreset(int p);

    // The gains of a preset (0..4), bands 1..10 in dB; null outside.
    static const int* GetPresetGains(int p);
    static const char* GetPresetName(int p);

    int GetSides() const { return m_sides; }
    int GetRange() const { return m_range; }
    int GetSeparation() const { return m_separation; }
    int GetGap() const { return m_gap; }
    CSkinSlider* GetSlider(int side, int band) const;
    CSkinComboBase* GetPresetBox() const { return m_preset; }
    CShapeButton* GetLinkButton() const { return m_link; }
    CShapeButton* GetOnButton() const { return m_on; }
    // Where band label `band` of `side` is drawn (empty without EQSLIDERSTEXT).
    QRect GetLabelRect(int side, int band) const;

protected:
    QString BarToolTipText(int controlId) const override;
    void PaintBar(QPainter& painter) override;

private:
    int CreateControls();
    CDeckoraDoc* Document() const;
    // The table entry and the document's band, without touching any fader.
    void StoreGain(int side, int band, int gain);

    int m_sides = 1;
    int m_gap = 4;
    int m_separation = 2;
    int m_range = 25;
    std::array<std::array<CSkinSlider*, kBands>, 2> m_sliders{};
    CSkinComboBase* m_preset = nullptr;
    CShapeButton* m_link = nullptr;
    CShapeButton* m_on = nullptr;
};
