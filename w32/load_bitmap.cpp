// LoadBitmapA: a new bitmap at every call, over the rows of a bitmap resource, which stay in
// the executable for the whole process.
#include <cassert>

#include "dib.h"

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name)
{
    assert(instance != nullptr && IS_INTRESOURCE(name));  // our images have numbers, not names
    if (instance == nullptr || !IS_INTRESOURCE(name)) return nullptr;
    const HRSRC found = FindResourceA(instance, name, RT_BITMAP);
    if (found == nullptr) return nullptr;
    const HGLOBAL loaded = LoadResource(instance, found);
    const auto* bytes = static_cast<const std::uint8_t*>(LockResource(loaded));
    const DWORD size = SizeofResource(instance, found);
    if (bytes == nullptr) return nullptr;
    return w32::createDibBitmap(bytes, size);
}
