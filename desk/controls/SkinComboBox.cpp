/*
 * Keeps a list of media whose items hold the title as text and the media pointer as data;
 * selecting works on the text, reading back on the pointer.
 */
#include "desk/controls/SkinComboBox.h"

#include "app/Media.h"
#include "desk/controls/SkinPainting.h"

#include <QComboBox>

CSkinComboBox::CSkinComboBox()
{
    // The base version by name: the combo's palette changes only when SetColors below is called.
    CSkinWnd::SetColors(0xFFFFFF, 0, 0);
}

void CSkinComboBox::SetColors(int ct, int cb, int co)
{
    CSkinWnd::SetColors(ct, cb, co);
    QPalette p = GetCombo()->palette();
    const QColor text = SkinColour(ct, Qt::white), back = SkinColour(cb, Qt::black);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, back);
    p.setColor(QPalette::Base, back);
    GetCombo()->setPalette(p);
}

void CSkinComboBox::Reset()
{
    GetCombo()->clear();
}

QString CSkinComboBox::ItemText(CMedia* media)
{
    const QString title = QString::fromStdString(media->GetTitle());
    return media->IsPlaying() ? QStringLiteral("*") + title : title;
}

int CSkinComboBox::AddMedia(CMedia* media)
{
    return InsertMedia(media, GetCombo()->count());
}

int CSkinComboBox::InsertMedia(CMedia* media, int position)
{
    if (!media)
        return 0;
    // The pointer travels as void*, and GetSelectedMedia must read it back as that same type; the
    // item does not own the media.
    GetCombo()->insertItem(position, ItemText(media), QVariant::fromValue(static_cast<void*>(media)));
    return 1;
}

int CSkinComboBox::SelectMedia(CMedia* media)
{
    if (!media)
        return 0;
    // The search text carries the same "*" as a playing item, so a playing "Song" is looked for as
    // "*Song"; no match leaves the choice alone.
    const QString text = ItemText(media);
    for (int i = 0; i < GetCombo()->count(); ++i)
        if (GetCombo()->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
            GetCombo()->setCurrentIndex(i);
            return 1;
        }
    return 0;
}

CMedia* CSkinComboBox::GetSelectedMedia() const
{
    const int i = GetCombo()->currentIndex();
    return i < 0 ? nullptr : static_cast<CMedia*>(GetCombo()->itemData(i).value<void*>());
}

void CSkinComboBox::SetSingleMedia(CMedia* media)
{
    GetCombo()->clear();
    if (!media)
        return;
    GetCombo()->addItem(QString::fromStdString(media->GetTitle()), QVariant::fromValue(static_cast<void*>(media)));
    GetCombo()->setCurrentIndex(0);
}
