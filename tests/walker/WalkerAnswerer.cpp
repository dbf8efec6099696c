/*
 * Answers whatever opens during the walk, so that nested event loops do not wait for a hand.
 * Install() routes message boxes, folder choosers and some file dialogs to hooks that reply at
 * once. Everything else is noticed by an application-wide event filter, which only schedules a
 * timer; the nested loop of the window then runs that timer and one of the Answer functions acts.
 * Each of these checks that its window still exists, is visible and is on top, and looks again
 * later with a higher attempt count until the window is gone or is reported and closed. Random
 * choices come from the caller's generator.
 */
#include "walker/WalkerAnswerer.h"

#include "app/MessageBox.h"
#include "desk/MainFrame.h"
#include "views/FolderBrowser.h"
#include "walker/WalkerBase.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

// A desktop opener that opens nothing: the walk must not start other programs.
class NoDesktop : public QObject {
    Q_OBJECT
public slots:
    // QDesktopServices finds this slot by its name through the meta-object, so it has to stay a
    // slot called openUrl that takes one QUrl.
    void openUrl(const QUrl&) {}
};

NoDesktop& Desktop()
{
    // QDesktopServices keeps the bare pointer it is given. A static object stays valid however
    // often an answerer is installed and removed.
    static NoDesktop desktop;
    return desktop;
}

// Typed into line edits: plain numbers, negatives, times, letters, printf conversions and a path
// that climbs out of its folder. 2147483648 is one more than a signed 32-bit integer can hold.
const char* const kTexts[] = {"",      "0",     "1",     "7",        "-3",   "120",         "99999999",
                              "1.5",   "abc",   "00:00:05", "1:02:03", "12:34:56:78", "\xc3\xa9t\xc3\xa9 \xe2\x99\xab",
                              "%s%n%d", "../../x", " ",    "128.5.3", "-0",  "2147483648"};

} // namespace

// The generator and the base are held by reference and must outlive this object. Draws made here
// advance the caller's sequence, so adding or removing a Pick() or Chance() changes what the same
// seed does afterwards.
WalkerAnswerer::WalkerAnswerer(std::mt19937& random, const WalkerBase& base, Log log, Finding finding)
    : m_random(random), m_base(base), m_log(std::move(log)), m_finding(std::move(finding))
{
}

WalkerAnswerer::~WalkerAnswerer()
{
    // The hooks capture this object, so they have to be gone before its members are.
    Uninstall();
}

