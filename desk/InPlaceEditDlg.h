#pragma once
#include <QDialog>
#include <QFont>
#include <QRect>

#include <optional>

class CTimeTextEdit;

// A frameless popup that lays one time-text field exactly over a rectangle of
// another window, so a counter, time or value can be typed in place. The caller
// sets the text, the rectangle (screen coordinates) and the font, runs it
// modally and reads the text back when the result is Accepted: Return, the
// keypad's Enter or a click outside accept, Escape cancels. UI thread only.
class CInPlaceEditDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 164, IDC_EDIT = 2315 };

    explicit CInPlaceEditDlg(QWidget* parent = nullptr);

    QString m_text;
    QRect m_rect;
    std::optional<QFont> m_font;

    CTimeTextEdit* GetEdit() const { return m_edit; }

    // Places the popup and the field and fills the field from m_text; exec() calls it.
    void OnInitDialog();

    int exec() override;
    void accept() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CTimeTextEdit* m_edit;
};
