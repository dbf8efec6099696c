#pragma once
// Painting of the interface description's decorative items (BORDER, TEXT and
// BITMAP) under a window's controls, and the colour values of the description.
// UI thread only, from paint handlers; nothing here loads or scales a picture.
#include "desk/SkinTables.h"

#include <QColor>

#include <vector>

class CSkinBitmap;
class CSkinConfig;
class QFont;
class QPainter;
class QRect;

// A description colour (r | g<<8 | b<<16) as a Qt colour; -1 gives the fallback.
QColor SkinColour(int colour, const QColor& fallback = QColor());
// The description's form of a colour.
int SkinColourValue(const QColor& colour);

// Frames: outline of one pixel and fill, each left out when its colour is -1.
void PaintSkinBorders(QPainter& painter, const SkinBorder* borders, int count, int x, int y);
// Captions in the skin's fonts, FONT0 first, then each item's own when it
// names one of 0..6 (else the previous item's stays); a colour of -1 takes
// the default. With a width the text is centred at the top of its box; without,
// it starts at its point. The painter's font is restored afterwards.
void PaintSkinTexts(QPainter& painter, const CSkinConfig& skin, const SkinText* texts, int count,
                    int defaultColour, int x, int y);
// Pictures: option 1 tiles the whole window from its origin, other options draw at x, y.
void PaintSkinBitmaps(QPainter& painter, const SkinBitmapItem* bitmaps, int count,
                      const std::vector<CSkinBitmap>& pictures, const QRect& window);
