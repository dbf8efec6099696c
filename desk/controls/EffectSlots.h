#pragma once
// The three effect slots of a music: "SFX", the slot numbers (white where the
// music has an effect in the slot) and a switch per slot. A switch reports
// 1049 with id 41 to 43; a double click 1060 with the slot under the pointer.
// Shown only for a music. UI thread only; the strip sets the music when it changes.
#include "desk/controls/ShapeButton.h"

class CMedia;

class CEffectSlots : public CSkinWnd {
    Q_OBJECT
public:
    CEffectSlots(const CSkinBitmap* off, const CSkinBitmap* on, int width, int height, const QFont* font);

    int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id) override;
    // The music shown, or none; hidden for anything else.
    void SetMusic(CMedia* media);
    CMedia* GetMusic() const { return m_music; }
    void Reset() override { SetMusic(nullptr); }
    void SetFont(const QFont* font) override;
    void OnControlNotify(unsigned message, int id, int value) override;
    int OnWheel(unsigned, int, const QPoint&) override { return 1; }
    CShapeButton& GetSlot(int i) { return *m_slots[i]; }
    void SetTextBackground(int colour) { m_textBack = colour; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool HasEffect(int slot) const;

    CMedia* m_music = nullptr;
    int m_textBack = 0;
    CShapeButton* m_slots[3];
};
