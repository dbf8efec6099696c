#include "views/sheets/SongRecord.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr int kTextField = 256;

// The longest start of the text that fits the field without cutting a character in two.
void PutText(char* field, const std::string& text)
{
    size_t length = std::min<size_t>(text.size(), kTextField);
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length; // text[length] continues a character that starts before the cut
    std::memcpy(field, text.data(), length);
}

template <typename T>
void Put(char* at, T value)
{
    qToLittleEndian(value, at);
}

} // namespace

QByteArray MakeSongRecord(const SongRecordValues& v)
{
    QByteArray record(kSongRecordSize, '\0');
    char* p = record.data();
    PutText(p, v.title);
    PutText(p + 256, v.path);
    Put<qint32>(p + 512, v.startMs);
    Put<float>(p + 516, v.tempo);
    Put<qint32>(p + 520, v.beatsPerPart);
    Put<qint32>(p + 524, v.parts);
    Put<double>(p + 528, v.pitch);
    Put<qint32>(p + 536, v.saveParts);
    return record;
}
