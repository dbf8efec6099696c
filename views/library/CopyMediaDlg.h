#pragma once
// UI thread only.
#include "desk/WorkWindow.h"

#include <string>

class QLabel;
class QLineEdit;

// The modeless "Copy Media" window of long library work (drive scans, the
// auto-starting CD's copies): a progress text, an error line and Cancel. The
// work lets waiting events run whenever it asks for Cancel.
class CCopyMediaDlg : public CWorkWindow {
    Q_OBJECT
public:
    enum { IDD = 225, IDC_TEXT = 2315, IDC_ERROR = 9312 };

    // caption: the window's title (empty: "Copy Media").
    explicit CCopyMediaDlg(const std::string& caption = {});

    // Over the parent's top-level window, which is disabled until the window
    // goes. 1 when the window exists.
    int Create(QWidget* parent);
    void SetText(const std::string& text);
    void SetError(const std::string& text);
    // Lets waiting events run, then says once whether Cancel was pressed.
    int CheckCancel();
    // Cancel pressed and not yet taken by CheckCancel.
    bool IsCancelPending() const { return m_cancel != 0; }

    // Copies a file, never over an existing one, in pieces with the events run
    // between them; a pending Cancel stops it (the partial copy is removed).
    // Folders missing on the way to the copy are made. 1 when copied.
    int CopyFileNoReplace(const std::string& from, const std::string& to);

    // For tests.
    QString GetText() const;
    QString GetError() const;

protected:
    void FlushDisplay() override;

private:
    std::string m_caption;
    std::string m_shownText;
    std::string m_pendingText;
    QLineEdit* m_text = nullptr;
    QLabel* m_error = nullptr;
};
