/*
 * Draws and runs the confirmation dialog for the folder to uninstall. The read-only line edit is
 * the only store of the folder: SetFolder fills it before exec(), Browse may replace it, and
 * GetFolder reads it afterwards. The dialog does not check whether the folder is an installation.
 */
#include "setup/uninstaller/UninstallDirDlg.h"

#include "setup/common/SetupPalette.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

// The dialog's icon: a platter with the side A accent, drawn at 32 px.
QPixmap DialogIcon(qreal ratio)
{
    // At a ratio of 2 the pixmap has 64 by 64 pixels, while the drawing below keeps using
    // coordinates from 0 to 32.
    QPixmap pixmap(QSize(32, 32) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined content, so it must be cleared before the round shape is painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(SetupPalette::TextDisabled, 1));
    p.setBrush(SetupPalette::Well);
    p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    p.setPen(QPen(SetupPalette::SideA, 2.5, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock: the arc
    // starts at 50 degrees and spans 110, ending at 160.
    p.drawArc(QRectF(4, 4, 24, 24), 50 * 16, 110 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(SetupPalette::Cap);
    p.drawEllipse(QPointF(16, 16), 5.5, 5.5);
    p.setBrush(SetupPalette::Text);
    p.drawEllipse(QPointF(16, 16), 1.5, 1.5);
    return pixmap;
}

}

CUninstallDirDlg::CUninstallDirDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("tavelloremove");
    m_chooseFolder = [this](const QString& current) {
        return QFileDialog::getExistingDirectory(this, QString(), current);
    };

    auto* icon = new QLabel;
    icon->setPixmap(DialogIcon(devicePixelRatioF()));
    icon->setAlignment(Qt::AlignTop);
    m_folder = new QLineEdit;
    // The text can change only through SetFolder or Browse, not by typing.
    m_folder->setReadOnly(true);
    m_folder->setMinimumWidth(360);
    auto* browse = new QPushButton("Browse");
    m_uninstall = new QPushButton("Uninstall");
    m_cancel = new QPushButton("Cancel");
    m_uninstall->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(12);
    // The icon spans the label row and the folder row; the buttons below take all three columns.
    grid->addWidget(icon, 0, 0, 2, 1);
    grid->addWidget(new QLabel("Tavello Directory:"), 0, 1, 1, 2);
    grid->addWidget(m_folder, 1, 1);
    grid->addWidget(browse, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_uninstall);
    buttons->addWidget(m_cancel);
    grid->addLayout(buttons, 2, 0, 1, 3);

    connect(browse, &QPushButton::clicked, this, &CUninstallDirDlg::OnBrowse);
    connect(m_uninstall, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CUninstallDirDlg::SetFolder(const std::string& folder)
{
    m_folder->setText(QString::fromStdString(folder));
}

std::string CUninstallDirDlg::GetFolder() const
{
    return m_folder->text().toStdString();
}

void CUninstallDirDlg::OnBrowse()
{
    QString chosen = m_chooseFolder(m_folder->text());
    if (chosen.isEmpty())
        return;
    // "/opt/tavello" becomes "/opt/tavello/", while "/" already ends in a slash and stays as it
    // is.
    if (!chosen.endsWith('/'))
        chosen += '/';
    m_folder->setText(chosen);
}
