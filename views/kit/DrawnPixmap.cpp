/*
 * Prepares a transparent pixmap and lets the caller paint on it.
 */
#include "views/kit/DrawnPixmap.h"

#include <QPainter>

QPixmap DrawnPixmap(int size, qreal devicePixelRatio, const std::function<void(QPainter&)>& draw)
{
    // Rounded to the nearest device pixel: 22 at ratio 1.25 is 27.5 and gives 28.
    const int device = static_cast<int>(size * devicePixelRatio + 0.5);
    QPixmap pixmap(device, device);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return pixmap;
}
