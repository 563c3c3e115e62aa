/*
 * Makes and reads the reference-counted strings, numbers and dictionaries that callers hold as
 * CFTypeRef. The named constants are recognised by address, so an allocator or callback set has to
 * come from LookUpCFConstant. The create functions share Create, whose result the caller owns and
 * gives back with CFRelease.
 */
#include "platform/media/src/quicktime/cf_object.h"

namespace nalto {

struct CFConstant {
  std::string_view name;
};

namespace {

constexpr CFConstant DefaultAllocator{"kCFAllocatorDefault"};
constexpr CFConstant KeyCallbacks{"kCFTypeDictionaryKeyCallBacks"};
constexpr CFConstant ValueCallbacks{"kCFTypeDictionaryValueCallBacks"};

template <class Kind>
CFTypeRef Create(const CFConstant* allocator, Kind value) {
  return allocator == &DefaultAllocator ? MakeRef<CFObject>(std::move(value)).Detach() : nullptr;
}

}  // namespace

const CFConstant* LookUpCFConstant(std::string_view name) {
  for (const CFConstant* constant : {&DefaultAllocator, &KeyCallbacks, &ValueCallbacks}) {
    if (constant->name == name) return constant;
  }
  return nullptr;
}

void CFRelease(CFTypeRef object) { object->Release(); }

// The table keeps its own reference and hands out the same object for equal text, so the caller
// does not own the result and must not release it.
CFTypeRef CFSTR(std::string_view text) {
  static CFObject::Dictionary strings;
  Ref<CFObject>& string = strings[std::string(text)];
  if (!string) string = MakeRef<CFObject>(std::string(text));
  return string;
}

CFTypeRef CFURLCreateWithBytes(const CFConstant* allocator, const char* bytes, size_t length,
                               uint32_t encoding, CFTypeRef base) {
  return encoding == CFStringEncodingUtf8 && !base ? Create(allocator, std::string(bytes, length)) : nullptr;
}

// The type is ignored, so `value` must point to a readable 32-bit integer.
CFTypeRef CFNumberCreate(const CFConstant* allocator, CFNumberType, const void* value) {
  return Create(allocator, *static_cast<const int32_t*>(value));
}

CFTypeRef CFDictionaryCreateMutable(const CFConstant* allocator, size_t, const CFConstant* key_callbacks,
                                    const CFConstant* value_callbacks) {
  if (key_callbacks != &KeyCallbacks || value_callbacks != &ValueCallbacks) return nullptr;
  return Create(allocator, CFObject::Dictionary());
}

// Changes nothing if `dictionary` is no dictionary or `key` no string. A key already present gets
// the new value.
void CFDictionarySetValue(CFTypeRef dictionary, CFTypeRef key, CFTypeRef value) {
  auto* const entries = As<CFObject::Dictionary>(dictionary);
  const auto* const name = As<std::string>(key);
  if (entries && name) (*entries)[*name] = value;
}

}  // namespace nalto
