/*
 * Finds the factor that applies to a widget and multiplies rectangles, lengths and fonts by it.
 * The factor lives in a dynamic property, so it reaches child widgets through the parent chain.
 */
#include "desk/controls/SkinScale.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kProperty = "tavelloSkinScale";

int Edge(int v, double factor)
{
    return static_cast<int>(std::lround(v * factor));
}

} // namespace

double CSkinScale::Of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kProperty);
        if (v.isValid())
            return v.toDouble();
        // The window itself has been asked by now; a factor beyond it does not count.
        if (w->isWindow())
            break;
    }
    return 1.0;
}

void CSkinScale::Set(QWidget* widget, double factor)
{
    if (widget)
        widget->setProperty(kProperty, factor);
}

QRect CSkinScale::Rect(const QRect& rect, double factor)
{
    if (factor == 1.0)
        return rect;
    const int left = Edge(rect.x(), factor), top = Edge(rect.y(), factor);
    // At 1.5, x 1 width 1 becomes 2 to 3 and x 2 width 1 becomes 3 to 5: they still touch.
    return {left, top, Edge(rect.x() + rect.width(), factor) - left, Edge(rect.y() + rect.height(), factor) - top};
}

int CSkinScale::Length(int length, double factor)
{
    return factor == 1.0 ? length : Edge(length, factor);
}

QFont CSkinScale::Font(const QFont& font, double factor)
{
    if (factor == 1.0)
        return font;
    QFont scaled(font);
    if (font.pixelSize() > 0)
        scaled.setPixelSize(std::max(1, Edge(font.pixelSize(), factor)));
    else if (font.pointSizeF() > 0)
        scaled.setPointSizeF(font.pointSizeF() * factor);
    return scaled;
}
