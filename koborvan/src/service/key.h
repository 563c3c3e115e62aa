// The key by which the user interface names a channel or a programme: a place in a list, or a text.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/component/variant.h"

namespace nalto::koborvan {

using Key = std::variant<int32_t, std::string>;

// A variant of any other type is an InvalidArgument.
Result ReadKey(nsIVariant* variant, Key& key);

// Whether a text that names a programme is its URN, as opposed to its ID.
inline bool IsUrn(std::string_view text) { return text.starts_with("urn:"); }

// Null for an index outside the list.
template <class T>
Ref<T> ElementAt(const std::vector<Ref<T>>& list, int32_t index) {
  return index >= 0 && index < std::ssize(list) ? list[index] : nullptr;
}

// The first element whose getter gives the text, or null: FindByText(channels, &IOrvanChannel::GetUrn, urn).
template <class T>
Ref<T> FindByText(const std::vector<Ref<T>>& list, Result (T::*getter)(std::string&),
                  std::string_view wanted) {
  std::string text;
  for (const Ref<T>& element : list) {
    if (Succeeded((*element.*getter)(text)) && text == wanted) return element;
  }
  return nullptr;
}

}  // namespace nalto::koborvan
