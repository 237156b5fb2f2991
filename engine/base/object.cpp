// CObject, run-time class information and the registry of classes by name.
#include <cassert>
#include <map>
#include <mutex>
#include <string>

#include "base/archive.h"

namespace {

struct ClassRegistry {
    std::mutex mutex;
    std::map<std::string, const CRuntimeClass*> byName;
};

// A function-level static, so that registrations from other translation units'
// static initialisers find it constructed whatever the order.
ClassRegistry& Registry() {
    static ClassRegistry registry;
    return registry;
}

}  // namespace

const CRuntimeClass CObject::classCObject = {"CObject", 0xFFFF, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* cls) const {
    return GetRuntimeClass()->IsDerivedFrom(cls);
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
        if (c == base) return true;
    }
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const std::string& name) {
    ClassRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.byName.find(name);
    return it == registry.byName.end() ? nullptr : it->second;
}

CClassRegistration::CClassRegistration(const CRuntimeClass* cls) {
    ClassRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    auto [it, inserted] = registry.byName.emplace(cls->m_lpszClassName, cls);
    assert((inserted || it->second == cls) && "two serialisable classes share a name");
    (void)it;
    (void)inserted;
}
