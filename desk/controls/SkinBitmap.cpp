/*
 * Finds a skin picture on disk whatever the case and slashes of its written path, loads it under
 * limits and draws it whole, cut or tiled. LoadFile goes from FindSkinFile through a capped read
 * and a check of the measured size to the decoding. MaskColour then makes the keyed pixels
 * transparent, so the transparency has to be set before loading. The finished pixmap is shared and
 * constant. Widths and heights are given in logical units, while Bytes counts real pixels.
 */
#include "desk/controls/SkinBitmap.h"

#include "platform/win/RegularFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QRgb ColourToRgb(int colour)
{
    // The red part sits in the lowest byte: 0x0080FF gives red 255, green 128, blue 0.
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
        // The dot parts are not in the folder listing, so they are taken as written.
        if (!QFileInfo::exists(next) && part != QLatin1String(".") && part != QLatin1String("..")) {
            // Skins/KNOB.BMP finds skins/knob.bmp one part at a time, each search using the folder
            // name already corrected.
            const QString match = MatchEntry(current, part);
            if (match.isEmpty())
                return {};
            next = current.isEmpty() ? match : (current.endsWith(QLatin1Char('/')) ? current + match : current + QLatin1Char('/') + match);
        }
        current = next;
    }
    // The walk may end at a folder, which does not count as found.
    return QFileInfo(current).isFile() ? current.toStdString() : std::string();
}

QImage CSkinBitmap::MaskColour(const QImage& image, int transparency)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    if (transparency == -1)
        return out;
    // Alpha is masked off on both sides, so a pixel matches by its colour alone and becomes wholly
    // transparent.
    const QRgb key = ColourToRgb(transparency) & 0xFFFFFF;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
    }
    return out;
}

int CSkinBitmap::LoadFile(const std::string& path, std::int64_t maxBytes, std::string* why)
{
    // Dropped first, so a failed load leaves no picture from an earlier one.
    m_pixmap.reset();
    m_fromFile = true;
    const auto refuse = [&](const std::string& reason) {
        if (why)
            *why = reason;
        return 0;
    };
    const std::string found = FindSkinFile(path);
    if (found.empty()) {
        // Something other than a file under the name (a pipe, a folder) says so.
        std::string written = path, problem;
        std::replace(written.begin(), written.end(), '\\', '/');
        if (QFileInfo::exists(QString::fromStdString(written)) && !RegularFile::Check(written, &problem))
            return refuse(problem);
        // A plain missing file returns without touching why, unlike the refusals.
        return 0;
    }
    std::vector<char> bytes;
    std::string problem;
    if (!RegularFile::Read(found, kMaxFileBytes, bytes, &problem))
        return refuse(problem);
    // Measure before decoding: a few bytes can promise gigabytes of pixels.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // The byte array wraps the vector without copying, so bytes must live until the decoding is
    // done.
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid()) {
        const std::string measure = std::to_string(size.width()) + " x " + std::to_string(size.height());
        if (size.width() > kMaxSide || size.height() > kMaxSide)
            return refuse("the picture " + found + " measures " + measure + " pixels, more than the desk shows");
        // Four bytes a pixel, widened to 64 bits before multiplying: 4000 x 3000 needs 48000000
        // bytes, reported as 45 MB.
        const std::int64_t needed = std::int64_t(size.width()) * size.height() * 4;
        if (needed > maxBytes)
            return refuse("the picture " + found + " (" + measure + " pixels) would take "
                          + std::to_string(needed >> 20) + " MB, more than the skin's pictures have left");
        if (!PixelsFitFile(bytes, size))
            return refuse("the picture " + found + " promises " + measure + " pixels, more than its "
                          + std::to_string(bytes.size()) + " bytes hold");
    }
    // Qt takes this limit in whole megabytes and reads 0 as no limit, so one is added: a budget of
    // 512 KB shifts to 0 and becomes 1. It also holds when the reader could not tell the size
    // beforehand.
    reader.setAllocationLimit(static_cast<int>(std::min<std::int64_t>(maxBytes >> 20, 1 << 20)) + 1);
    const QImage image = reader.read();
    if (image.isNull())
        return refuse("the picture " + found + " cannot be read: " + reader.errorString().toStdString());
    m_pixmap = std::make_shared<const QPixmap>(QPixmap::fromImage(MaskColour(image, m_transparency)));
    return 1;
}

std::int64_t CSkinBitmap::Bytes() const
{
    return m_pixmap ? std::int64_t(m_pixmap->width()) * m_pixmap->height() * 4 : 0;
}

bool CSkinBitmap::PixelsFitFile(const std::vector<char>& file, const QSize& size)
{
    // An uncompressed BMP (BI_RGB, BI_BITFIELDS) carries every row in full; a
    // compressed one or another format is held to the memory budget alone.
    const auto u8 = [&](std::size_t at) { return static_cast<unsigned char>(file[at]); };
    const auto u16 = [&](std::size_t at) { return unsigned(u8(at)) | unsigned(u8(at + 1)) << 8; };
    const auto u32 = [&](std::size_t at) { return std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16; };
    // The compression field at offset 30 ends at byte 33, so 34 bytes must be there before the
    // header is read.
    if (file.size() < 34 || file[0] != 'B' || file[1] != 'M' || u32(14) < 40)
        return true;
    const unsigned bits = u16(28);
    const std::uint32_t compression = u32(30);
    if (compression != 0 && compression != 3)
        return true;
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4 =
    // 16 bytes.
    const std::uint64_t row = (std::uint64_t(size.width()) * bits + 31) / 32 * 4;
    const std::uint64_t offset = u32(10);
    return offset + row * std::uint64_t(size.height()) <= file.size();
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
    // A pixmap 200 pixels wide at a device pixel ratio of 2 counts as 100.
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
    // A larger size does not stretch the picture; a smaller one cuts it at the right and bottom.
    w = std::min(w, width());
    h = std::min(h, height());
    if (w <= 0 || h <= 0)
        return;
    const qreal dpr = m_pixmap->devicePixelRatio();
    // The target is in logical units and the source in the pixmap's real pixels, hence the ratio.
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
    // Also catches an empty bitmap, whose width is 0, before the divisions and the dereference.
    if (w <= 0 || h <= 0)
        return;
    // The extra tile covers a remainder: 100 over 30 gives 3 + 1 = 4 columns.
    const int columns = (right - left) / w + 1;
    const int rows = (bottom - top) / h + 1;
    // One call however small the tile: the paint engine repeats it.
    painter.drawTiledPixmap(QRectF(0, 0, qreal(columns) * w, qreal(rows) * h), *m_pixmap);
}
