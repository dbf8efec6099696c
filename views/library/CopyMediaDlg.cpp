/*
 * Shows the progress of a copy and does the copying in pieces on the calling thread. Messages are
 * pumped between the pieces, so the window repaints and a Cancel gets through. The cancel flag is
 * shared: CopyFileNoReplace looks at it but leaves it set, and CheckCancel hands it to the caller
 * and clears it.
 */
#include "views/library/CopyMediaDlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <vector>

namespace {

// 1 MiB; a larger piece would make the window answer Cancel more slowly.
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
    // The comparison avoids setting a text that is already shown.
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

// Pumps first so that a click still in the queue counts; clearing the flag makes one press answer
// one call.
int CCopyMediaDlg::CheckCancel()
{
    PumpMessages();
    const int cancel = m_cancel;
    m_cancel = 0;
    return cancel;
}

int CCopyMediaDlg::CopyFileNoReplace(const std::string& from, const std::string& to)
{
    QFile source(QString::fromStdString(from));
    if (!source.open(QIODevice::ReadOnly))
        return 0;
    const QString target = QString::fromStdString(to);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile copy(target);
    // NewOnly: the copy fails when the file exists, even if it appeared a moment ago.
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return 0;
    std::vector<char> piece(kCopyPiece);
    bool ok = true;
    for (;;) {
        const qint64 n = source.read(piece.data(), kCopyPiece);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // A short write, as on a full disk, fails the copy.
        if (copy.write(piece.data(), n) != n) {
            ok = false;
            break;
        }
        PumpMessages();
        if (m_cancel) {
            ok = false;
            break;
        }
    }
    copy.setPermissions(source.permissions());
    // Buffered bytes may fail to reach the file only now, so success waits for the flush.
    if (ok && copy.flush()) {
        copy.close();
        return 1;
    }
    copy.close();
    // An existing file was refused at the opening, so what is removed here is the partial file
    // this call created.
    copy.remove();
    return 0;
}

QString CCopyMediaDlg::GetText() const
{
    // Gives the latest text set, even before a pump has shown it.
    return m_text ? QString::fromStdString(m_pendingText) : QString();
}

QString CCopyMediaDlg::GetError() const
{
    return m_error ? m_error->text() : QString();
}
