// The identifier by which the back end tells one installation from another.
#pragma once

#include <string>
#include <string_view>

#include "platform/component/supports.h"

namespace nalto {

inline constexpr std::string_view ClientIdentityContractId = CLIENT_CONTRACT("csi;1");

struct IClientIdentity : nsISupports {
  static constexpr InterfaceId<IClientIdentity> Iid{"08F7CE2D-FC01-43CD-A43E-FC27E44F9CA6"};

  // Holds the place of the client's first operation, which nothing here calls.
  virtual Result Reserved() { return Result::NotImplemented; }

  // Random, made at the first request and kept in the profile.
  virtual Result GetClientId(std::string& id) = 0;
};

}  // namespace nalto
