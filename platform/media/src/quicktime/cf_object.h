// What lies behind a CFTypeRef.
#pragma once

#include <map>
#include <string>
#include <variant>

#include "platform/component/implements.h"
#include "platform/media/core_foundation.h"

namespace nalto {

struct CFObject final : Implements<nsISupports> {
  using Dictionary = std::map<std::string, Ref<CFObject>>;
  using Value = std::variant<std::string, int32_t, Dictionary>;  // A URL is its text.

  template <class Kind>
  explicit CFObject(Kind initial) : value(std::move(initial)) {}

  Value value;
};

// Null if the object is null or of another kind.
template <class Kind>
Kind* As(CFTypeRef object) {
  return object ? std::get_if<Kind>(&object->value) : nullptr;
}

}  // namespace nalto
