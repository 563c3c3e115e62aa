/*
 * Wraps one VariantValue, fixed at construction, as an nsIVariant object. Getters match the held
 * alternative exactly and convert nothing, so a bool read as an int32 gives WrongType.
 */
#include "platform/component/variant.h"

#include "platform/component/implements.h"

namespace nalto {
namespace {

class Variant final : public Implements<nsIVariant> {
 public:
  explicit Variant(VariantValue value) : value_(std::move(value)) {}

  Result GetDataType(VariantType* type) override {
    // Indexed by the alternative held, so the order must follow VariantValue: a double has index 1
    // and gives VTYPE_DOUBLE.
    constexpr VariantType TypeOfAlternative[] = {VTYPE_INT32, VTYPE_DOUBLE, VTYPE_BOOL,
                                                 VTYPE_WSTRING_SIZE_IS};
    return Answer(type, TypeOfAlternative[value_.index()]);
  }
  Result GetAsInt32(int32_t* value) override { return Get(value); }
  Result GetAsWString(std::u16string& value) override { return Get(&value); }

 private:
  template <class T>
  Result Get(T* value) const {
    const T* held = std::get_if<T>(&value_);
    return held ? Answer(value, *held) : Result::WrongType;
  }

  const VariantValue value_;
};

}  // namespace

Ref<nsIVariant> MakeVariant(VariantValue value) { return MakeRef<Variant>(std::move(value)); }

}  // namespace nalto
