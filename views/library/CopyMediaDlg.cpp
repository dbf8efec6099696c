#include "views/library/CopyMediaDlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace {

constexpr qint64 kCopyPiece = 1 << 20;

} // namespace

CCopyMediaDlg::CCopyMediaDlg(const std::string& caption)
    : QDialog(nullptr), m_caption(caption)
{
}

CCopyMediaDlg::~CCopyMediaDlg()
{
    DestroyWindow();
}

int CCopyMediaDlg::Create(QWidget* parent)
{
    QWidget* top = parent ? parent->window() : nullptr;
    m_owner = top;
    if (top && top->isEnabled()) {
        top->setEnabled(false);
        m_ownerDisabled = true;
    }
    if (top)
        setParent(top, Qt::Dialog);
    setObjectName(QString::number(IDD));
    setWindowTitle(m_caption.empty() ? tr("Copy Media") : QString::fromStdString(m_caption));
    setModal(false);

    m_text = new QLineEdit(this);
    m_text->setObjectName(QString::number(IDC_TEXT));
    m_text->setReadOnly(true);
    m_text->setMinimumWidth(m_text->fontMetrics().averageCharWidth() * 60);
    m_error = new QLabel(this);
    m_error->setObjectName(QString::number(IDC_ERROR));
    m_error->setWordWrap(true);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setDefault(true);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_cancel = 1; });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_error);
    layout->addWidget(m_cancelButton, 0, Qt::AlignHCenter);
    setCursor(Qt::WaitCursor);
    show();
    m_created = true;
    return 1;
}

void CCopyMediaDlg::SetText(const std::string& text)
{
    if (m_text)
        m_text->setText(QString::fromStdString(text));
}

void CCopyMediaDlg::SetError(const std::string& text)
{
    if (m_error)
        m_error->setText(QString::fromStdString(text));
}

void CCopyMediaDlg::PumpMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int CCopyMediaDlg::CheckCancel()
{
    PumpMessages();
    const int cancel = m_cancel;
    m_cancel = 0;
    return cancel;
}

void CCopyMediaDlg::DestroyWindow()
{
    if (!m_created)
        return;
    m_created = false;
    unsetCursor();
    if (m_ownerDisabled && m_owner)
        m_owner->setEnabled(true);
    m_ownerDisabled = false;
    hide();
    setParent(nullptr);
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
    if (ok && copy.flush()) {
        copy.close();
        return 1;
    }
    copy.close();
    copy.remove();
    return 0;
}

QString CCopyMediaDlg::GetText() const
{
    return m_text ? m_text->text() : QString();
}

QString CCopyMediaDlg::GetError() const
{
    return m_error ? m_error->text() : QString();
}

void CCopyMediaDlg::reject()
{
    m_cancel = 1; // the work decides when the window goes
}

void CCopyMediaDlg::closeEvent(QCloseEvent* event)
{
    m_cancel = 1;
    event->ignore();
}
