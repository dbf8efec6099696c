#pragma once
#include <QDialog>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QListWidget;

// Dialog 251 "Programmable Interface ": the interface descriptions (".ini"
// files) of the program folder and of the user's own folder, listed by title;
// Apply and OK reload the desk with the selected one, Edit opens it in the
// desktop's text editor. Cancel does not undo an Apply. UI thread only.
class CInterfaceDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 251, IDC_LIST = 2316, IDC_APPLY = 9345, IDC_EDIT = 9346 };
    using ApplyFn = std::function<void(const std::string& path)>;
    using OpenFn = std::function<void(const std::string& path)>;

    // folders: where the descriptions are looked for, the program folder first
    // (a title found in a later folder names that folder's file). skip: a file
    // of those folders that is not a description (the settings file).
    CInterfaceDlg(QWidget* parent, std::vector<std::string> folders, std::string current, std::string skip,
                  ApplyFn apply);

    // Fills the list and selects the first title that begins with the current
    // description's title, letter case aside.
    void OnInitDialog();
    // The selected description's path; the first folder + ".ini" when none is selected.
    std::string GetSelectedPath() const;
    void Apply();
    void OnEdit();
    void accept() override;
    int exec() override;

    QListWidget* GetList() const { return m_list; }
    // Tests: what Edit hands the file to, in place of the desktop.
    static void SetOpenHookForTesting(OpenFn hook);

private:
    std::vector<std::string> m_folders;
    std::string m_current;
    std::string m_skip;
    ApplyFn m_apply;
    std::map<QString, std::string> m_paths;
    QListWidget* m_list;
};
