/*
 * Builds the licence dialog and loads its text from the setup folder. The file is read up to a
 * fixed limit, tried as UTF-8 and otherwise converted from Windows-1252, so the text box gets
 * valid UTF-8 either way. The two buttons end the dialog with their own result codes, which the
 * caller reads from exec().
 */
#include "setup/installer/LicensePage.h"

#include "platform/afx/TextCodec.h"
#include "setup/common/SetupLists.h"
#include "setup/installer/InstallerPicture.h"
#include "setup/installer/InstallerTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <fstream>

namespace {

// The bytes of a UTF-8 character that the read limit cut short, 0 when none.
size_t CutCharacterBytes(std::string_view bytes)
{
    // Walks back over at most three continuation bytes (10xxxxxx), the most a UTF-8 character can
    // have after its lead byte.
    size_t continuation = 0;
    while (continuation < 3 && continuation < bytes.size() &&
           (static_cast<unsigned char>(bytes[bytes.size() - 1 - continuation]) & 0xC0) == 0x80)
        ++continuation;
    // No lead byte is left to look at, also for empty input; the index below would wrap around.
    if (continuation == bytes.size())
        return 0;
    const auto lead = static_cast<unsigned char>(bytes[bytes.size() - 1 - continuation]);
    // A tail of E2 82 has one continuation byte and a lead announcing 3, so 2 bytes are cut off; a
    // full E2 82 AC gives 0.
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length > continuation + 1 ? continuation + 1 : 0;
}

}

LicensePage::LicensePage(const std::filesystem::path& setupFolder, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(InstallerTexts::Caption);
    auto* body = new QVBoxLayout;
    body->addWidget(new QLabel(InstallerTexts::LicenseIntro));
    m_text = new QPlainTextEdit;
    m_text->setReadOnly(true);
    m_text->setPlainText(QString::fromStdString(ReadLicenseText(setupFolder / SetupLists::License)));
    // Licence files are cut into lines of about 78 characters: show them whole.
    m_text->setMinimumSize(m_text->fontMetrics().averageCharWidth() * 84, 260);
    body->addWidget(m_text, 1);
    body->addWidget(new QLabel(InstallerTexts::LicenseQuestion));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_accept = new QPushButton(InstallerTexts::Accept);
    m_noAccept = new QPushButton(InstallerTexts::NoAccept);
    m_accept->setDefault(true);
    buttons->addWidget(m_accept);
    buttons->addWidget(m_noAccept);
    body->addLayout(buttons);

    auto* page = new QHBoxLayout(this);
    page->addWidget(new InstallerPicture);
    page->addLayout(body, 1);

    // These codes bypass accept() and reject(); -1 differs from QDialog::Rejected, which is 0.
    connect(m_accept, &QPushButton::clicked, this, [this] { done(1); });
    connect(m_noAccept, &QPushButton::clicked, this, [this] { done(-1); });
}

std::string LicensePage::ReadLicenseText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    std::string bytes(SetupLists::LicenseLimit, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A short file ends the read early, so gcount() tells how much of the zero-filled buffer is
    // real text.
    bytes.resize(static_cast<size_t>(in.gcount()));
    std::string_view utf8 = bytes;
    // Only a full buffer can have been cut by the limit. A shorter file with a broken end keeps it
    // and fails the UTF-8 check.
    if (bytes.size() == SetupLists::LicenseLimit)
        utf8.remove_suffix(CutCharacterBytes(bytes));
    if (TextCodec::IsValidUtf8(utf8))
        return std::string(utf8);
    // Converts all the bytes read, not the shortened view: in a single-byte encoding no character
    // can be cut.
    return TextCodec::Windows1252ToUtf8(bytes);
}

QString LicensePage::LicenseText() const
{
    return m_text->toPlainText();
}
