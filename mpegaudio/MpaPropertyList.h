#pragma once

#include <cstddef>
#include <cstdint>

// A small dictionary of named integers and strings with observers told of every set and removal.
// Names are compared byte by byte, case-sensitively; each occurs once. Names and texts are limited
// to 65535 bytes, what the serialised form can carry.

enum : int32_t {
    MpaPropertyString = 0,
    MpaPropertyInt = 1,
};

union MpaPropertyValue {
    int32_t intValue;
    char* text;
};

// Called after a set with the property's new value, and before a removal with null.
typedef void (*MpaPropertyCallback)(intptr_t userData, const char* name, const MpaPropertyValue* value);

struct MpaPropertyItem {
    char* name;
    int32_t type;
    MpaPropertyValue value;
    MpaPropertyItem* previous;
    MpaPropertyItem* next;
};

struct MpaPropertyObserver {
    char* name;
    intptr_t userData;
    MpaPropertyCallback callback;
    MpaPropertyObserver* next;
    MpaPropertyObserver* previous;
};

struct MpaPropertyEntry {
    const char* name;
    int32_t type;
    union {
        int32_t intValue;
        const char* text;
    };
};

// A view of a list's entries, newest first.
struct MpaPropertySnapshot {
    int32_t count;
    MpaPropertyEntry* entries;
};

struct MpaPropertyList {
    MpaPropertyItem* first;
    MpaPropertyObserver* firstObserver;
    MpaPropertyEntry* snapshot;  // the array of the last enumeration, owned
};

int32_t MpaPropertyListCreate(MpaPropertyList** list);
int32_t MpaPropertyListDestroy(MpaPropertyList* list);
// Removes every item without telling the observers; observers and the snapshot array stay.
void MpaPropertyClear(MpaPropertyList* list);

int32_t MpaPropertySetInt(MpaPropertyList* list, const char* name, int32_t value);
int32_t MpaPropertyGetInt(const MpaPropertyList* list, const char* name, int32_t* value);
int32_t MpaPropertySetString(MpaPropertyList* list, const char* name, const char* text);
// Copies the text and its terminator into buffer; -102 when it does not fit in bufferSize bytes.
int32_t MpaPropertyGetString(const MpaPropertyList* list, const char* name, char* buffer, size_t bufferSize);
int32_t MpaPropertyRemove(MpaPropertyList* list, const char* name);

int32_t MpaPropertyAddObserver(MpaPropertyList* list, const char* name, intptr_t userData,
                               MpaPropertyCallback callback, MpaPropertyObserver** handle);
int32_t MpaPropertyRemoveObserver(MpaPropertyList* list, MpaPropertyObserver* handle);

// Fills the snapshot with the list's entries, newest first. The array belongs to the list and
// stays valid until the next enumeration or the list's destruction; its texts until the items
// change.
int32_t MpaPropertyEnumerate(MpaPropertyList* list, MpaPropertySnapshot* snapshot);

// The serialised form, all numbers big-endian: a 4-byte count, then per entry a 1-byte type,
// a 2-byte name length, the name with a zero byte, and for a string a 2-byte length and the text
// with a zero byte, for an integer its 4 bytes.
uint32_t MpaPropertySerializedSize(const MpaPropertySnapshot* snapshot);
// Writes MpaPropertySerializedSize bytes; returns their number.
uint32_t MpaPropertySerialize(const MpaPropertySnapshot* snapshot, uint8_t* bytes);
// Reads a serialised snapshot of at most byteCount bytes. Its entry array is placed at the start
// of the work buffer and the texts are copied after it. The bytes consumed, or -102 when the bytes
// are cut short or malformed or the work buffer is too small.
int32_t MpaPropertyDeserialize(MpaPropertySnapshot* snapshot, const uint8_t* bytes, size_t byteCount, void* work,
                               size_t workSize);
