#pragma once
#include <QObject>
#include <QPointer>

#include <functional>
#include <random>
#include <string>

class QDialog;
class QFileDialog;
class QMenu;
class QMessageBox;
class QWidget;
class WalkerBase;

// The walk's hands on whatever pops up: message boxes through the program's
// message-box hook, and every modal dialog and menu that shows (the program's
// own, file dialogs, context menus) a moment after it appears: random edits
// of its fields, then OK or Cancel, or an entry of the menu. A dialog still
// open after its answer is answered Cancel; still open after that, it is a
// finding and is closed by force. Desktop openers and folder choosers answer
// inside the scratch folder. Interface thread only.
class WalkerAnswerer : public QObject {
    Q_OBJECT
public:
    using Log = std::function<void(const std::string&)>;
    using Finding = std::function<void(const std::string& kind, const std::string& text)>;

    WalkerAnswerer(std::mt19937& random, const WalkerBase& base, Log log, Finding finding);
    ~WalkerAnswerer() override;

    // Installs the hooks and the application-wide watch; Uninstall removes them.
    void Install();
    void Uninstall();
    // True while a modal window or a menu shows.
    static bool SomethingPopsUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int AnswerMessage(const std::string& text, unsigned type);
    void AnswerDialog(QPointer<QDialog> dialog, int attempt);
    void AnswerMenu(QPointer<QMenu> menu, int attempt);
    void AnswerPopup(QPointer<QWidget> popup, int attempt);
    void AnswerFileDialog(QFileDialog& dialog, bool accept);
    void AnswerMessageBox(QMessageBox& box);
    void EditFields(QDialog& dialog);
    bool PressButton(QDialog& dialog, bool accept);
    std::string ChooseFile(bool save, const std::string& suffix);
    int Pick(int count);
    bool Chance(int percent);
    static std::string Describe(QWidget* widget);

    std::mt19937& m_random;
    const WalkerBase& m_base;
    Log m_log;
    Finding m_finding;
    int m_saveCounter = 0;
    bool m_installed = false;
};