// The hooks are process-wide and hold a single answerer's pointer. The flag makes a second
// Install() on the same object do nothing, and lets Uninstall() run again from the destructor
// without harm to a later owner of the hooks.
void WalkerAnswerer::Install()
{
    if (m_installed)
        return;
    m_installed = true;
    SetMessageBoxHook([this](const std::string& text, unsigned type) { return AnswerMessage(text, type); });
    SetFolderBrowserHook([this](const std::string& title) {
        const bool ok = Chance(70);
        m_log("  folder chooser '" + title + "' -> " + (ok ? "scratch folder" : "Cancel"));
        // An empty path stands for Cancel, here and in the hooks below.
        return ok ? m_base.Root().string() : std::string();
    });
    CMainFrame::SetFileDialogHookForTesting([this](bool save, const std::string&, const std::string& name) {
        std::string path;
        if (Chance(80))
            path = ChooseFile(save, save ? ".tsq" : "");
        m_log(std::string("  sequence file dialog (") + (save ? "save" : "open") + ", '" + name + "') -> " +
              (path.empty() ? "Cancel" : path));
        return path;
    });
    CMainFrame::SetSavePathHookForTesting([this] {
        const std::string path = Chance(80) ? ChooseFile(true, ".tvl") : std::string();
        m_log("  save-as path -> " + (path.empty() ? std::string("Cancel") : path));
        return path;
    });
    CMainFrame::SetUrlOpenerForTesting([this](const std::string& path) {
        m_log("  desktop asked to open " + path);
        return false;
    });
    for (const char* scheme : {"file", "http", "https", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &Desktop(), "openUrl");
    // A filter on the application object sees the events of every object in the interface thread
    // before the object itself does, so new windows need no registration.
    qApp->installEventFilter(this);
}

void WalkerAnswerer::Uninstall()
{
    if (!m_installed)
        return;
    m_installed = false;
    qApp->removeEventFilter(this);
    for (const char* scheme : {"file", "http", "https", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    SetMessageBoxHook(nullptr);
    SetFolderBrowserHook(nullptr);
    CMainFrame::SetFileDialogHookForTesting(nullptr);
    CMainFrame::SetSavePathHookForTesting(nullptr);
    CMainFrame::SetUrlOpenerForTesting(nullptr);
}

bool WalkerAnswerer::SomethingPopsUp()
{
    return QApplication::activeModalWidget() || QApplication::activePopupWidget();
}

// Returns 0 to count - 1. For a count of 1 or less it returns 0 without drawing, so a caller has
// to rule out an empty list itself before using the result as an index.
int WalkerAnswerer::Pick(int count)
{
    return count <= 1 ? 0 : std::uniform_int_distribution<int>(0, count - 1)(m_random);
}

bool WalkerAnswerer::Chance(int percent)
{
    // Pick(100) gives 0 to 99, so Chance(70) is true for the 70 values 0 to 69, Chance(0) never
    // and Chance(100) always.
    return Pick(100) < percent;
}

std::string WalkerAnswerer::Describe(QWidget* widget)
{
    std::string text = widget->metaObject()->className();
    if (!widget->windowTitle().isEmpty())
        text += " '" + widget->windowTitle().toStdString() + "'";
    return text;
}

// Replies with one of the buttons the box would have offered. The low four bits of the type select
// the button set; icon and default-button flags lie above them and are masked off. A set not
// listed here gets IDOK, and as that is a single answer, no random number is used.
int WalkerAnswerer::AnswerMessage(const std::string& text, unsigned type)
{
    std::vector<int> answers;
    switch (type & 0xF) {
    case MB_OKCANCEL:
        answers = {IDOK, IDCANCEL};
        break;
    case MB_YESNOCANCEL:
        answers = {IDYES, IDNO, IDCANCEL};
        break;
    case MB_YESNO:
        answers = {IDYES, IDNO};
        break;
    default:
        answers = {IDOK};
        break;
    }
    const int answer = answers[Pick(static_cast<int>(answers.size()))];
    std::string shown = text.substr(0, 120);
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    m_log("  message '" + shown + "' -> " + std::to_string(answer));
    return answer;
}

// Only watches: it returns false on each path, so the Show event goes on to its window. The answer
// is left to a timer because the window is still being shown at this point, and a dialog run with
// exec() has not entered its loop yet. With this object as the timer's context, a pending answer
// is dropped when the answerer is destroyed.
bool WalkerAnswerer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow())
        return false;
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        QTimer::singleShot(30, this, [this, m = QPointer<QMenu>(menu)] { AnswerMenu(m, 0); });
    } else if (auto* popupDialog = qobject_cast<QDialog*>(widget); popupDialog && widget->windowType() == Qt::Popup) {
        // An in-place editor: typed into, then Return or Escape like any dialog.
        QTimer::singleShot(60, this, [this, d = QPointer<QDialog>(popupDialog)] { AnswerDialog(d, 0); });
    } else if (widget->windowType() == Qt::Popup) {
        QTimer::singleShot(30, this, [this, p = QPointer<QWidget>(widget)] { AnswerPopup(p, 0); });
    } else if (auto* dialog = qobject_cast<QDialog*>(widget)) {
        // Modeless dialogs block nothing and get no answer here.
        if (dialog->isModal() || dialog->windowModality() != Qt::NonModal)
            QTimer::singleShot(60, this, [this, d = QPointer<QDialog>(dialog)] { AnswerDialog(d, 0); });
    }
    return false;
}

