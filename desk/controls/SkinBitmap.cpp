#include "desk/controls/SkinBitmap.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QRgb ColourToRgb(int colour)
{
    return qRgb(colour & 255, (colour >> 8) & 255, (colour >> 16) & 255);
}

// The entry of a folder whose name matches without regard to case, or empty.
QString MatchEntry(const QString& folder, const QString& name)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}

} // namespace

std::string CSkinBitmap::FindSkinFile(const std::string& path)
{
    QString unix = QString::fromStdString(path);
    unix.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (unix.isEmpty())
        return {};
    if (QFileInfo(unix).isFile())
        return unix.toStdString();
    // Walk the parts, taking each as written when it is there, else by a caseless match.
    const bool absolute = unix.startsWith(QLatin1Char('/'));
    const QStringList parts = unix.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString next = current.isEmpty() ? part : (current.endsWith(QLatin1Char('/')) ? current + part : current + QLatin1Char('/') + part);
        if (!QFileInfo::exists(next) && part != QLatin1String(".") && part != QLatin1String("..")) {
            const QString match = MatchEntry(current, part);
            if (match.isEmpty())
                return {};
            next = current.isEmpty() ? match : (current.endsWith(QLatin1Char('/')) ? current + match : current + QLatin1Char('/') + match);
        }
        current = next;
    }
    return QFileInfo(current).isFile() ? current.toStdString() : std::string();
}

QImage CSkinBitmap::MaskColour(const QImage& image, int transparency)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    if (transparency == -1)
        return out;
    const QRgb key = ColourToRgb(transparency) & 0xFFFFFF;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
    }
    return out;
}

int CSkinBitmap::LoadFile(const std::string& path)
{
    m_pixmap.reset();
    m_fromFile = true;
    const std::string found = FindSkinFile(path);
    if (found.empty())
        return 0;
    QImageReader reader(QString::fromStdString(found));
    const QImage image = reader.read();
    if (image.isNull())
        return 0;
    m_pixmap = std::make_shared<const QPixmap>(QPixmap::fromImage(MaskColour(image, m_transparency)));
    return 1;
}

void CSkinBitmap::SetImage(const QImage& image)
{
    m_fromFile = false;
    if (image.isNull())
        m_pixmap.reset();
    else
        m_pixmap = std::make_shared<const QPixmap>(QPixmap::fromImage(image));
}

int CSkinBitmap::width() const
{
    return m_pixmap ? static_cast<int>(std::lround(m_pixmap->width() / m_pixmap->devicePixelRatio())) : 0;
}

int CSkinBitmap::height() const
{
    return m_pixmap ? static_cast<int>(std::lround(m_pixmap->height() / m_pixmap->devicePixelRatio())) : 0;
}

void CSkinBitmap::Draw(QPainter& painter, int x, int y) const
{
    DrawSized(painter, x, y, width(), height());
}

void CSkinBitmap::DrawSized(QPainter& painter, int x, int y, int w, int h) const
{
    if (m_transparency == -1)
        DrawPlain(painter, x, y, w, h);
    else
        DrawTransparent(painter, x, y, w, h);
}

void CSkinBitmap::DrawPlain(QPainter& painter, int x, int y, int w, int h) const
{
    if (!m_pixmap)
        return;
    w = std::min(w, width());
    h = std::min(h, height());
    if (w <= 0 || h <= 0)
        return;
    const qreal dpr = m_pixmap->devicePixelRatio();
    painter.drawPixmap(QRectF(x, y, w, h), *m_pixmap, QRectF(0, 0, w * dpr, h * dpr));
}

void CSkinBitmap::DrawTransparent(QPainter& painter, int x, int y, int w, int h) const
{
    // The mask was made when the picture was loaded: its keyed pixels are transparent.
    DrawPlain(painter, x, y, w, h);
}

void CSkinBitmap::Tile(QPainter& painter, int left, int top, int right, int bottom) const
{
    TileArea(painter, left, top, right, bottom);
}

void CSkinBitmap::TileArea(QPainter& painter, int left, int top, int right, int bottom) const
{
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0)
        return;
    const int columns = (right - left) / w + 1;
    const int rows = (bottom - top) / h + 1;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            DrawSized(painter, i * w, j * h, w, h);
}
