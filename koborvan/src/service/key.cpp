#include "koborvan/src/service/key.h"

#include "platform/component/text.h"

namespace nalto::koborvan {

Result ReadKey(nsIVariant* variant, Key& key) {
  if (!variant) return Result::NullPointer;
  VariantType type{};
  TRY(variant->GetDataType(&type));
  if (type == VTYPE_INT32) return variant->GetAsInt32(&key.emplace<int32_t>());
  if (type != VTYPE_WSTRING_SIZE_IS) return Result::InvalidArgument;

  std::u16string text;
  TRY(variant->GetAsWString(text));
  return Answer(&key, ToUtf8(text));
}

}  // namespace nalto::koborvan