// Chooses an entry of a menu or closes it. The attempt count rises only after an answer, not while
// the menu waits below another popup, so a long chain of submenus is not mistaken for a menu that
// refuses to close.
void WalkerAnswerer::AnswerMenu(QPointer<QMenu> menu, int attempt)
{
    if (!menu || !menu->isVisible())
        return;
    if (QApplication::activePopupWidget() != menu) {
        // A submenu above it is answered first.
        QTimer::singleShot(100, this, [this, menu, attempt] { AnswerMenu(menu, attempt); });
        return;
    }
    if (attempt >= 3) {
        m_finding("menu", "a menu stayed open after three answers: " + menu->title().toStdString());
        menu->close();
        return;
    }
    std::vector<QAction*> entries;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
            continue;
        // Leaving the program is the walk's own step (it starts it again).
        if (action->data().toInt() == CMainFrame::ID_APP_EXIT || action->text().remove('&') == QLatin1String("Exit"))
            continue;
        entries.push_back(action);
    }
    // The empty list is tested first: Pick(0) would return 0 and index past the end below.
    if (entries.empty() || Chance(8)) {
        m_log("  menu '" + menu->title().toStdString() + "' -> closed");
        // Escape closes one level; the menus it was opened from go too.
        for (int level = 0; level < 8 && QApplication::activePopupWidget(); ++level)
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    } else {
        QAction* chosen = entries[Pick(static_cast<int>(entries.size()))];
        m_log("  menu '" + menu->title().toStdString() + "' -> '" + chosen->text().toStdString() + "'");
        menu->setActiveAction(chosen);
        // Right opens the submenu of an entry that has one; its own Show event then brings it to
        // AnswerMenu() with a count of 0. Return triggers a plain entry.
        QTest::keyClick(menu, chosen->menu() ? Qt::Key_Right : Qt::Key_Return);
    }
    // The chosen entry may have closed or deleted the menu by now, which the QPointer shows as
    // null.
    QTimer::singleShot(1500, this, [this, menu, attempt] {
        if (menu && menu->isVisible() && QApplication::activePopupWidget() == menu)
            AnswerMenu(menu, attempt + 1);
    });
}

void WalkerAnswerer::AnswerPopup(QPointer<QWidget> popup, int attempt)
{
    if (!popup || !popup->isVisible())
        return;
    if (attempt >= 3) {
        m_finding("popup", std::string(popup->metaObject()->className()) + " stayed open after three answers");
        popup->close();
        return;
    }
    // A list popup (a combo box's): an entry chosen with Return, or Escape.
    QAbstractItemView* view = popup->findChild<QAbstractItemView*>();
    // Rows are counted under the view's root index, since a view may show just a branch of its
    // model. Zero rows, no model or no view at all leads to Escape.
    const int rows = view && view->model() ? view->model()->rowCount(view->rootIndex()) : 0;
    if (rows > 0 && Chance(75)) {
        const int row = Pick(rows);
        m_log("  popup " + std::string(popup->metaObject()->className()) + " -> row " + std::to_string(row));
        view->setCurrentIndex(view->model()->index(row, 0, view->rootIndex()));
        QTest::keyClick(view, Qt::Key_Return);
    } else {
        m_log("  popup " + std::string(popup->metaObject()->className()) + " -> Escape");
        QTest::keyClick(popup, Qt::Key_Escape);
    }
    // Scheduled even if the popup has just closed; the test at the top of AnswerPopup() then ends
    // the chain.
    QTimer::singleShot(1500, this, [this, popup, attempt] { AnswerPopup(popup, attempt + 1); });
}

