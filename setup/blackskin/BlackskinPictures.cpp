#include "setup/blackskin/BlackskinPictures.h"

#include "desk/SkinTables.h"
#include "desk/pictures/BuiltInPictures.h"
#include "platform/win/AtomicFile.h"

#include <QBuffer>
#include <QPainter>

#include <cctype>

namespace {

// "BMPlayState" is written as "playstate.bmp", its on picture as "playstate_on.bmp".
std::string FileStem(const char* name)
{
    std::string stem(name + 2);
    for (char& c : stem)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return stem;
}

// The drawing laid on the colour its transparent parts show in a skin of files:
// the transparency colour, or, for an opaque picture, the desk's button face.
QImage Flatten(const QImage& drawn, int transparency)
{
    QImage flat(drawn.size(), QImage::Format_RGB888);
    flat.fill(transparency == -1 ? QColor::fromRgb(DeskColour::kButton)
                                 : QColor(transparency & 255, (transparency >> 8) & 255, (transparency >> 16) & 255));
    QPainter painter(&flat);
    painter.drawImage(0, 0, drawn);
    return flat;
}

} // namespace

std::vector<BlackskinPicture> BlackskinPictures()
{
    std::vector<BlackskinPicture> pictures;
    for (const SkinBitmapDef& def : kSkinBitmapDefs) {
        // Entries that share another entry's pictures or have none get no file of their own.
        if (def.source < 300)
            continue;
        const std::string stem = FileStem(def.name);
        pictures.push_back({stem + ".bmp", Flatten(BuiltInPicture(def.source), def.transparency)});
        if (def.kind == 2)
            pictures.push_back({stem + "_on.bmp", Flatten(BuiltInPicture(def.source + 1), def.transparency)});
    }
    return pictures;
}

bool WriteBlackskin(const std::filesystem::path& folder, const std::vector<BlackskinPicture>& pictures)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec))
        return false;
    for (const BlackskinPicture& picture : pictures) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (picture.image.isNull() || !picture.image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
            return false;
        const std::filesystem::path file = folder / picture.fileName;
        const std::string_view content(bytes.constData(), static_cast<size_t>(bytes.size()));
        if (AtomicFile::ReadAll(file) == content)
            continue;
        if (!AtomicFile::Replace(file, content, std::filesystem::perms(0644)))
            return false;
    }
    return true;
}
