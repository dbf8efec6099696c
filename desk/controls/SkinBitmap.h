#pragma once
// A picture of the interface description: a BMP file of a skin, or one of the
// desk's own drawings. It is made once per skin load (mask and scaling done
// then) and drawn as it stands in paint handlers. UI thread only.
#include <QPixmap>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QImage;
class QSize;
class QPainter;

class CSkinBitmap {
public:
    CSkinBitmap() = default;
    // An empty picture that draws with the transparency colour (r | g<<8 | b<<16, -1 = opaque).
    explicit CSkinBitmap(int transparency) : m_transparency(transparency) {}

    // The most a picture may measure on a side (no screen the desk shows is
    // larger) and the largest picture file read.
    static constexpr int kMaxSide = 8192;
    static constexpr std::size_t kMaxFileBytes = 64u << 20;

    // Loads a picture file; 1 when a picture was obtained. The path may use
    // backslashes as separators; a name not found as written is looked up again
    // without regard to case. A failed load leaves a picture that draws nothing.
    // Refused, with the reason in why: a file that is not regular, a picture
    // larger than kMaxSide, one that promises more pixels than its file holds,
    // and one whose decoded pixels would take more than maxBytes.
    int LoadFile(const std::string& path, std::int64_t maxBytes = std::int64_t(1) << 30, std::string* why = nullptr);
    // The memory its decoded pixels take (0 when null).
    std::int64_t Bytes() const;
    // Takes a drawn picture (a built-in one); its own alpha is kept.
    void SetImage(const QImage& image);

    bool IsNull() const { return !m_pixmap; }
    // Size in logical pixels (device pixel ratio taken out).
    int width() const;
    int height() const;
    int GetTransparency() const { return m_transparency; }
    bool IsFromFile() const { return m_fromFile; }
    // The picture; only for a picture that is not null.
    const QPixmap& GetPixmap() const { return *m_pixmap; }

    // Whole picture at (x, y).
    void Draw(QPainter& painter, int x, int y) const;
    // The w x h pixels from the picture's origin at (x, y): plain or transparent by the colour.
    void DrawSized(QPainter& painter, int x, int y, int w, int h) const;
    void DrawPlain(QPainter& painter, int x, int y, int w, int h) const;
    void DrawTransparent(QPainter& painter, int x, int y, int w, int h) const;
    // Tiles the area (right and bottom exclusive), counting the tiles from the
    // painter's origin, not from left and top.
    void Tile(QPainter& painter, int left, int top, int right, int bottom) const;
    void TileArea(QPainter& painter, int left, int top, int right, int bottom) const;

    // The file a skin names: backslashes become separators, and when the path is
    // not there as written each part is matched without regard to case. Empty when none.
    static std::string FindSkinFile(const std::string& path);
    // The picture's pixels of the transparency colour become transparent.
    static QImage MaskColour(const QImage& image, int transparency);

private:
    // Whether the file can hold the pixels it promises.
    static bool PixelsFitFile(const std::vector<char>& file, const QSize& size);

    // Shared between copies; none until a picture is obtained (a null QPixmap
    // cannot even be made before the application's windowing is up).
    std::shared_ptr<const QPixmap> m_pixmap;
    int m_transparency = -1;
    bool m_fromFile = false;
};
