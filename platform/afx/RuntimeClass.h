#pragma once
// Run-time class information of serializable objects and the process-wide
// registry that maps a stored class name to its factory.
// Contract: classes register themselves during static initialisation (the
// SERIAL_IMPLEMENT macros); lookups may come from any thread afterwards.
#include <cstdint>
#include <string_view>

class SerialObject;

// Schema flag: the class reads older schemas too and asks the archive for the
// stored one (Archive::GetObjectSchema) instead of refusing them.
inline constexpr uint32_t VersionableSchema = 0x80000000u;
// Schema of classes that have run-time information but cannot be stored.
inline constexpr uint32_t NoSchema = 0xFFFFu;

struct RuntimeClass {
    const char* className;
    uint32_t schema;                     // 16-bit schema, possibly | VersionableSchema
    SerialObject* (*create)();           // null for classes that cannot be created
    const RuntimeClass* base;            // null for the root

    uint16_t StoredSchema() const { return static_cast<uint16_t>(schema & ~VersionableSchema); }
    bool IsVersionable() const { return (schema & VersionableSchema) != 0; }
    bool IsSerializable() const { return StoredSchema() != NoSchema && create != nullptr; }
    bool IsDerivedFrom(const RuntimeClass* other) const;
    // A new object of this class, or null when it cannot be created.
    SerialObject* CreateObject() const;

    // The registered class with this exact name, or null.
    static const RuntimeClass* FromName(std::string_view name);
    static void Register(const RuntimeClass* cls);
};

// Registers a class when constructed; used by the implement macros.
struct RuntimeClassRegistration {
    explicit RuntimeClassRegistration(const RuntimeClass* cls) { RuntimeClass::Register(cls); }
};
