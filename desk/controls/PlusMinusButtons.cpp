/*
 * Builds two step buttons inside one control, with steps of -1 and +1. Create lays out the halves,
 * gives each button pictures or a text sign, creates it as a child and then redirects its reports
 * to the pair's owner under the pair's id.
 */
#include "desk/controls/PlusMinusButtons.h"

#include "app/DeckoraApp.h"
#include "desk/SkinConfig.h"

CPlusMinusButtons::CPlusMinusButtons(int periodMs, const CSkinConfig* skin)
    : m_skin(skin), m_minus(-1, periodMs), m_plus(1, periodMs)
{
}

int CPlusMinusButtons::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    if (!CreateWindow(style, rect, parent, id))
        return 0;
    const int w = rect.width(), h = rect.height();
    // Option bit 0 stacks the two halves, otherwise they stand side by side.
    const QRect first = m_options & 1 ? QRect(0, 0, w, h / 2) : QRect(0, 0, w / 2, h);
    // The second half takes the odd pixel: a height of 25 splits into 12 and 13.
    const QRect second = m_options & 1 ? QRect(0, h / 2, w, h - h / 2) : QRect(w / 2, 0, w - w / 2, h);

    const CSkinConfig* skin = m_skin;
    if (!skin)
        if (CDeckoraApp* app = CDeckoraApp::Get())
            skin = &app->GetSkin();
    const bool track = m_options & 0x10;
    const int pictures[2] = {track ? BM_TRKDN : BM_PITCHPLUS, track ? BM_TRKUP : BM_PITCHMINUS};
    CStepButton* buttons[2] = {&m_minus, &m_plus};
    for (int i = 0; i < 2; ++i) {
        const SkinBitmapDef* def = skin ? &skin->GetBitmapDef(pictures[i]) : nullptr;
        // Pictures need both a source in the skin's definition and a loaded off picture; otherwise
        // the button falls back to a text sign.
        if (def && def->source != -1 && skin->GetBitmapOff(pictures[i])) {
            buttons[i]->SetBitmaps(skin->GetBitmapOff(pictures[i]), skin->GetBitmapOn(pictures[i]), def->width, def->height);
        } else {
            buttons[i]->SetCaption(QString::fromLatin1(i == 0 ? "-" : "+"));
            buttons[i]->SetFont(m_hasFont ? &m_font : nullptr);
        }
        if (!buttons[i]->Create(kSkinChildVisible, i == 0 ? first : second, this, i))
            return 0;
        buttons[i]->SetNotify(id, Owner());
        buttons[i]->SetColors(m_textColor, m_backColor, m_otherColor);
    }
    return 1;
}
