#pragma once
// The push button of the desk: drawn from an off and an on picture, or as a
// face with a caption; its variants differ in what they report and when.
// UI thread only; the owner sets its state (SetValue) from the tick or from the
// document's answers, the button itself reads nothing on the tick.
#include "desk/controls/SkinBitmap.h"
#include "desk/controls/SkinWnd.h"

#include <QBasicTimer>

#include <optional>

class CSkinButton : public CSkinWnd {
    Q_OBJECT
public:
    // Pictures are copied; none (null) gives a caption face.
    CSkinButton(const CSkinBitmap* off = nullptr, const CSkinBitmap* on = nullptr, int width = 0, int height = 0);

    void SetBitmaps(const CSkinBitmap* off, const CSkinBitmap* on, int width, int height);
    void ReplaceBitmaps(const CSkinBitmap* off, const CSkinBitmap* on);
    void SetCaption(const QString& text);
    const QString& GetCaption() const { return m_caption; }

    int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id) override;
    // The state the owner shows (1 lit), drawn at once when it changes; apart
    // from the pushed look a press gives, so a lit button still shows a press.
    void SetValue(int value) override;
    int GetValue() const override { return m_pressed; }
    void Reset() override { SetValue(0); }
    // The colour the button lights in where the skin gives it no other colour
    // (that one wins); with neither, the accent.
    void SetStateColour(const QColor& colour);
    QColor StateColour() const;
    int IsPushedLook() const { return m_pushedLook; }
    // Lit: the state, or the lit phase of a blink.
    bool IsLit() const { return m_pressed == 1 || m_blinkLit; }

    int IsHeld() const { return m_held; }
    int HasPictures() const { return m_pictureMode; }

    // The window's timers; tests call it with the control clock set.
    virtual void OnTimer(int timer);

protected:
    // Mouse and Space: what each variant does. A double click never comes as a press too.
    virtual void OnLButtonDown(const QPoint& point);
    virtual void OnLButtonUp(const QPoint& point);
    virtual void OnLButtonDblClk(const QPoint& point);
    virtual void OnRButtonDown(const QPoint& point);
    virtual void OnRButtonUp(const QPoint& point);
    // A variant that works the right button itself keeps its menu event from the owner.
    virtual bool UsesRightButton() const { return false; }

    // Draws the face: caption, pictures or a picture on a face, lit and pushed as they are.
    void DrawButton(QPainter& painter, const QRect& rect) const;
    void DrawFace(QPainter& painter, const QRect& rect, bool pushed, bool lit) const;
    // The look of a press without reporting or changing the state: pushed or normal.
    void SetPushedLook(int pushed);
    // The lit phase of a blink, apart from the state.
    void SetBlinkLit(int lit);
    // Gives the keyboard focus to the parent, so the strip's keys work at once.
    void FocusParent();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

    int m_pressed = 0;
    int m_pushedLook = 0;
    int m_blinkLit = 0;
    QColor m_stateColour;
    int m_pictureMode = 0;
    QString m_caption;
    int m_pictureWidth = 0, m_pictureHeight = 0;
    std::optional<CSkinBitmap> m_off, m_on;
    int m_held = 0;
    QBasicTimer m_timers[2];

private:
    bool m_byKey = false;
};
