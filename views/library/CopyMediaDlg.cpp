#include "views/library/CopyMediaDlg.h"

#include "platform/win/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kCopyPiece = 1 << 20;

} // namespace

CCopyMediaDlg::CCopyMediaDlg(const std::string& caption)
    : m_caption(caption)
{
}

int CCopyMediaDlg::Create(QWidget* parent)
{
    Attach(parent ? parent->window() : nullptr);
    setObjectName(QString::number(IDD));
    setWindowTitle(m_caption.empty() ? tr("Copy Media") : QString::fromStdString(m_caption));

    m_text = new QLineEdit(this);
    m_text->setObjectName(QString::number(IDC_TEXT));
    m_text->setReadOnly(true);
    m_text->setMinimumWidth(m_text->fontMetrics().averageCharWidth() * 60);
    m_error = new QLabel(this);
    m_error->setObjectName(QString::number(IDC_ERROR));
    m_error->setWordWrap(true);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_error);
    ShowWorking(layout);
    return 1;
}

void CCopyMediaDlg::SetText(const std::string& text)
{
    // Shown at the next pump: a scan names thousands of files a second.
    m_pendingText = text;
}

void CCopyMediaDlg::FlushDisplay()
{
    if (m_text && m_pendingText != m_shownText) {
        m_shownText = m_pendingText;
        m_text->setText(QString::fromStdString(m_shownText));
    }
}

void CCopyMediaDlg::SetError(const std::string& text)
{
    if (m_error)
        m_error->setText(QString::fromStdString(text));
}

int CCopyMediaDlg::CheckCancel()
{
    PumpMessages();
    const int cancel = m_cancel;
    m_cancel = 0;
    return cancel;
}

int CCopyMediaDlg::CopyFileNoReplace(const std::string& from, const std::string& to)
{
    if (QFileInfo::exists(QString::fromStdString(to)))
        return 0;
    const int source = RegularFile::Open(from, nullptr);
    if (source < 0)
        return 0;
    struct stat sourceStat {};
    ::fstat(source, &sourceStat);
    const QString target = QString::fromStdString(to);
    QDir().mkpath(QFileInfo(target).absolutePath());
    const std::string folder = QFileInfo(target).absolutePath().toStdString();
    // The copy is made without a name (or under a temporary one) and only a whole
    // copy gets the target's name: a cancel or a kill leaves no half file there.
    std::string tempName;
    int copy = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (copy < 0) {
        tempName = folder + "/." + QFileInfo(target).fileName().toStdString() + ".copy-XXXXXX";
        copy = ::mkostemp(tempName.data(), O_CLOEXEC);
    }
    if (copy < 0) {
        ::close(source);
        return 0;
    }
    std::vector<char> piece(kCopyPiece);
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(source, piece.data(), kCopyPiece);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(copy, piece.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            done += std::max<ssize_t>(w, 0);
        }
        if (!ok)
            break;
        PumpMessages();
        if (m_cancel) {
            ok = false;
            break;
        }
    }
    ::close(source);
    ok = ok && ::fchmod(copy, sourceStat.st_mode & 07777) == 0;
    // A link fails when the target exists, even if it appeared a moment ago.
    if (ok && tempName.empty())
        ok = ::linkat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(copy)).c_str(), AT_FDCWD, to.c_str(),
                      AT_SYMLINK_FOLLOW)
            == 0;
    else if (ok)
        ok = ::link(tempName.c_str(), to.c_str()) == 0;
    if (!tempName.empty())
        ::unlink(tempName.c_str());
    ::close(copy);
    return ok ? 1 : 0;
}

QString CCopyMediaDlg::GetText() const
{
    return m_text ? QString::fromStdString(m_pendingText) : QString();
}

QString CCopyMediaDlg::GetError() const
{
    return m_error ? m_error->text() : QString();
}
