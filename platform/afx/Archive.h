#pragma once
// The framework archive: the binary form that media bases, sequence files and
// side files are written in, byte for byte.
// Contract: an Archive is used by one thread (normally the UI thread) for one
// direction, loading or storing, over a ByteStream it does not own. It buffers
// (default 4096 bytes); disk I/O happens in the stream, so it may block.
// Errors throw ArchiveException (format, truncation) or FileException (I/O).
//
// Format: numbers little-endian (16/32-bit integers, 32-bit floats, 64-bit
// doubles); texts as a length (one byte below 255; 0xFF + 16 bits below
// 0xFFFE; else 0xFF, 0xFFFF + 32 bits) and their bytes; objects as a tag:
// 0 null, 0xFFFF + schema + name for a class not yet in the archive,
// 0x8000|index for a known class, index for an object already stored, and
// 0x7FFF + 32 bits when the index does not fit. One map numbers every class
// and object of the archive from 1.
#include "platform/afx/ArchiveException.h"
#include "platform/afx/ByteStream.h"
#include "platform/afx/SerialObject.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Archive {
public:
    enum Mode { Storing = 0, Loading = 1 };
    static constexpr uint32_t NoObjectSchema = 0xFFFFFFFFu;

    Archive(ByteStream& stream, Mode mode, size_t bufferSize = 4096);
    // Flushes a storing archive that was not closed; errors are lost then, so
    // call Close to see them.
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool IsLoading() const { return m_mode == Loading; }
    bool IsStoring() const { return m_mode == Storing; }
    ByteStream& GetStream() const { return *m_stream; }
    std::string GetFileName() const;

    void Flush();
    // Flushes (storing) and detaches from the stream; the stream stays open.
    void Close();
    // Detaches without writing what is still buffered.
    void Abort();

    // Raw bytes. Read gives fewer than asked only at the end of the data;
    // ReadExact throws EndOfFile instead.
    void Write(const void* data, size_t count);
    size_t Read(void* data, size_t count);
    void ReadExact(void* data, size_t count);

    Archive& operator<<(uint8_t v);
    Archive& operator<<(int8_t v) { return *this << static_cast<uint8_t>(v); }
    Archive& operator<<(char v) { return *this << static_cast<uint8_t>(v); }
    Archive& operator<<(uint16_t v);
    Archive& operator<<(int16_t v) { return *this << static_cast<uint16_t>(v); }
    Archive& operator<<(uint32_t v);
    Archive& operator<<(int32_t v) { return *this << static_cast<uint32_t>(v); }
    Archive& operator<<(float v);
    Archive& operator<<(double v);
    Archive& operator<<(const std::string& text) { WriteText(text); return *this; }
    Archive& operator<<(const char* text) { WriteText(text ? text : ""); return *this; }
    Archive& operator<<(const SerialObject* object) { WriteObject(object); return *this; }

    Archive& operator>>(uint8_t& v);
    Archive& operator>>(int8_t& v) { return ReadAs<uint8_t>(v); }
    Archive& operator>>(char& v) { return ReadAs<uint8_t>(v); }
    Archive& operator>>(uint16_t& v);
    Archive& operator>>(int16_t& v) { return ReadAs<uint16_t>(v); }
    Archive& operator>>(uint32_t& v);
    Archive& operator>>(int32_t& v) { return ReadAs<uint32_t>(v); }
    Archive& operator>>(float& v);
    Archive& operator>>(double& v);
    Archive& operator>>(std::string& text) { text = ReadText(); return *this; }
    // Reads an object that must be a T (or derived); the caller owns a new one.
    template <class T>
        requires std::derived_from<T, SerialObject>
    Archive& operator>>(T*& object)
    {
        object = static_cast<T*>(ReadObject(T::StaticRuntimeClass()));
        return *this;
    }

    // Sizes that differ between platforms or would silently change the format.
    Archive& operator<<(bool) = delete;
    Archive& operator<<(long) = delete;
    Archive& operator<<(unsigned long) = delete;
    Archive& operator<<(long long) = delete;
    Archive& operator<<(unsigned long long) = delete;
    Archive& operator>>(bool&) = delete;
    Archive& operator>>(long&) = delete;
    Archive& operator>>(unsigned long&) = delete;
    Archive& operator>>(long long&) = delete;
    Archive& operator>>(unsigned long long&) = delete;

    // Texts in the archive's length-prefixed form. A loaded text that is not
    // valid UTF-8 is taken as Windows-1252 and returned as UTF-8.
    void WriteText(std::string_view text);
    std::string ReadText();

    // Objects with their class tag. A null object is allowed. ReadObject
    // returns the object (a new one belongs to the caller; a back reference
    // returns the object read before) or null; it throws BadClass when the
    // object is not of the expected class (when given). When loading fails
    // inside a new object, that object is deleted before the error goes on.
    void WriteObject(const SerialObject* object);
    SerialObject* ReadObject(const RuntimeClass* expected = nullptr);

    // A class tag alone.
    void WriteClass(const RuntimeClass* cls);
    const RuntimeClass* ReadClass(const RuntimeClass* expected = nullptr, uint32_t* schema = nullptr);

    // The stored schema of the object being loaded, valid for one call: it
    // reads back as NoObjectSchema afterwards, until the next object.
    uint32_t GetObjectSchema();
    void SetObjectSchema(uint32_t schema) { m_objectSchema = schema; }

private:
    struct LoadEntry {
        const RuntimeClass* cls = nullptr;
        SerialObject* object = nullptr;
        uint16_t schema = 0;
        bool isClass = false;
    };

    template <class Wire, class T>
    Archive& ReadAs(T& v)
    {
        Wire w;
        *this >> w;
        v = static_cast<T>(w);
        return *this;
    }

    void CheckStoring() const;
    void CheckLoading() const;
    void FlushBuffer();
    void CheckMapCount() const;
    void WriteIndexTag(uint32_t index, bool isClass);
    // Reads a tag: the class of a new object (returned, schema filled) or an
    // object index (null returned, objectTag filled).
    const RuntimeClass* ReadClassTag(const RuntimeClass* expected, uint16_t& schema, uint32_t* objectTag);
    [[noreturn]] void Throw(ArchiveException::Cause cause) const;

    ByteStream* m_stream;
    Mode m_mode;
    std::vector<uint8_t> m_buffer;
    size_t m_pos = 0;   // loading: next byte; storing: bytes held
    size_t m_end = 0;   // loading: bytes held
    uint32_t m_objectSchema = NoObjectSchema;
    uint32_t m_mapCount = 1;
    std::unordered_map<const void*, uint32_t> m_storeMap;
    std::vector<LoadEntry> m_loadMap;
};
