// Property bags: typed values under wide keys. They carry node and port parameters, stream information and
// events. A bag may be held by several threads, but is only read once it is shared.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/component/ref.h"

namespace nalto {

// A failing getter leaves its out value as it was: NotAvailable for a missing key, WrongType for a value of
// another kind. An integer reads as any integer type that can hold it, and both string getters give the same
// bytes.
struct nsIPropertyBag2 : nsISupports {
  static constexpr InterfaceId<nsIPropertyBag2> Iid{"625CFD1E-DA1E-4417-9EE9-DBC8E0B3FD79"};

  virtual Result GetInt32(std::u16string_view key, int32_t* value) = 0;
  virtual Result GetUint32(std::u16string_view key, uint32_t* value) = 0;
  virtual Result GetInt64(std::u16string_view key, int64_t* value) = 0;
  virtual Result GetUint64(std::u16string_view key, uint64_t* value) = 0;
  virtual Result GetCString(std::u16string_view key, std::string& value) = 0;
  virtual Result GetUTF8String(std::u16string_view key, std::string& value) = 0;
  virtual Result GetInterface(std::u16string_view key, const Id& iid, void** value) = 0;
};

struct IValueBag : nsIPropertyBag2 {
  static constexpr InterfaceId<IValueBag, nsIPropertyBag2> Iid{"2C6D85F1-A947-4D30-8B7E-F1053E9A62D8"};

  virtual Result SetInt32(std::u16string_view key, int32_t value) = 0;
  virtual Result SetUint32(std::u16string_view key, uint32_t value) = 0;
  virtual Result SetInt64(std::u16string_view key, int64_t value) = 0;
  virtual Result SetUint64(std::u16string_view key, uint64_t value) = 0;
  virtual Result SetCString(std::u16string_view key, std::string_view value) = 0;
  virtual Result SetUTF8String(std::u16string_view key, std::string_view value) = 0;
};

Result NS_NewHashPropertyBag2(IValueBag** bag);

struct BagEntry {
  std::u16string_view key;
  std::variant<int32_t, uint32_t, int64_t, uint64_t, std::string_view, nsISupports*> value;
};

// A new bag in one expression: MakeBag({{u"name", "clock"}, {u"max_size", 1000u}}).
Ref<IValueBag> MakeBag(std::initializer_list<BagEntry> entries = {});

// A value of an integer type or std::string; nothing when the bag is null or cannot give it.
template <class T>
std::optional<T> Lookup(nsIPropertyBag2* bag, std::u16string_view key) {
  if (!bag) return std::nullopt;
  T value{};
  Result result;
  if constexpr (std::same_as<T, int32_t>) {
    result = bag->GetInt32(key, &value);
  } else if constexpr (std::same_as<T, uint32_t>) {
    result = bag->GetUint32(key, &value);
  } else if constexpr (std::same_as<T, int64_t>) {
    result = bag->GetInt64(key, &value);
  } else if constexpr (std::same_as<T, uint64_t>) {
    result = bag->GetUint64(key, &value);
  } else {
    result = bag->GetCString(key, value);
  }
  if (Failed(result)) return std::nullopt;
  return value;
}

}  // namespace nalto