// Picks a path in the scratch folder. A save gets a new numbered name 70 times in 100, such as
// walk-3.tsq, and otherwise an existing file, so that overwriting is exercised too. An open with
// no files there returns an empty path.
std::string WalkerAnswerer::ChooseFile(bool save, const std::string& suffix)
{
    namespace fs = std::filesystem;
    std::vector<std::string> files = m_base.Files();
    if (save && (files.empty() || Chance(70)))
        return (m_base.Root() / ("walk-" + std::to_string(++m_saveCounter) + suffix)).string();
    if (files.empty())
        return {};
    // Mostly the sound files, now and then whatever else lies there.
    if (!Chance(25)) {
        std::vector<std::string> sounds;
        for (const std::string& f : files) {
            const std::string ext = fs::path(f).extension().string();
            // A file with the wanted suffix counts along with the sounds, so a dialog for .tvl
            // files can be given one.
            if (ext == ".wav" || ext == ".mp3" || (!suffix.empty() && ext == suffix))
                sounds.push_back(f);
        }
        if (!sounds.empty())
            files.swap(sounds);
    }
    return files[Pick(static_cast<int>(files.size()))];
}

void WalkerAnswerer::AnswerFileDialog(QFileDialog& dialog, bool accept)
{
    if (!accept) {
        m_log("  file dialog -> Cancel");
        dialog.reject();
        return;
    }
    // Set before any name is chosen, because the name field below receives a bare file name that
    // is resolved against this directory.
    dialog.setDirectory(QString::fromStdString(m_base.Root().string()));
    if (dialog.fileMode() == QFileDialog::Directory) {
        m_log("  folder dialog -> scratch folder");
        dialog.selectFile(QString::fromStdString(m_base.Root().string()));
        // accept() is protected in QFileDialog but public in QDialog. The call through the base
        // class compiles and, being virtual, still runs the file dialog's own version.
        static_cast<QDialog&>(dialog).accept();
        return;
    }
    std::string suffix;
    const QStringList filters = dialog.nameFilters();
    if (!filters.isEmpty()) {
        const QString first = dialog.selectedNameFilter().isEmpty() ? filters.first() : dialog.selectedNameFilter();
        // Takes the first pattern of the filter as the suffix. From "Sound (*.wav *.mp3)" mid()
        // leaves ".wav *.mp3)", and the cut at the first space, semicolon or bracket leaves
        // ".wav". A "*.*" filter gives no suffix.
        const int star = first.indexOf(QLatin1String("*."));
        if (star >= 0) {
            QString ext = first.mid(star + 1);
            ext = ext.left(ext.indexOf(QRegularExpression(QStringLiteral("[ ;)]"))));
            if (ext != QLatin1String(".*"))
                suffix = ext.toStdString();
        }
    }
    const bool save = dialog.acceptMode() == QFileDialog::AcceptSave;
    const std::string path = ChooseFile(save, suffix);
    m_log(std::string("  file dialog (") + (save ? "save" : "open") + ") -> " + path);
    const QString chosen = QString::fromStdString(path);
    dialog.selectFile(chosen);
    // selectFile() leaves the name field alone while it has the focus (it has, once
    // the dialog shows), and accept() reads the name from there.
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(QFileInfo(chosen).fileName());
    static_cast<QDialog&>(dialog).accept();
}

void WalkerAnswerer::AnswerMessageBox(QMessageBox& box)
{
    const QList<QAbstractButton*> buttons = box.buttons();
    if (buttons.isEmpty()) {
        box.reject();
        return;
    }
    QAbstractButton* chosen = buttons[Pick(static_cast<int>(buttons.size()))];
    m_log("  box '" + box.text().left(80).toStdString() + "' -> " + chosen->text().toStdString());
    chosen->click();
}

