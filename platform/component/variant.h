// A value whose type the caller chooses, as the user interface's scripts pass it.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/component/ref.h"

namespace nalto {

enum VariantType : uint16_t {
  VTYPE_INT32 = 2,
  VTYPE_DOUBLE = 9,
  VTYPE_BOOL = 10,
  VTYPE_WSTRING_SIZE_IS = 22,
};

// A getter of another type than the value's answers WrongType.
struct nsIVariant : nsISupports {
  static constexpr InterfaceId<nsIVariant> Iid{"7B03E8D5-6F41-4C9A-A2D6-58B1C0F4937E"};

  virtual Result GetDataType(VariantType* type) = 0;
  virtual Result GetAsInt32(int32_t* value) = 0;
  virtual Result GetAsWString(std::u16string& value) = 0;
};

using VariantValue = std::variant<int32_t, double, bool, std::u16string>;

Ref<nsIVariant> MakeVariant(VariantValue value);

}  // namespace nalto
