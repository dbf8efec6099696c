#pragma once
// The base of every skinned control of the desk (buttons, labels, displays,
// sliders, knobs, meters, value boxes) and of the channel strip: the look that
// the interface description gives it (three colours, a font, option bits), a
// flag that passes unused keys to the parent, and twelve virtual operations
// through which an owner sets a control up and a control reports to its owner.
// Runs on the UI thread only; reads nothing on the tick by itself.
#include "desk/controls/SkinOwner.h"

#include <QFont>
#include <QWidget>

#include <cstdint>

class QEnterEvent;
class QKeyEvent;
class QPainter;
class QWheelEvent;

class CSkinWnd : public QWidget, public CSkinOwner {
    Q_OBJECT
public:
    explicit CSkinWnd(QWidget* parent = nullptr);
    ~CSkinWnd() override;

    // 1: the entry through which this window hears its own controls (nothing here).
    void OnControlNotify(unsigned message, int id, int value) override;
    // 2: a key given to the control (a Windows virtual-key code); 1 when used.
    virtual int OnKey(unsigned virtualKey);
    // 3
    virtual void SetHighlight(int state);
    // 4, 5, 6
    virtual void SetValue(int value);
    virtual int GetValue() const;
    virtual void Reset();
    // 7: the control keeps its own copy of the text.
    virtual void SetText(const QString& text);
    // 8: text colour, back colour, other colour (r | g<<8 | b<<16).
    virtual void SetColors(int ct, int cb, int co);
    // 9: the control keeps a copy of the font; null takes none.
    virtual void SetFont(const QFont* font);
    // 10
    virtual void SetOptions(int bits);
    // 11: makes the control's window (style bit WS_VISIBLE shows it) in the
    // owner's client coordinates with the id; 0 when it cannot be made. This
    // base makes no window and succeeds: every concrete control overrides it.
    virtual int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id);
    // 12: a wheel turn (120 a notch) at a screen point; 1 when used.
    virtual int OnWheel(unsigned keyFlags, int delta, const QPoint& screenPoint);

    // The desk's scale (CSkinScale): the factor the window stands at, and a
    // fresh take of it (geometry, font and what the control lays out from its size).
    double SkinScale() const;
    void Rescale();
    // The rectangle the description gives, in the owner's description units.
    const QRect& GetSkinRect() const { return m_skinRect; }

    int GetId() const { return m_id; }
    int GetBackColor() const { return m_backColor; }
    int GetTextColor() const { return m_textColor; }
    int GetOtherColor() const { return m_otherColor; }
    bool HasSkinFont() const { return m_hasFont; }
    const QFont& GetSkinFont() const { return m_font; }
    int GetOptions() const { return m_options; }
    void SetKeyForwarding(int on) { m_keyForwarding = on; }
    int GetKeyForwarding() const { return m_keyForwarding; }

    // The Windows virtual-key code of a Qt key event (0 when it has none).
    static int VirtualKey(const QKeyEvent* event);
    // The Windows key-state flags of a wheel turn (buttons and Shift, Ctrl).
    static unsigned KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

protected:
    // After a new scale: what the control lays out from its size (its geometry
    // and font are set already).
    virtual void OnRescale() {}
    // The window work shared by the overrides of Create: the window stands at
    // the rectangle (description units) times the scale.
    int CreateWindow(std::uint32_t style, const QRect& rect, QWidget* parent, int id);
    // The owner: the parent window when it implements the report interface.
    CSkinOwner* Owner() const;
    // The parent when it is a skinned window itself (a strip, the effect slots, a pair).
    CSkinWnd* ParentSkinWnd() const;
    // Reports to the owner (direct call); nothing without one.
    void Notify(unsigned message, int value);
    void NotifyAs(unsigned message, int id, int value);
    // Reports as a window message to the parent: sent at once, or posted so it
    // arrives after the caller returned. False without a parent.
    bool SendToParent(unsigned message, int value);
    bool PostToParent(unsigned message, int value);
    // A key the control does not use: to the parent's OnKey when forwarding is on.
    int ForwardKey(unsigned virtualKey);

    // Tooltips come from the owner, when the pointer rests on the control.
    bool event(QEvent* event) override;
    // The wheel: deltas are summed and each whole notch (120) goes to OnWheel; a
    // turn OnWheel does not use goes on to the parent.
    void wheelEvent(QWheelEvent* event) override;
    // The pointer over the control (buttons light up under it).
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool IsHovered() const { return m_hover; }
    // Painting in description units: the painter scaled by the desk's factor and
    // given the unscaled font (the painter scales it); the window's rectangle in those units.
    QRect BeginDescriptionPaint(QPainter& painter) const;
    // The keyboard focus: a 1 px ring 2 px inside the rectangle while the control has it.
    void PaintFocusRing(QPainter& painter, const QRect& rect) const;

    int m_backColor = 0;
    int m_textColor = 0xFFFFFF;
    int m_otherColor = 0;
    QFont m_font;
    bool m_hasFont = false;
    int m_options = 0;
    int m_keyForwarding = 0;
    int m_id = 0;

private:
    QRect m_skinRect;
    bool m_hasSkinRect = false;
    bool m_hover = false;
    int m_wheelRest = 0;
};
