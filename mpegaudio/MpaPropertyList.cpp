/*
 * Keeps named integer and string properties in a doubly linked list, tells observers registered by
 * name about changes, and converts snapshots of the list to and from a big-endian byte form. The
 * setters look a name up first and either replace its value or add a new item at the head; both
 * ways end in a notification. Serializing works on a snapshot, not on the list, so
 * MpaPropertyEnumerate comes first, and its entries borrow the list's own strings. Deserializing
 * needs no list: it builds a snapshot inside memory given by the caller.
 */
#include "mpegaudio/MpaPropertyList.h"

#include <cstdlib>
#include <cstring>

#include "mpegaudio/MpaStatus.h"

namespace {

// Longest name or text the setters accept, since the byte form stores lengths in 16 bits: 65535
// characters pass, 65536 are refused.
constexpr size_t kMaxLength = 0xFFFF;

char* CopyText(const char* text)
{
    const size_t n = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(n + 1));
    if (copy)
        std::memcpy(copy, text, n + 1);
    return copy;
}

bool TooLong(const char* text) { return std::strlen(text) > kMaxLength; }

MpaPropertyItem* Find(const MpaPropertyList* list, const char* name)
{
    for (MpaPropertyItem* item = list->first; item; item = item->next)
        if (std::strcmp(item->name, name) == 0)
            return item;
    return nullptr;
}

// Only string items own a second allocation; for an integer the value must not be passed to free.
// The item has to be unlinked by the caller.
void FreeItem(MpaPropertyItem* item)
{
    std::free(item->name);
    if (item->type == MpaPropertyString)
        std::free(item->value.text);
    std::free(item);
}

// Calls each observer whose name matches exactly; a null value announces a removal.
void Notify(const MpaPropertyList* list, const char* name, const MpaPropertyValue* value)
{
    for (MpaPropertyObserver* o = list->firstObserver; o;) {
        // Read before the callback runs, so an observer may remove itself from within it.
        MpaPropertyObserver* next = o->next;
        if (std::strcmp(o->name, name) == 0)
            o->callback(o->userData, name, value);
        o = next;
    }
}

// Makes a new item at the head of the list; the value is already owned by the caller's copy.
int32_t AddItem(MpaPropertyList* list, const char* name, int32_t type, MpaPropertyValue value)
{
    auto* item = static_cast<MpaPropertyItem*>(std::calloc(1, sizeof(MpaPropertyItem)));
    char* nameCopy = item ? CopyText(name) : nullptr;
    // Covers both failed allocations: item is null if the first one failed, and free accepts null.
    // The value is left alone, so the caller still owns its text on failure.
    if (!nameCopy) {
        std::free(item);
        return MpaErrNoMemory;
    }
    item->name = nameCopy;
    item->type = type;
    item->value = value;
    item->next = list->first;
    if (list->first)
        list->first->previous = item;
    list->first = item;
    // Observers run only once the item is linked, so they can already find the new property in the
    // list.
    Notify(list, item->name, &item->value);
    return MpaOk;
}

void Put16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

void Put32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

} // namespace

int32_t MpaPropertyListCreate(MpaPropertyList** list)
{
    if (!list)
        return MpaErrBadParam;
    *list = static_cast<MpaPropertyList*>(std::calloc(1, sizeof(MpaPropertyList)));
    return *list ? MpaOk : MpaErrNoMemory;
}

int32_t MpaPropertyListDestroy(MpaPropertyList* list)
{
    if (!list)
        return MpaErrBadParam;
    // Items, observers and the snapshot are separate allocations, so each has to go before the
    // list that points to them.
    MpaPropertyClear(list);
    for (MpaPropertyObserver* o = list->firstObserver; o;) {
        MpaPropertyObserver* next = o->next;
        std::free(o->name);
        std::free(o);
        o = next;
    }
    std::free(list->snapshot);
    std::free(list);
    return MpaOk;
}

