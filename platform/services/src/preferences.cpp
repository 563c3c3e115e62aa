/*
 * Keeps preferences in memory, in one map from key to a value that remembers its type. The typed
 * methods all lead to one Get and one Set.
 */
#include "platform/services/preferences.h"

#include <map>
#include <variant>

#include "platform/component/implements.h"
#include "platform/services/src/components.h"

namespace nalto {
namespace {

class Preferences final : public Implements<nsIPrefBranch> {
 public:
  Result GetBoolPref(std::string_view key, bool* value) override { return Get(key, value); }
  Result GetIntPref(std::string_view key, int32_t* value) override { return Get(key, value); }
  Result GetCharPref(std::string_view key, std::string& value) override { return Get(key, &value); }

  Result SetBoolPref(std::string_view key, bool value) override { return Set(key, value); }
  Result SetIntPref(std::string_view key, int32_t value) override { return Set(key, value); }
  Result SetCharPref(std::string_view key, std::string_view value) override {
    // The conversion is explicit because a string_view does not turn into the variant's string by
    // itself.
    return Set(key, std::string(value));
  }

 private:
  using Value = std::variant<bool, int32_t, std::string>;

  template <class T>
  Result Get(std::string_view key, T* value) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return Result::NotAvailable;
    // Yields null if another type is stored: after SetIntPref, GetBoolPref on the same key gives
    // WrongType.
    const T* const stored = std::get_if<T>(&found->second);
    return stored ? Answer(value, *stored) : Result::WrongType;
  }

  Result Set(std::string_view key, Value value) {
    // Replaces the type along with the value.
    values_.insert_or_assign(std::string(key), std::move(value));
    return Result::Ok;
  }

  // The transparent comparison lets find take a string_view without building a string.
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace

constexpr Constructor NewPreferences = Construct<Preferences>;

}  // namespace nalto