// Makes 0 to 4 random edits. A pick that turns out to be unusable, such as a read-only line or an
// empty list, still uses up one of them.
void WalkerAnswerer::EditFields(QDialog& dialog)
{
    const int edits = Pick(5);
    for (int n = 0; n < edits; ++n) {
        // Collected again for each edit, since the previous one may have shown, hidden, disabled
        // or deleted fields.
        std::vector<QWidget*> fields;
        for (QWidget* w : dialog.findChildren<QWidget*>()) {
            if (!w->isVisible() || !w->isEnabled() || w->window() != &dialog)
                continue;
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QCheckBox*>(w) ||
                qobject_cast<QRadioButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSlider*>(w) ||
                qobject_cast<QAbstractItemView*>(w))
                fields.push_back(w);
            // Other buttons of the dialog (browse, test, play...) now and then.
            else if (auto* b = qobject_cast<QPushButton*>(w); b && !qobject_cast<QDialogButtonBox*>(b->parentWidget()))
                fields.push_back(w);
        }
        if (fields.empty())
            return;
        QPointer<QWidget> field = fields[Pick(static_cast<int>(fields.size()))];
        const std::string name = Describe(field) + (field->objectName().isEmpty() ? "" : "#" + field->objectName().toStdString());
        if (auto* spin = qobject_cast<QSpinBox*>(field)) {
            // About 15 in 100 values are the exact minimum and as many the maximum, which a
            // uniform draw over a wide range would hardly ever hit.
            const int value = Chance(30) ? (Chance(50) ? spin->minimum() : spin->maximum())
                                         : std::uniform_int_distribution<int>(spin->minimum(), spin->maximum())(m_random);
            m_log("    edit " + name + " = " + std::to_string(value));
            spin->setValue(value);
        } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(field)) {
            const double value = std::uniform_real_distribution<double>(dspin->minimum(), dspin->maximum())(m_random);
            m_log("    edit " + name + " = " + std::to_string(value));
            dspin->setValue(value);
        } else if (auto* line = qobject_cast<QLineEdit*>(field)) {
            if (line->isReadOnly())
                continue;
            const char* text = kTexts[Pick(static_cast<int>(std::size(kTexts)))];
            m_log("    type " + name + " '" + text + "'");
            line->selectAll();
            QTest::keyClick(line, Qt::Key_Delete);
            // Typed key by key; letters beyond ASCII come as text with no key code.
            for (const QChar c : QString::fromUtf8(text)) {
                // A handler run by the previous key may have deleted the field; line is a plain
                // pointer, so the QPointer is asked before each event.
                if (!field)
                    break;
                // Qt's key codes for letters are those of the capitals: "c" goes out as key 67
                // with the text "c".
                const int key = c.unicode() < 128 ? c.toUpper().unicode() : 0;
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
                QApplication::sendEvent(line, &press);
                if (!field)
                    break;
                QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
                QApplication::sendEvent(line, &release);
            }
        } else if (auto* combo = qobject_cast<QComboBox*>(field)) {
            if (combo->count() == 0)
                continue;
            const int index = Pick(combo->count());
            m_log("    choose " + name + " [" + std::to_string(index) + "]");
            combo->setCurrentIndex(index);
            // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
            // user, so handlers tied to it would stay silent. The first call's handlers may have
            // deleted the box, hence the test.
            if (field)
                emit combo->activated(index);
        } else if (auto* slider = qobject_cast<QAbstractSlider*>(field)) {
            const int value = std::uniform_int_distribution<int>(slider->minimum(), slider->maximum())(m_random);
            m_log("    slide " + name + " = " + std::to_string(value));
            slider->setSliderPosition(value);
        } else if (auto* view = qobject_cast<QAbstractItemView*>(field)) {
            const int rows = view->model() ? view->model()->rowCount(view->rootIndex()) : 0;
            if (rows == 0)
                continue;
            const int row = Pick(rows);
            m_log("    select " + name + " row " + std::to_string(row));
            view->setCurrentIndex(view->model()->index(row, 0, view->rootIndex()));
        } else if (auto* button = qobject_cast<QAbstractButton*>(field)) {
            // Push buttons can open further windows or end the dialog, so three in four picks are
            // dropped. Check boxes and radio buttons are clicked each time.
            if (qobject_cast<QPushButton*>(button) && !Chance(25))
                continue;
            m_log("    click " + name + " '" + button->text().toStdString() + "'");
            button->click();
        }
        if (!dialog.isVisible())
            return;
    }
}

