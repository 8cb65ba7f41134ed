// FindResourceA and friends over the table that tools/rc compiles from the resource script.
// The executable is the only module, so the module handle names nothing.
#include <cassert>
#include <cstdint>

#include "internal.h"

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Type names are case-insensitive, as the platform stores them upper-cased.
bool sameTypeName(const char* a, const char* b)
{
    for (; *a != 0 && *b != 0; ++a, ++b) {
        if (upper(*a) != upper(*b)) return false;
    }
    return *a == *b;
}

bool typeMatches(const w32::ResourceEntry& entry, LPCSTR type)
{
    if (IS_INTRESOURCE(type)) {
        return entry.typeName == nullptr &&
               entry.typeId == static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(type));
    }
    return entry.typeName != nullptr && sameTypeName(entry.typeName, type);
}

const w32::ResourceEntry* entryOf(HRSRC resource) { return reinterpret_cast<const w32::ResourceEntry*>(resource); }

}  // namespace

HRSRC FindResourceA(HMODULE, LPCSTR name, LPCSTR type)
{
    // Every resource of ours has a numeric ID; names given as strings are not supported.
    assert(IS_INTRESOURCE(name));
    if (name == nullptr || type == nullptr || !IS_INTRESOURCE(name)) return nullptr;
    auto id = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(name));
    for (std::uint32_t i = 0; i < w32ResourceCount; ++i) {
        const w32::ResourceEntry& entry = w32ResourceTable[i];
        if (entry.id == id && typeMatches(entry, type)) {
            return reinterpret_cast<HRSRC>(const_cast<w32::ResourceEntry*>(&entry));
        }
    }
    return nullptr;
}

// The resource's bytes already lie in the executable's read-only data: loading is naming them.
HGLOBAL LoadResource(HMODULE, HRSRC resource)
{
    if (resource == nullptr) return nullptr;
    return const_cast<std::uint8_t*>(entryOf(resource)->data);
}

LPVOID LockResource(HGLOBAL loaded) { return loaded; }

DWORD SizeofResource(HMODULE, HRSRC resource)
{
    if (resource == nullptr) return 0;
    return entryOf(resource)->size;
}

// Nothing to release; zero is the platform's answer for success here.
BOOL FreeResource(HGLOBAL) { return FALSE; }