// Drops the items without notifying observers, which stay registered, unlike MpaPropertyRemove,
// which announces the removal.
void MpaPropertyClear(MpaPropertyList* list)
{
    if (!list)
        return;
    for (MpaPropertyItem* item = list->first; item;) {
        MpaPropertyItem* next = item->next;
        FreeItem(item);
        item = next;
    }
    list->first = nullptr;
}

// A property keeps the type it was created with: setting an integer on a string property fails and
// changes nothing. Observers are told on every successful set, even if the value is the same.
int32_t MpaPropertySetInt(MpaPropertyList* list, const char* name, int32_t value)
{
    if (!list || !name || TooLong(name))
        return MpaErrBadParam;
    if (MpaPropertyItem* item = Find(list, name)) {
        if (item->type != MpaPropertyInt)
            return MpaErrPropertyType;
        item->value.intValue = value;
        Notify(list, item->name, &item->value);
        return MpaOk;
    }
    MpaPropertyValue v;
    v.intValue = value;
    return AddItem(list, name, MpaPropertyInt, v);
}

int32_t MpaPropertyGetInt(const MpaPropertyList* list, const char* name, int32_t* value)
{
    if (!list || !name || !value)
        return MpaErrBadParam;
    const MpaPropertyItem* item = Find(list, name);
    if (!item)
        return MpaErrNoProperty;
    if (item->type != MpaPropertyInt)
        return MpaErrPropertyType;
    *value = item->value.intValue;
    return MpaOk;
}

int32_t MpaPropertySetString(MpaPropertyList* list, const char* name, const char* text)
{
    if (!list || !name || !text || TooLong(name) || TooLong(text))
        return MpaErrBadParam;
    MpaPropertyItem* item = Find(list, name);
    if (item && item->type != MpaPropertyString)
        return MpaErrPropertyType;
    // The copy is made before the old text is freed, so running out of memory keeps the old value,
    // and text may point at the very string being replaced.
    char* copy = CopyText(text);
    if (!copy)
        return MpaErrNoMemory;
    if (item) {
        std::free(item->value.text);
        item->value.text = copy;
        Notify(list, item->name, &item->value);
        return MpaOk;
    }
    MpaPropertyValue v;
    v.text = copy;
    const int32_t status = AddItem(list, name, MpaPropertyString, v);
    // AddItem takes over the copy only when it succeeds.
    if (status != MpaOk)
        std::free(copy);
    return status;
}

int32_t MpaPropertyGetString(const MpaPropertyList* list, const char* name, char* buffer, size_t bufferSize)
{
    if (!list || !name || !buffer)
        return MpaErrBadParam;
    const MpaPropertyItem* item = Find(list, name);
    if (!item)
        return MpaErrNoProperty;
    if (item->type != MpaPropertyString)
        return MpaErrPropertyType;
    const size_t n = std::strlen(item->value.text);
    // The terminating zero must fit too: "abc" needs a buffer of 4 bytes. Nothing is written when
    // it does not fit.
    if (n + 1 > bufferSize)
        return MpaErrBadParam;
    std::memcpy(buffer, item->value.text, n + 1);
    return MpaOk;
}

int32_t MpaPropertyRemove(MpaPropertyList* list, const char* name)
{
    if (!list || !name)
        return MpaErrBadParam;
    MpaPropertyItem* item = Find(list, name);
    if (!item)
        return MpaErrNoProperty;
    // Sent while the item still exists, because the name passed to the observers is the item's
    // own.
    Notify(list, item->name, nullptr);
    // An observer may have removed it already; look again before unlinking.
    item = Find(list, name);
    if (!item)
        return MpaOk;
    // An item without a predecessor is the head, so the list's first pointer moves instead.
    if (item->previous)
        item->previous->next = item->next;
    else
        list->first = item->next;
    if (item->next)
        item->next->previous = item->previous;
    FreeItem(item);
    return MpaOk;
}