// Looks for a button in two passes and clicks the first match. Button boxes go first, because
// their roles tell OK from Cancel whatever the label says. Loose push buttons are then matched by
// label, "&Cancel" becoming "cancel", and a default button counts as OK. False means that nothing
// was clicked and the caller has to end the dialog itself.
bool WalkerAnswerer::PressButton(QDialog& dialog, bool accept)
{
    for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>()) {
        if (!box->isVisible() || box->window() != &dialog)
            continue;
        for (QAbstractButton* b : box->buttons()) {
            const QDialogButtonBox::ButtonRole role = box->buttonRole(b);
            const bool wanted = accept ? (role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::YesRole)
                                       : (role == QDialogButtonBox::RejectRole || role == QDialogButtonBox::NoRole);
            if (wanted && b->isVisible() && b->isEnabled()) {
                m_log(std::string("    press ") + (accept ? "OK" : "Cancel") + " '" + b->text().toStdString() + "'");
                b->click();
                return true;
            }
        }
    }
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
        if (!b->isVisible() || !b->isEnabled() || b->window() != &dialog)
            continue;
        const QString text = b->text().remove('&').trimmed().toLower();
        const bool wanted = accept ? (text == QLatin1String("ok") || text == QLatin1String("yes") || b->isDefault())
                                   : (text == QLatin1String("cancel") || text == QLatin1String("no") ||
                                      text == QLatin1String("close"));
        if (wanted) {
            m_log(std::string("    press ") + (accept ? "OK" : "Cancel") + " '" + b->text().toStdString() + "'");
            b->click();
            return true;
        }
    }
    return false;
}

// Attempt 0 gives the normal answer, attempt 1 sends Escape, and attempt 2 reports the dialog and
// closes it by force. With 1500 ms between them, a dialog that ignores its answers is reported
// about three seconds after the first one. Waiting below another window leaves the count as it is.
void WalkerAnswerer::AnswerDialog(QPointer<QDialog> dialog, int attempt)
{
    if (!dialog || !dialog->isVisible())
        return;
    // A popup opened from a modal dialog lies above it and takes the input, so it is asked for
    // first.
    QWidget* top = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                     : QApplication::activeModalWidget();
    if (top != dialog) {
        // Something above it (a box, a menu, another dialog) is answered first.
        QTimer::singleShot(100, this, [this, dialog, attempt] { AnswerDialog(dialog, attempt); });
        return;
    }
    const std::string name = Describe(dialog);
    if (attempt >= 2) {
        m_finding("modal", name + " stayed open after OK/Cancel and Escape");
        // done() is called directly because a dialog may override reject() and stay open. It may
        // also take the dialog with it, so the pointer is tested before hide().
        dialog->done(QDialog::Rejected);
        if (dialog)
            dialog->hide();
        return;
    }
    if (attempt == 1) {
        m_log("  " + name + " still open -> Escape");
        QTest::keyClick(dialog, Qt::Key_Escape);
        // The key may have been ignored or used for something else; reject() is the plain way out.
        if (dialog && dialog->isVisible())
            dialog->reject();
    } else if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
        AnswerFileDialog(*files, Chance(80));
    } else if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        AnswerMessageBox(*box);
    } else {
        const bool accept = Chance(65);
        m_log("  dialog " + name + " -> " + (accept ? "OK" : "Cancel"));
        EditFields(*dialog);
        // The edits may have closed or deleted the dialog, and so may the handlers of a pressed
        // button, so the pointer is tested again after each.
        if (dialog && dialog->isVisible() && !PressButton(*dialog, accept) && dialog) {
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        }
    }
    // The answer above may run nested loops of its own, so this wait starts only once it has
    // returned.
    QTimer::singleShot(1500, this, [this, dialog, attempt] { AnswerDialog(dialog, attempt + 1); });
}

#include "WalkerAnswerer.moc"
