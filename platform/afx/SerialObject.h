#pragma once
// Base of every object that an Archive can store and re-create by class name.
// Contract: objects are created and serialized on the thread that owns the
// archive; the class macros below give each class its RuntimeClass and
// register it by name.
//
//   class CFade : public SerialObject {
//       SERIAL_DECLARE(CFade)
//   public:
//       void Serialize(Archive& ar) override;
//   };
//   SERIAL_IMPLEMENT(CFade, SerialObject, 1)                    // in CFade.cpp
//   SERIAL_IMPLEMENT(CMedia, SerialObject, VersionableSchema | 2)
//
// RUNTIME_DECLARE / RUNTIME_IMPLEMENT give run-time class information only
// (abstract bases, classes never stored). RUNTIME_CLASS_OF(CFade) is the class.
#include "platform/afx/RuntimeClass.h"

class Archive;

class SerialObject {
public:
    virtual ~SerialObject() = default;

    virtual const RuntimeClass* GetRuntimeClass() const;
    // Writes or reads the object's own fields; the default has none.
    virtual void Serialize(Archive& ar);

    bool IsKindOf(const RuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
    bool IsSerializable() const { return GetRuntimeClass()->IsSerializable(); }

    static const RuntimeClass runtimeClass_SerialObject;
    static const RuntimeClass* StaticRuntimeClass() { return &runtimeClass_SerialObject; }

protected:
    SerialObject() = default;
    SerialObject(const SerialObject&) = default;
    SerialObject& operator=(const SerialObject&) = default;
};

#define RUNTIME_CLASS_OF(Name) (&Name::runtimeClass_##Name)

#define RUNTIME_DECLARE(Name)                               \
public:                                                     \
    static const ::RuntimeClass runtimeClass_##Name;        \
    static const ::RuntimeClass* StaticRuntimeClass() { return &runtimeClass_##Name; } \
    const ::RuntimeClass* GetRuntimeClass() const override;

#define SERIAL_DECLARE(Name)                         \
public:                                              \
    static const ::RuntimeClass runtimeClass_##Name; \
    static const ::RuntimeClass* StaticRuntimeClass() { return &runtimeClass_##Name; } \
    const ::RuntimeClass* GetRuntimeClass() const override; \
    static ::SerialObject* CreateObject();

#define RUNTIME_IMPLEMENT(Name, Base)                                                          \
    const ::RuntimeClass Name::runtimeClass_##Name{#Name, ::NoSchema, nullptr, RUNTIME_CLASS_OF(Base)}; \
    const ::RuntimeClass* Name::GetRuntimeClass() const { return RUNTIME_CLASS_OF(Name); }

#define SERIAL_IMPLEMENT(Name, Base, Schema)                                                       \
    ::SerialObject* Name::CreateObject() { return new Name; }                                      \
    const ::RuntimeClass Name::runtimeClass_##Name{#Name, (Schema), &Name::CreateObject,           \
                                                   RUNTIME_CLASS_OF(Base)};                        \
    const ::RuntimeClass* Name::GetRuntimeClass() const { return RUNTIME_CLASS_OF(Name); }         \
    static const ::RuntimeClassRegistration runtimeClassRegistration_##Name(RUNTIME_CLASS_OF(Name));
