/*
 * Moves numbers, texts and object graphs between memory and a byte stream through one buffer, in a
 * direction fixed at construction. When storing, bytes gather in the buffer until it overflows or
 * is flushed; when loading, it is refilled from the stream. Classes and objects share one
 * numbering by first appearance, kept in m_storeMap by the writer and rebuilt in m_loadMap by the
 * reader, so both sides must add entries at the same points. An object's fields pass through its
 * own Serialize, which calls back into the archive.
 */
#include "platform/afx/Archive.h"

#include "platform/afx/TextCodec.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint16_t kNullTag = 0x0000;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
// Announces a 32-bit tag. Index 0x7FFF cannot use the short form: plain it would equal this value,
// and with the class bit it would equal kNewClassTag.
constexpr uint16_t kBigIndexTag = 0x7FFF;
constexpr uint32_t kBigClassTag = 0x80000000u;
// Keeps every index clear of bit 31, which marks a class in the 32-bit form.
constexpr uint32_t kMaxMapCount = 0x3FFFFFFEu;
// Longest class name a stored class tag may carry.
constexpr uint16_t kMaxClassName = 64;
// Texts are read in pieces so a damaged length cannot demand a huge allocation.
constexpr size_t kTextChunk = 64 * 1024;
}

// The stream is borrowed and must outlive the archive unless Close or Abort lets go of it first,
// since the destructor may still write to it.
Archive::Archive(ByteStream& stream, Mode mode, size_t bufferSize)
    : m_stream(&stream), m_mode(mode), m_buffer(std::max<size_t>(bufferSize, 64))
{
    if (m_mode == Loading)
        m_loadMap.push_back({}); // index 0: the null object
}

Archive::~Archive()
{
    try {
        Close();
    } catch (...) {
        // A destructor must not throw; Close reports errors to callers that want them.
    }
}

std::string Archive::GetFileName() const
{
    return m_stream ? m_stream->GetName() : std::string();
}

void Archive::Throw(ArchiveException::Cause cause) const
{
    // After Close or Abort the file name in the exception is empty, because the stream is gone.
    throw ArchiveException(cause, GetFileName());
}

void Archive::CheckStoring() const
{
    if (!m_stream)
        Throw(ArchiveException::Generic);
    if (m_mode != Storing)
        Throw(ArchiveException::ReadOnly);
}

void Archive::CheckLoading() const
{
    if (!m_stream)
        Throw(ArchiveException::Generic);
    if (m_mode != Loading)
        Throw(ArchiveException::WriteOnly);
}

void Archive::FlushBuffer()
{
    if (m_mode == Storing && m_pos) {
        const size_t n = m_pos;
        // Emptied before the write, so that if the stream throws, a later Close from the
        // destructor does not send the same bytes again.
        m_pos = 0;
        m_stream->Write(m_buffer.data(), n);
    }
}

void Archive::Flush()
{
    if (!m_stream || m_mode != Storing)
        return;
    FlushBuffer();
    m_stream->Flush();
}

void Archive::Close()
{
    if (!m_stream)
        return;
    if (m_mode == Storing)
        Flush();
    m_stream = nullptr;
}

// Drops bytes still in the buffer; the destructor's Close then finds no stream and writes nothing.
// Bytes already handed to the stream are not recalled.
void Archive::Abort()
{
    m_stream = nullptr;
    m_pos = m_end = 0;
}

void Archive::Write(const void* data, size_t count)
{
    CheckStoring();
    const auto* in = static_cast<const uint8_t*>(data);
    // With 60 bytes held in a 64-byte buffer, a write of 10 flushes the 60 and is buffered; a
    // write of 100 goes straight to the stream after that flush, which keeps the order.
    if (count > m_buffer.size() - m_pos) {
        FlushBuffer();
        if (count >= m_buffer.size()) {
            m_stream->Write(in, count);
            return;
        }
    }
    std::memcpy(m_buffer.data() + m_pos, in, count);
    m_pos += count;
}

