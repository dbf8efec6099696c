/*
 * Builds a fixed row of twelve buttons and turns their presses into key commands for the frame.
 * Create makes the bar window and then the buttons, each with its index as its id. OnControlNotify
 * adds that id to the first command number and emits the result with the press or release code.
 * Labels come from the application's pitch-key settings, so RefreshLabels has to run after those
 * change.
 */
#include "desk/bars/KeyBar.h"

#include "app/DeckoraApp.h"
#include "desk/controls/BarButton.h"
#include "res/StringTable.h"

namespace {

// The two sides share four pitch values through id % 4: id 5 shows pbKey[1] over "F6", just as id
// 1 shows it over "F2". Without an application the default settings supply the numbers.
QString ButtonLabel(int id)
{
    if (id < 8) {
        const CDeckoraApp* app = CDeckoraApp::Get();
        const int value = app ? app->m_settings.pbKey[id % 4] : CAppSettings().pbKey[id % 4];
        return QStringLiteral("%1%\nF%2").arg(value).arg(id + 1);
    }
    return QStringLiteral("%1\nF%2").arg(id % 2 == 0 ? QStringLiteral("Cue") : QStringLiteral("Play")).arg(id + 1);
}

} // namespace

CKeyBar::CKeyBar(QWidget* parent)
    : CSkinBar(parent)
{
    m_width = 380;
    m_height = 40;
    m_backColor = 192 | 192 << 8 | 192 << 16;
    m_textColor = 0;
}

int CKeyBar::Create(QWidget* frame)
{
    if (!CreateBar(frame, IDD, QString::fromStdString(LoadStringResource(IDS_BAR_KEYS))))
        return 0;
    return CreateButtons();
}

int CKeyBar::CreateButtons()
{
    // With a width of 380 each button gets (380 - 10) / 12 = 30 pixels. The 10 set aside covers
    // the left margin and the two 4-pixel gaps before ids 4 and 8, so the row ends at 1 + 360 + 8
    // = 369.
    const int a = (m_width - 10) / kButtons;
    QRect r(1, 2, a, m_height - 4);
    for (int i = 0; i < kButtons; ++i) {
        if (i == 4 || i == 8)
            r.translate(4, 0);
        auto* button = new CBarButton;
        button->SetOptions(1);
        button->SetColors(m_textColor, m_backColor, 0);
        if (!button->Create(kSkinChildVisible, r, GetPanel(), i)) {
            delete button;
            return 0;
        }
        button->SetCaption(ButtonLabel(i));
        m_buttons[i] = button;
        r.translate(a, 0);
    }
    return 1;
}

CBarButton* CKeyBar::GetButton(int id) const
{
    return id >= 0 && id < kButtons ? m_buttons[id] : nullptr;
}

void CKeyBar::RefreshLabels()
{
    for (int i = 0; i < 8; ++i)
        if (m_buttons[i]) {
            m_buttons[i]->SetCaption(ButtonLabel(i));
            m_buttons[i]->update();
        }
}

void CKeyBar::OnControlNotify(unsigned message, int id, int code)
{
    if (message != SKN_BUTTON || id < 0 || id >= kButtons)
        return;
    emit keyCommand(kFirstKeyCommand + id, code);
    DeselectStrip(0);
}

void CKeyBar::DeselectStrip(int)
{
    DeselectMixerStrip();
}

QString CKeyBar::BarToolTipText(int controlId) const
{
    if (controlId < 0 || controlId >= kButtons)
        return {};
    if (controlId < 4)
        return QStringLiteral("up or down the pitch for channel A");
    if (controlId < 8)
        return QStringLiteral("up or down the pitch for channel B");
    static const char* const kTips[] = {"Cue channel A", "Play channel A", "Cue channel B", "Play channel B"};
    return QString::fromLatin1(kTips[controlId - 8]);
}
