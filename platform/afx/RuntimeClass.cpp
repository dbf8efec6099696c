/*
 * Keeps a process-wide table from class name to RuntimeClass, filled by Register and searched by
 * FromName under one lock. It holds pointers, not copies, so a registered class must outlive its
 * use.
 */
#include "platform/afx/RuntimeClass.h"

#include <map>
#include <mutex>
#include <string>

namespace {
struct Registry {
    std::mutex lock;
    // std::less<> lets find take a string_view without building a string.
    std::map<std::string, const RuntimeClass*, std::less<>> byName;
};

// Function-local so registrations from other translation units never see it unconstructed.
Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}
}

bool RuntimeClass::IsDerivedFrom(const RuntimeClass* other) const
{
    // The walk starts at this class, so a class counts as derived from itself.
    for (const RuntimeClass* c = this; c; c = c->base)
        if (c == other)
            return true;
    return false;
}

SerialObject* RuntimeClass::CreateObject() const
{
    return create ? create() : nullptr;
}

const RuntimeClass* RuntimeClass::FromName(std::string_view name)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    const auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

void RuntimeClass::Register(const RuntimeClass* cls)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    // emplace keeps the first entry when a name is registered twice.
    r.byName.emplace(cls->className, cls);
}
