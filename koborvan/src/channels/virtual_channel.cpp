#include "koborvan/src/channels/virtual_channel.h"

#include "koborvan/src/service/key.h"

namespace nalto::koborvan {

Result OrvanVirtualChannel::GetEntry(nsIVariant* variant, IOrvanEntry** entry) {
  TRY(Answer(entry, nullptr));
  Key key;
  const Result read = ReadKey(variant, key);
  if (Failed(read)) return read == Result::InvalidArgument ? Result::Ok : read;

  if (const auto* index = std::get_if<int32_t>(&key)) return ElementAt(contents_, *index).CopyTo(entry);
  return FindByText(contents_, &IOrvanEntry::GetUrn, std::get<std::string>(key)).CopyTo(entry);
}

}  // namespace nalto::koborvan