// The handle returned is the observer node itself, owned by the list and valid until it is removed
// or the list is destroyed. The name need not exist as a property yet, and the callback is not
// called for a value already set.
int32_t MpaPropertyAddObserver(MpaPropertyList* list, const char* name, intptr_t userData,
                               MpaPropertyCallback callback, MpaPropertyObserver** handle)
{
    if (!list || !name || !callback || !handle)
        return MpaErrBadParam;
    auto* o = static_cast<MpaPropertyObserver*>(std::calloc(1, sizeof(MpaPropertyObserver)));
    char* nameCopy = o ? CopyText(name) : nullptr;
    if (!nameCopy) {
        std::free(o);
        return MpaErrNoMemory;
    }
    o->name = nameCopy;
    o->userData = userData;
    o->callback = callback;
    o->next = list->firstObserver;
    if (list->firstObserver)
        list->firstObserver->previous = o;
    list->firstObserver = o;
    *handle = o;
    return MpaOk;
}

int32_t MpaPropertyRemoveObserver(MpaPropertyList* list, MpaPropertyObserver* handle)
{
    if (!list || !handle)
        return MpaErrBadParam;
    MpaPropertyObserver* o = list->firstObserver;
    // The handle is compared with the list's nodes before it is dereferenced, so one that is not
    // in this list is refused without being read.
    while (o && o != handle)
        o = o->next;
    if (!o)
        return MpaErrNotPossible;
    if (o->previous)
        o->previous->next = o->next;
    else
        list->firstObserver = o->next;
    if (o->next)
        o->next->previous = o->previous;
    std::free(o->name);
    std::free(o);
    return MpaOk;
}

// Fills the snapshot with the items, newest first. The list owns the array and frees it on the
// next call or when destroyed; names and texts are borrowed from the items, so they hold only
// until those items are removed or their text is replaced.
int32_t MpaPropertyEnumerate(MpaPropertyList* list, MpaPropertySnapshot* snapshot)
{
    if (!list || !snapshot)
        return MpaErrBadParam;
    std::free(list->snapshot);
    list->snapshot = nullptr;
    int32_t count = 0;
    for (const MpaPropertyItem* item = list->first; item; item = item->next)
        ++count;
    // Set before the early returns, so an empty list or a failed allocation leaves a valid empty
    // snapshot.
    snapshot->count = 0;
    snapshot->entries = nullptr;
    if (count == 0)
        return MpaOk;
    auto* entries = static_cast<MpaPropertyEntry*>(std::calloc(static_cast<size_t>(count), sizeof(MpaPropertyEntry)));
    if (!entries)
        return MpaErrNoMemory;
    int32_t i = 0;
    for (const MpaPropertyItem* item = list->first; item; item = item->next, ++i) {
        entries[i].name = item->name;
        entries[i].type = item->type;
        if (item->type == MpaPropertyString)
            entries[i].text = item->value.text;
        else
            entries[i].intValue = item->value.intValue;
    }
    list->snapshot = entries;
    snapshot->count = count;
    snapshot->entries = entries;
    return MpaOk;
}

// Must match what MpaPropertySerialize writes, as that function checks no buffer size. The start
// value 4 is the entry count. An integer property named "vol" adds 3 + 4 + 4, giving 15 bytes in
// all; a null snapshot needs just the 4.
uint32_t MpaPropertySerializedSize(const MpaPropertySnapshot* snapshot)
{
    uint32_t size = 4;
    for (int32_t i = 0; snapshot && i < snapshot->count; ++i) {
        const MpaPropertyEntry& e = snapshot->entries[i];
        // The extra 4 are one type byte, two length bytes and the terminating zero of the name.
        size += static_cast<uint32_t>(std::strlen(e.name)) + 4;
        if (e.type == MpaPropertyInt)
            size += 4;
        else if (e.type == MpaPropertyString)
            size += static_cast<uint32_t>(std::strlen(e.text)) + 3;
    }
    return size;
}

