// The root of all interfaces. An interface declares its ID, and the interface it extends, in one line:
//
//   struct IPictureFrame : IMediaFrame {
//     static constexpr InterfaceId<IPictureFrame, IMediaFrame> Iid{"7D8F4D77-F80D-4604-9A51-2F111E94B461"};
//     virtual Result GetWidth(uint32_t* width) = 0;
//   };
//
// An object passed in is borrowed for the call; an object passed out carries a reference for the caller.
#pragma once

#include <concepts>
#include <cstdint>

#include "platform/component/id.h"
#include "platform/component/result.h"

namespace nalto {

struct nsISupports;

template <class Named, class Extended = nsISupports>
struct InterfaceId : Id {
  using Interface = Named;
  using Base = Extended;
  using Id::Id;
};

struct nsISupports {
  static constexpr InterfaceId<nsISupports> Iid{"00000000-0000-0000-C000-000000000046"};

  virtual Result QueryInterface(const Id& iid, void** instance) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~nsISupports() = default;
};

// An interface that can be asked for: one with an ID of its own, not an inherited one.
template <class T>
concept Queryable = std::same_as<typename decltype(T::Iid)::Interface, T>;

}  // namespace nalto
