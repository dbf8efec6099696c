#pragma once
// UI thread only.
#include <QPixmap>

#include <functional>

class QPainter;

// A transparent square picture of size logical pixels for the device pixel
// ratio, antialiased, drawn in logical coordinates by draw.
QPixmap DrawnPixmap(int size, qreal devicePixelRatio, const std::function<void(QPainter&)>& draw);
