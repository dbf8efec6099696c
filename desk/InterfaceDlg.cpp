/*
 * Lets the user pick one .ini description out of several folders and hands its path to a callback.
 * OnInitDialog scans the folders into a title-to-path map and a sorted list; exec runs it before
 * the dialog shows, so the list reflects the disk at that moment. Apply, OK, a double click and
 * Edit all get their file from GetSelectedPath, which looks the selected title up in the map.
 */
#include "desk/InterfaceDlg.h"

#include "app/FileNames.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>

namespace {

CInterfaceDlg::OpenFn g_openHook;

bool IsIniFile(const std::filesystem::path& path)
{
    std::string ext = path.extension().string();
    // The cast matters: std::tolower is undefined for a negative char, which a non-ASCII byte can
    // be. A name that is just ".ini" has no extension for std::filesystem and is not listed.
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".ini";
}

} // namespace

CInterfaceDlg::CInterfaceDlg(QWidget* parent, std::vector<std::string> folders, std::string current, std::string skip,
                             ApplyFn apply)
    : QDialog(parent), m_folders(std::move(folders)), m_current(std::move(current)), m_skip(std::move(skip)),
      m_apply(std::move(apply)), m_list(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Programmable Interface "));
    m_list->setObjectName(QString::number(IDC_LIST));
    m_list->setSortingEnabled(true);
    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    QPushButton* applyButton = buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::ApplyRole);
    applyButton->setObjectName(QString::number(IDC_APPLY));
    QPushButton* edit = buttons->addButton(QStringLiteral("Edit"), QDialogButtonBox::ActionRole);
    edit->setObjectName(QString::number(IDC_EDIT));
    // Bound to the override, so OK applies the selection before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &CInterfaceDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(applyButton, &QPushButton::clicked, this, &CInterfaceDlg::Apply);
    connect(edit, &QPushButton::clicked, this, &CInterfaceDlg::OnEdit);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CInterfaceDlg::accept);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(380, 180);
}

void CInterfaceDlg::SetOpenHookForTesting(OpenFn hook)
{
    g_openHook = std::move(hook);
}

void CInterfaceDlg::OnInitDialog()
{
    namespace fs = std::filesystem;
    m_list->clear();
    m_paths.clear();
    for (const std::string& folder : m_folders) {
        std::error_code ec;
        // With the error_code forms a missing or unreadable folder does not throw; the scan goes
        // on with the next one.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& path = it->path();
            // fs::equivalent compares the files themselves, so the skipped file is recognized even
            // when its path is spelled differently.
            if (!IsIniFile(path) || !it->is_regular_file(ec) || (!m_skip.empty() && fs::equivalent(path, m_skip, ec)))
                continue;
            const QString title = QString::fromStdString(path.stem().string());
            // A title seen before keeps its single row while its path is replaced below, so the
            // later folder wins.
            if (!m_paths.count(title))
                m_list->addItem(title);
            m_paths[title] = path.string();
        }
    }
    // As a list box's select-string search: the first entry beginning with the title.
    const QString title = QString::fromStdString(GetFileTitleNoExt(m_current));
    // An empty title matches the first row.
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->text().startsWith(title, Qt::CaseInsensitive)) {
            m_list->setCurrentRow(row);
            break;
        }
    }
}

int CInterfaceDlg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

std::string CInterfaceDlg::GetSelectedPath() const
{
    const QListWidgetItem* item = m_list->currentItem();
    // An item can stay current after its selection is cleared, so both are tested.
    if (item && item->isSelected()) {
        const auto it = m_paths.find(item->text());
        if (it != m_paths.end())
            return it->second;
    }
    const std::string folder = m_folders.empty() ? std::string() : m_folders.front();
    // Gives "/a/.ini" for the folder "/a" as well as "/a/", and plain ".ini" without folders;
    // nothing checks that the file exists.
    return folder + (folder.empty() || folder.back() == '/' ? "" : "/") + ".ini";
}

void CInterfaceDlg::Apply()
{
    if (m_apply)
        m_apply(GetSelectedPath());
}

void CInterfaceDlg::OnEdit()
{
    const std::string path = GetSelectedPath();
    if (g_openHook)
        g_openHook(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void CInterfaceDlg::accept()
{
    Apply();
    QDialog::accept();
}