size_t Archive::Read(void* data, size_t count)
{
    CheckLoading();
    auto* out = static_cast<uint8_t*>(data);
    size_t done = std::min(count, m_end - m_pos);
    std::memcpy(out, m_buffer.data() + m_pos, done);
    m_pos += done;
    while (done < count) {
        const size_t left = count - done;
        // The buffer is used up by now, so a large remainder can bypass it without reordering
        // bytes. A short direct read counts as the end of the stream.
        if (left >= m_buffer.size()) {
            const size_t n = m_stream->Read(out + done, left);
            done += n;
            if (n < left)
                break;
            continue;
        }
        m_pos = 0;
        m_end = m_stream->Read(m_buffer.data(), m_buffer.size());
        // A partial refill is not the end: the loop asks again, and only zero bytes stop it.
        if (m_end == 0)
            break;
        const size_t n = std::min(left, m_end);
        std::memcpy(out + done, m_buffer.data(), n);
        m_pos = n;
        done += n;
    }
    return done;
}

void Archive::ReadExact(void* data, size_t count)
{
    if (Read(data, count) != count)
        Throw(ArchiveException::EndOfFile);
}

Archive& Archive::operator<<(uint8_t v)
{
    Write(&v, 1);
    return *this;
}

Archive& Archive::operator<<(uint16_t v)
{
    // Split by shifts, so the stored order is little-endian on any host: 0x1234 becomes 34 12.
    const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    Write(b, 2);
    return *this;
}

Archive& Archive::operator<<(uint32_t v)
{
    const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                          static_cast<uint8_t>(v >> 24)};
    Write(b, 4);
    return *this;
}

Archive& Archive::operator<<(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return *this << bits;
}

Archive& Archive::operator<<(double v)
{
    uint64_t bits;
    // The low half goes first, which makes the eight bytes one little-endian 64-bit value.
    std::memcpy(&bits, &v, 8);
    *this << static_cast<uint32_t>(bits);
    return *this << static_cast<uint32_t>(bits >> 32);
}

Archive& Archive::operator>>(uint8_t& v)
{
    ReadExact(&v, 1);
    return *this;
}

Archive& Archive::operator>>(uint16_t& v)
{
    uint8_t b[2];
    ReadExact(b, 2);
    v = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return *this;
}

Archive& Archive::operator>>(uint32_t& v)
{
    uint8_t b[4];
    ReadExact(b, 4);
    v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
        (static_cast<uint32_t>(b[3]) << 24);
    return *this;
}

Archive& Archive::operator>>(float& v)
{
    uint32_t bits;
    *this >> bits;
    std::memcpy(&v, &bits, 4);
    return *this;
}

Archive& Archive::operator>>(double& v)
{
    uint32_t lo, hi;
    *this >> lo >> hi;
    const uint64_t bits = (static_cast<uint64_t>(hi) << 32) | lo;
    std::memcpy(&v, &bits, 8);
    return *this;
}

void Archive::WriteText(std::string_view text)
{
    const size_t len = text.size();
    // The length is in bytes. 254 takes the single byte FE, 300 takes FF 2C 01, and 65534 already
    // needs the dword form because the word 0xFFFE marks UTF-16. 0xFFFFFFFF is refused since the
    // reader takes it as the sign of a 64-bit length.
    if (len < 0xFF) {
        *this << static_cast<uint8_t>(len);
    } else if (len < 0xFFFE) {
        *this << static_cast<uint8_t>(0xFF) << static_cast<uint16_t>(len);
    } else {
        if (len >= 0xFFFFFFFFu)
            Throw(ArchiveException::Generic);
        *this << static_cast<uint8_t>(0xFF) << static_cast<uint16_t>(0xFFFF) << static_cast<uint32_t>(len);
    }
    Write(text.data(), len);
}

