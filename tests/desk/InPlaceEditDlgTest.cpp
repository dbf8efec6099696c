/*
 * Checks that the time edit drops characters it does not accept, and that the in-place dialog
 * covers a given rectangle and hands back the edited text.
 */
#include "desk/InPlaceEditDlg.h"
#include "desk/controls/TimeTextEdit.h"

#include "desk/QtTestApp.h"

#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The key code is 0, so the edit can judge by the text alone.
void Type(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

} // namespace

TEST(InPlaceEditDlg, RefusesLettersAndCoversTheRectangle)
{
    QtTestApp();
    CTimeTextEdit edit;
    EXPECT_EQ(edit.IsUntouched(), 1);
    Type(&edit, "x");
    EXPECT_EQ(edit.IsUntouched(), 1);
    Type(&edit, "1a2:3b.4-+");
    EXPECT_EQ(edit.text(), "12:3.4-+");
    EXPECT_EQ(edit.IsUntouched(), 0);

    CInPlaceEditDlg dlg;
    dlg.m_text = "00:01:00.000";
    dlg.m_rect = QRect(100, 200, 80, 20);
    // exec blocks, so the checks are queued to run inside its event loop; accept is what lets it
    // return.
    QTimer::singleShot(0, &dlg, [&dlg] {
        EXPECT_EQ(dlg.geometry(), QRect(100, 200, 80, 20));
        EXPECT_EQ(dlg.GetEdit()->geometry(), QRect(0, 0, 80, 20));
        EXPECT_EQ(dlg.GetEdit()->text(), "00:01:00.000");
        dlg.GetEdit()->setText("2:00");
        dlg.accept();
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_text, "2:00");
}