// Writes the count, then for each entry a type byte, the name and the value, and returns the bytes
// written. The caller provides at least MpaPropertySerializedSize bytes.
uint32_t MpaPropertySerialize(const MpaPropertySnapshot* snapshot, uint8_t* bytes)
{
    const int32_t count = snapshot ? snapshot->count : 0;
    Put32(bytes, static_cast<uint32_t>(count));
    uint8_t* p = bytes + 4;
    for (int32_t i = 0; i < count; ++i) {
        const MpaPropertyEntry& e = snapshot->entries[i];
        *p++ = static_cast<uint8_t>(e.type);
        const size_t nameLength = std::strlen(e.name);
        Put16(p, static_cast<uint32_t>(nameLength));
        // The stored length leaves out the terminating zero, but the zero is copied as well; the
        // reader insists on finding it.
        std::memcpy(p + 2, e.name, nameLength + 1);
        p += 2 + nameLength + 1;
        if (e.type == MpaPropertyInt) {
            Put32(p, static_cast<uint32_t>(e.intValue));
            p += 4;
        } else if (e.type == MpaPropertyString) {
            const size_t textLength = std::strlen(e.text);
            Put16(p, static_cast<uint32_t>(textLength));
            std::memcpy(p + 2, e.text, textLength + 1);
            p += 2 + textLength + 1;
        }
    }
    return static_cast<uint32_t>(p - bytes);
}

// Rebuilds a snapshot from the byte form and returns the number of bytes consumed, so data may
// follow the last entry. The work buffer must be aligned for MpaPropertyEntry and outlive the
// snapshot, whose entries and texts lie inside it. The snapshot is written only on success.
int32_t MpaPropertyDeserialize(MpaPropertySnapshot* snapshot, const uint8_t* bytes, size_t byteCount, void* work,
                               size_t workSize)
{
    if (!snapshot || !bytes || !work || byteCount < 4 ||
        reinterpret_cast<uintptr_t>(work) % alignof(MpaPropertyEntry) != 0)
        return MpaErrBadParam;
    const uint32_t count = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
    // Every entry takes at least 4 bytes, which bounds the count before anything is sized by it.
    if (count > (byteCount - 4) / 4 || count > workSize / sizeof(MpaPropertyEntry))
        return MpaErrBadParam;
    auto* entries = static_cast<MpaPropertyEntry*>(work);
    // The entry array fills the front of the work buffer and the texts are packed behind it; the
    // count check above keeps this start within the buffer.
    char* texts = static_cast<char*>(work) + count * sizeof(MpaPropertyEntry);
    char* const textsEnd = static_cast<char*>(work) + workSize;
    size_t pos = 4;

    // Copies a length-prefixed, zero-terminated text into the work buffer.
    auto takeText = [&](const char** out) -> bool {
        // As pos never passes byteCount, the subtraction cannot wrap; comparing what is left also
        // avoids overflow in a sum.
        if (byteCount - pos < 2)
            return false;
        const size_t length = (size_t(bytes[pos]) << 8) | bytes[pos + 1];
        pos += 2;
        // Length bytes 0 and 3 need 4 more bytes, three characters and the zero, and the fourth
        // has to be that zero.
        if (byteCount - pos < length + 1 || bytes[pos + length] != 0)
            return false;
        if (static_cast<size_t>(textsEnd - texts) < length + 1)
            return false;
        std::memcpy(texts, bytes + pos, length + 1);
        *out = texts;
        texts += length + 1;
        pos += length + 1;
        return true;
    };

    for (uint32_t i = 0; i < count; ++i) {
        if (byteCount - pos < 1)
            return MpaErrBadParam;
        MpaPropertyEntry& e = entries[i];
        e.type = bytes[pos++];
        e.intValue = 0;
        if (!takeText(&e.name))
            return MpaErrBadParam;
        // A type that is neither integer nor string has no value bytes here, matching the writer,
        // so the next entry follows its name directly.
        if (e.type == MpaPropertyInt) {
            if (byteCount - pos < 4)
                return MpaErrBadParam;
            e.intValue = static_cast<int32_t>((uint32_t(bytes[pos]) << 24) | (uint32_t(bytes[pos + 1]) << 16) |
                                              (uint32_t(bytes[pos + 2]) << 8) | bytes[pos + 3]);
            pos += 4;
        } else if (e.type == MpaPropertyString) {
            if (!takeText(&e.text))
                return MpaErrBadParam;
        }
    }
    snapshot->count = static_cast<int32_t>(count);
    snapshot->entries = count ? entries : nullptr;
    return static_cast<int32_t>(pos);
}