std::string Archive::ReadText()
{
    // Length forms: byte; 0xFF + word; 0xFF, 0xFFFF + dword (0xFFFFFFFF: + 64 bits).
    // 0xFF, 0xFFFE marks a UTF-16 text whose length follows again.
    bool utf16 = false;
    uint64_t len;
    uint8_t b;
    *this >> b;
    len = b;
    if (b == 0xFF) {
        uint16_t w;
        *this >> w;
        if (w == 0xFFFE) {
            // The length starts over after the mark and counts 16-bit units: FF FE FF 03 announces
            // three units, six bytes. A length byte below 0xFF is final, so the word forms are
            // skipped.
            utf16 = true;
            *this >> b;
            len = b;
            if (b == 0xFF)
                *this >> w;
        }
        if (!utf16 || b == 0xFF) {
            len = w;
            if (w == 0xFFFF) {
                uint32_t d;
                *this >> d;
                len = d;
                if (d == 0xFFFFFFFFu) {
                    uint32_t lo, hi;
                    *this >> lo >> hi;
                    len = (static_cast<uint64_t>(hi) << 32) | lo;
                }
            }
        }
    }

    const uint64_t bytes = utf16 ? len * 2 : len;
    std::string raw;
    raw.reserve(static_cast<size_t>(std::min<uint64_t>(bytes, kTextChunk)));
    for (uint64_t done = 0; done < bytes;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(bytes - done, kTextChunk));
        const size_t at = raw.size();
        raw.resize(at + n);
        ReadExact(raw.data() + at, n);
        done += n;
    }
    if (utf16)
        return TextCodec::Utf16LeToUtf8(reinterpret_cast<const unsigned char*>(raw.data()), raw.size() / 2);
    // Eight-bit text carries no encoding mark, so bytes that are not valid UTF-8 are taken as
    // Windows-1252. The caller gets UTF-8 either way.
    if (TextCodec::IsValidUtf8(raw))
        return raw;
    return TextCodec::Windows1252ToUtf8(raw);
}

void Archive::CheckMapCount() const
{
    if (m_mapCount >= kMaxMapCount)
        Throw(ArchiveException::BadIndex);
}

void Archive::WriteIndexTag(uint32_t index, bool isClass)
{
    // Class 5 is written as 0x8005 and object 5 as 0x0005. Class 0x7FFF becomes the word 0x7FFF
    // followed by the dword 0x80007FFF.
    if (index < kBigIndexTag) {
        *this << static_cast<uint16_t>(isClass ? (kClassTag | index) : index);
    } else {
        *this << kBigIndexTag << (isClass ? (kBigClassTag | index) : index);
    }
}

void Archive::WriteClass(const RuntimeClass* cls)
{
    CheckStoring();
    if (!cls || !cls->IsSerializable())
        Throw(ArchiveException::BadClass);
    // A class is spelled out once, with its schema and name; later uses refer to its number.
    const auto it = m_storeMap.find(cls);
    if (it != m_storeMap.end()) {
        WriteIndexTag(it->second, true);
        return;
    }
    const std::string_view name(cls->className);
    *this << kNewClassTag << cls->StoredSchema() << static_cast<uint16_t>(name.size());
    Write(name.data(), name.size());
    CheckMapCount();
    m_storeMap.emplace(cls, m_mapCount++);
}

void Archive::WriteObject(const SerialObject* object)
{
    CheckStoring();
    if (!object) {
        *this << kNullTag;
        return;
    }
    // Identity is the address, so shared and cyclic references are stored once. An object must
    // stay alive while the archive is in use, or a new one at the same address would be written as
    // a reference to the old.
    const auto it = m_storeMap.find(object);
    if (it != m_storeMap.end()) {
        WriteIndexTag(it->second, false);
        return;
    }
    // The class may take a number here, so it comes before the object's own; ReadObject adds its
    // entries in the same order.
    WriteClass(object->GetRuntimeClass());
    CheckMapCount();
    // Numbered before its fields, so the object can be referred to from inside them.
    m_storeMap.emplace(object, m_mapCount++);
    // Serialize serves both directions and is therefore not const.
    const_cast<SerialObject*>(object)->Serialize(*this);
}

