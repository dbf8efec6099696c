/*
 * Translates a Win32-style message type into a modal Qt message box and turns the pressed button
 * back into an ID* result.
 */
#include "desk/MessageBoxDlg.h"

#include "app/MessageBox.h"
#include "res/StringTable.h"

#include <QMessageBox>

int RunMessageBoxDialog(const std::string& text, unsigned type, QWidget* parent)
{
    QMessageBox box(parent);
    box.setWindowTitle(QString::fromStdString(LoadStringResource(IDS_APP_TITLE)));
    box.setText(QString::fromStdString(text));
    // Bits 4 to 7 hold the icon and bits 0 to 3 the buttons. For example 0x24 is the question icon
    // 0x20 with the Yes/No set 4.
    switch (type & 0xF0) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    switch (type & 0x0F) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    // An unlisted button set falls back to a single OK.
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    // Any result other than Yes, No or Cancel counts as OK.
    default: return IDOK;
    }
}
