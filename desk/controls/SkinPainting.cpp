/*
 * Converts the packed colours of the description tables and draws three kinds of table rows with
 * the caller's painter: frames, captions and pictures. Borders and texts are shifted by the given
 * x and y, pictures by the window's origin. Rows are drawn in table order, so a later one covers
 * an earlier one.
 */
#include "desk/controls/SkinPainting.h"

#include "desk/SkinConfig.h"
#include "desk/controls/SkinBitmap.h"

#include <QPainter>

QColor SkinColour(int colour, const QColor& fallback)
{
    if (colour == -1)
        return fallback;
    return QColor(colour & 255, (colour >> 8) & 255, (colour >> 16) & 255);
}

int SkinColourValue(const QColor& colour)
{
    // Alpha is dropped; red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
    return colour.red() | colour.green() << 8 | colour.blue() << 16;
}

void PaintSkinBorders(QPainter& painter, const SkinBorder* borders, int count, int x, int y)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < count; ++i) {
        const SkinBorder& b = borders[i];
        if (b.w <= 0 || b.h <= 0)
            continue;
        const QRect box(x + b.x, y + b.y, b.w, b.h);
        if (b.fill != -1)
            painter.fillRect(box, SkinColour(b.fill));
        if (b.outline != -1) {
            painter.setPen(QPen(SkinColour(b.outline), 1));
            painter.setBrush(Qt::NoBrush);
            // A one-pixel pen draws one pixel beyond the rectangle's size, hence the shrinking: a
            // box 10 wide at 0 covers columns 0 to 9.
            painter.drawRect(box.adjusted(0, 0, -1, -1));
        }
    }
    painter.restore();
}

void PaintSkinTexts(QPainter& painter, const CSkinConfig& skin, const SkinText* texts, int count,
                    int defaultColour, int x, int y)
{
    painter.save();
    if (const QFont* font0 = skin.GetSkinFont(0, nullptr, 0))
        painter.setFont(*font0);
    for (int i = 0; i < count; ++i) {
        const SkinText& t = texts[i];
        // The font is chosen before the empty-text test, so a row without text can still set the
        // font for the rows after it.
        if (t.font >= 0 && t.font <= 6)
            if (const QFont* font = skin.GetSkinFont(t.font, nullptr, t.font))
                painter.setFont(*font);
        if (!t.text || !*t.text)
            continue;
        painter.setPen(SkinColour(t.color == -1 ? defaultColour : t.color));
        const QString text = QString::fromLatin1(t.text);
        if (t.w != 0)
            painter.drawText(QRect(x + t.x, y + t.y, t.w, t.h), Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, text);
        else
            painter.drawText(QRect(x + t.x, y + t.y, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    }
    painter.restore();
}

void PaintSkinBitmaps(QPainter& painter, const SkinBitmapItem* bitmaps, int count,
                      const std::vector<CSkinBitmap>& pictures, const QRect& window)
{
    // Row i belongs to picture i, so a null picture must keep its place in the vector.
    for (int i = 0; i < count && i < static_cast<int>(pictures.size()); ++i) {
        const CSkinBitmap& picture = pictures[i];
        if (picture.IsNull())
            continue;
        if (bitmaps[i].option == 1)
            picture.Tile(painter, window.left(), window.top(), window.right() + 1, window.bottom() + 1);
        else
            picture.Draw(painter, window.left() + bitmaps[i].x, window.top() + bitmaps[i].y);
    }
}