const RuntimeClass* Archive::ReadClassTag(const RuntimeClass* expected, uint16_t& schema, uint32_t* objectTag)
{
    CheckLoading();
    uint16_t w;
    *this >> w;
    // Short tags are widened to the 32-bit layout by moving the class bit to bit 31: 0x8005
    // becomes 0x80000005, so both forms share the checks below.
    uint32_t tag;
    if (w == kBigIndexTag)
        *this >> tag;
    else
        tag = (static_cast<uint32_t>(w & kClassTag) << 16) | (w & ~kClassTag);

    const RuntimeClass* cls;
    // Tested before the class bit, which 0xFFFF also has set.
    if (w == kNewClassTag) {
        uint16_t nameLength;
        *this >> schema >> nameLength;
        if (nameLength >= kMaxClassName)
            Throw(ArchiveException::BadClass);
        // Not zero-terminated; the length goes along in the view. The check above limits it to 63
        // bytes.
        char name[kMaxClassName];
        ReadExact(name, nameLength);
        cls = RuntimeClass::FromName(std::string_view(name, nameLength));
        if (!cls || !cls->IsSerializable())
            Throw(ArchiveException::BadClass);
        // A differing schema passes only for a versionable class, whose Serialize can learn the
        // stored one from GetObjectSchema.
        if (schema != cls->StoredSchema() && !cls->IsVersionable())
            Throw(ArchiveException::BadSchema);
        CheckMapCount();
        m_loadMap.push_back({cls, nullptr, schema, true});
        ++m_mapCount;
    } else if (tag & kBigClassTag) {
        const uint32_t index = tag & ~kBigClassTag;
        if (index == 0 || index >= m_loadMap.size() || !m_loadMap[index].isClass)
            Throw(ArchiveException::BadIndex);
        cls = m_loadMap[index].cls;
        schema = m_loadMap[index].schema;
    } else {
        // Neither class form matched, so this is an object reference, which is an error for a
        // caller that wants a class.
        if (!objectTag)
            Throw(ArchiveException::BadIndex);
        *objectTag = tag;
        return nullptr;
    }
    if (expected && !cls->IsDerivedFrom(expected))
        Throw(ArchiveException::BadClass);
    return cls;
}

const RuntimeClass* Archive::ReadClass(const RuntimeClass* expected, uint32_t* schema)
{
    uint16_t stored = 0;
    const RuntimeClass* cls = ReadClassTag(expected, stored, nullptr);
    if (schema)
        *schema = stored;
    return cls;
}

SerialObject* Archive::ReadObject(const RuntimeClass* expected)
{
    uint16_t schema = 0;
    uint32_t tag = 0;
    const RuntimeClass* cls = ReadClassTag(expected, schema, &tag);
    if (!cls) {
        // Tag 0 finds the null entry and yields null. A class number used as an object reference
        // is rejected.
        if (tag >= m_loadMap.size() || m_loadMap[tag].isClass)
            Throw(ArchiveException::BadIndex);
        // May be an object whose fields are still being read, when the reference comes from inside
        // it.
        SerialObject* object = m_loadMap[tag].object;
        if (object && expected && !object->IsKindOf(expected))
            Throw(ArchiveException::BadClass);
        return object;
    }

    CheckMapCount();
    SerialObject* object = cls->CreateObject();
    if (!object)
        Throw(ArchiveException::BadClass);
    const size_t index = m_loadMap.size();
    // Numbered before its fields are read, as the writer numbered it.
    m_loadMap.push_back({cls, object, schema, false});
    ++m_mapCount;

    // Saved because Serialize may read nested objects, each with its own schema; the outer value
    // must be back when they return.
    const uint32_t savedSchema = m_objectSchema;
    m_objectSchema = schema;
    try {
        object->Serialize(*this);
    } catch (...) {
        // The entry stays so that later numbers keep their place, but it must not point to the
        // object deleted below.
        m_loadMap[index].object = nullptr;
        m_objectSchema = savedSchema;
        delete object;
        throw;
    }
    m_objectSchema = savedSchema;
    return object;
}

// Gives the schema once per object: a second call in the same Serialize gets NoObjectSchema, so
// the value must be kept by the caller.
uint32_t Archive::GetObjectSchema()
{
    const uint32_t schema = m_objectSchema;
    m_objectSchema = NoObjectSchema;
    return schema;
}
