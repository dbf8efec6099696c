#pragma once
// The cross-fader's channel selectors: an integer in an edit (read-only unless
// made editable) with a wrapping spin and an optional caption above. A new
// value reports 1035 with the value, once. UI thread only; the owner sets it.
#include "desk/controls/SkinWnd.h"
#include "desk/controls/ValueSpin.h"

#include <QFont>

class QLabel;
class QLineEdit;

class CIntValueBox : public CSkinWnd {
    Q_OBJECT
public:
    CIntValueBox(const QString& caption, const QFont* captionFont, const QFont* editFont, int value, int minimum,
                 int maximum, int backColor, int textColor);

    int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id) override;
    void SetValue(int value) override;
    int GetValue() const override { return m_value; }
    void SetRange(int minimum, int maximum);
    // Before Create: the edit takes typing.
    void SetEditable(int on) { m_editable = on; }
    QLineEdit* GetEdit() const { return m_edit; }
    CValueSpin* GetSpin() const { return m_spin; }

protected:
    void OnRescale() override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // Caption, edit and arrows over the window's size, in its (scaled) fonts.
    void LayoutParts();
    void Step(int units);
    void OnTextChanged();

    QString m_caption;
    QFont m_captionFont, m_editFont;
    bool m_hasCaptionFont, m_hasEditFont;
    int m_value, m_minimum, m_maximum;
    int m_lastReported;
    int m_editable = 0;
    QLabel* m_label = nullptr;
    QLineEdit* m_edit = nullptr;
    CValueSpin* m_spin = nullptr;
};
