/*
 * Keeps typed values under wide string keys behind IValueBag. The setters funnel into one Set,
 * which widens integers to 64 bits, copies text and takes a reference to objects. The getters go
 * through Find, which tells a missing key from a value of another kind, and integer reads then
 * check that the number fits the type asked for. MakeBag fills a bag through the same Set, so both
 * ways of storing agree.
 */
#include "platform/component/value_bag.h"

#include <map>

#include "platform/component/implements.h"
#include "platform/component/module.h"

namespace nalto {
namespace {

class ValueBag final : public ImplementsAtomic<IValueBag> {
  using Key = std::u16string_view;

 public:
  Result GetInt32(Key key, int32_t* value) override { return GetInteger(key, value); }
  Result GetUint32(Key key, uint32_t* value) override { return GetInteger(key, value); }
  Result GetInt64(Key key, int64_t* value) override { return GetInteger(key, value); }
  Result GetUint64(Key key, uint64_t* value) override { return GetInteger(key, value); }
  Result GetUTF8String(Key key, std::string& value) override { return GetCString(key, value); }

  Result GetCString(Key key, std::string& value) override {
    const std::string* text = nullptr;
    TRY(Find(key, &text));
    return Answer(&value, *text);
  }

  Result GetInterface(Key key, const Id& iid, void** value) override {
    const Ref<nsISupports>* object = nullptr;
    TRY(Find(key, &object));
    // An object may have been stored as null, which answers NoInterface instead of being called.
    return *object ? (*object)->QueryInterface(iid, value) : Result::NoInterface;
  }

  Result SetInt32(Key key, int32_t value) override { return Set(key, value); }
  Result SetUint32(Key key, uint32_t value) override { return Set(key, value); }
  Result SetInt64(Key key, int64_t value) override { return Set(key, value); }
  Result SetUint64(Key key, uint64_t value) override { return Set(key, value); }
  Result SetCString(Key key, std::string_view value) override { return Set(key, value); }
  Result SetUTF8String(Key key, std::string_view value) override { return Set(key, value); }

  template <class T>
  Result Set(Key key, T value) {
    // Creates the entry or reuses the one under this key. The assignment below may change its
    // kind, so text can replace an object.
    Value& slot = values_[std::u16string(key)];
    if constexpr (std::is_integral_v<T>) {
      // Signedness survives the widening: 7u is kept as uint64_t and -1 as int64_t.
      slot = std::conditional_t<std::is_signed_v<T>, int64_t, uint64_t>{value};
    } else if constexpr (std::is_pointer_v<T>) {
      slot = Ref<nsISupports>(value);
    } else {
      slot = std::string(value);
    }
    return Result::Ok;
  }

 private:
  using Value = std::variant<int64_t, uint64_t, std::string, Ref<nsISupports>>;

  template <class T>
  Result Find(Key key, const T** value) const {
    // The pointer handed back points into the map, so it holds only until this entry is set again.
    const auto found = values_.find(key);
    if (found == values_.end()) return Result::NotAvailable;
    *value = std::get_if<T>(&found->second);
    return *value ? Result::Ok : Result::WrongType;
  }

  template <class T>
  Result GetInteger(Key key, T* value) const {
    const auto narrow = [value](auto number) {
      // Checks before writing, so -1 read as uint32_t gives WrongType and leaves the caller's
      // value alone.
      return std::in_range<T>(number) ? Answer(value, static_cast<T>(number)) : Result::WrongType;
    };
    // A number sits under one of two kinds, so both are tried. The second lookup's failure is the
    // one reported: NotAvailable for a missing key, WrongType for text or an object.
    if (const int64_t* number = nullptr; Succeeded(Find(key, &number))) return narrow(*number);
    const uint64_t* number = nullptr;
    TRY(Find(key, &number));
    return narrow(*number);
  }

  // The transparent comparison lets Find search by view without building a string.
  std::map<std::u16string, Value, std::less<>> values_;
};

}  // namespace

Result NS_NewHashPropertyBag2(IValueBag** bag) {
  return Construct<ValueBag>(nullptr, IValueBag::Iid, reinterpret_cast<void**>(bag));
}

Ref<IValueBag> MakeBag(std::initializer_list<BagEntry> entries) {
  auto bag = MakeRef<ValueBag>();
  for (const BagEntry& entry : entries) {
    std::visit([&](auto value) { bag->Set(entry.key, value); }, entry.value);
  }
  return bag;
}

}  // namespace nalto
