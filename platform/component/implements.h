// QueryInterface, AddRef and Release for a class that lists its interfaces:
//
//   class Pump final : public Implements<IMediaNode, ISourcePort> { ... };
//
// The class answers each listed interface and all that it extends; the first is the object's identity. In
// place of an interface the list may name a class that implements some of its methods.
#pragma once

#include <atomic>
#include <type_traits>

#include "platform/component/ref.h"

namespace nalto {
namespace detail {

template <class T>
void* FindInterface(T* object, const Id& iid) {
  using Declared = decltype(T::Iid);
  typename Declared::Interface* found = object;
  if (iid == T::Iid) return found;
  if constexpr (std::is_same_v<typename Declared::Interface, nsISupports>) {
    return nullptr;
  } else {
    return FindInterface<typename Declared::Base>(found, iid);
  }
}

template <class... Interfaces, class Object>
Result QueryAmong(Object* object, const Id& iid, void** instance) {
  if (!instance) return Result::NullPointer;
  if (!((*instance = FindInterface<Interfaces>(object, iid)) || ...)) return Result::NoInterface;
  object->AddRef();
  return Result::Ok;
}

template <class Count, class... Interfaces>
class Counted : public Interfaces... {
 public:
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;

  Result QueryInterface(const Id& iid, void** instance) override {
    return QueryAmong<Interfaces...>(this, iid, instance);
  }

  uint32_t AddRef() override { return ++count_; }

  // Out of line, or the compiler takes every use after a Release for a use after free.
  [[gnu::noinline]] uint32_t Release() override {
    if (const uint32_t left = --count_) return left;
    // A reference taken and dropped by the destructor must not start a second destruction.
    count_ = 1;
    delete this;
    return 0;
  }

 protected:
  Counted() = default;
  virtual ~Counted() = default;

 private:
  Count count_{0};
};

}  // namespace detail

template <class... Interfaces>
using Implements = detail::Counted<uint32_t, Interfaces...>;

// For objects that more than one thread holds.
template <class... Interfaces>
using ImplementsAtomic = detail::Counted<std::atomic<uint32_t>, Interfaces...>;

// Adds interfaces to a base class that already implements some; they share its count and its identity.
template <class Base, class... Interfaces>
class Extends : public Base, public Interfaces... {
 public:
  using Base::Base;

  Result QueryInterface(const Id& iid, void** instance) override {
    const Result result = Base::QueryInterface(iid, instance);
    return result == Result::NoInterface ? detail::QueryAmong<Interfaces...>(this, iid, instance) : result;
  }
  uint32_t AddRef() override { return Base::AddRef(); }
  uint32_t Release() override { return Base::Release(); }
};

}  // namespace nalto
