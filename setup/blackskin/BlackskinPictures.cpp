#include "setup/blackskin/BlackskinPictures.h"

#include "platform/win/AtomicFile.h"

#include <QBuffer>

std::vector<BlackskinPicture> BlackskinPictures()
{
    // The desk's picture module (one drawing per built-in resource id) hands its
    // pictures over here, each under its file name in the skin. Until the desk
    // draws its own pictures there is nothing to write and the folder ships empty.
    return {};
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
