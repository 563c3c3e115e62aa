// The few CoreFoundation objects in which QuickTime takes its arguments. Whoever creates one releases it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/component/owned.h"

namespace nalto {

struct CFObject;
using CFTypeRef = CFObject*;

// Knows "kCFAllocatorDefault", "kCFTypeDictionaryKeyCallBacks" and "kCFTypeDictionaryValueCallBacks", each
// the only one of its kind that the calls below take. Null for another name.
struct CFConstant;
const CFConstant* LookUpCFConstant(std::string_view name);

void CFRelease(CFTypeRef object);
using OwnedCFObject = Owned<CFObject, CFRelease>;

// A constant string, which is never released.
CFTypeRef CFSTR(std::string_view text);

inline constexpr uint32_t CFStringEncodingUtf8 = 0x08000100;

// The URL must be absolute, and the base null.
CFTypeRef CFURLCreateWithBytes(const CFConstant* allocator, const char* bytes, size_t length,
                               uint32_t encoding, CFTypeRef base);

enum class CFNumberType { SInt32 };

CFTypeRef CFNumberCreate(const CFConstant* allocator, CFNumberType type, const void* value);

CFTypeRef CFDictionaryCreateMutable(const CFConstant* allocator, size_t capacity,
                                    const CFConstant* key_callbacks, const CFConstant* value_callbacks);

// The key is a string. The dictionary holds the value.
void CFDictionarySetValue(CFTypeRef dictionary, CFTypeRef key, CFTypeRef value);

}  // namespace nalto
