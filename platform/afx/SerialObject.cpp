/*
 * Ends the base chain with a root that has no factory, so cannot be created by name.
 */
#include "platform/afx/SerialObject.h"

const RuntimeClass SerialObject::runtimeClass_SerialObject{"SerialObject", NoSchema, nullptr, nullptr};

const RuntimeClass* SerialObject::GetRuntimeClass() const
{
    return &runtimeClass_SerialObject;
}

void SerialObject::Serialize(Archive&)
{
}
