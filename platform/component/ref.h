// The reference-holding pointer, and the ways to make an object and to ask it for another interface.
#pragma once

#include <concepts>
#include <cstddef>
#include <utility>

#include "platform/component/supports.h"

namespace nalto {

// Holds one reference. It converts to a plain pointer, so it can be passed wherever an object is borrowed.
// It lets go of an old object only after it has taken its new value, so that object's destructor may use it.
// NOLINTBEGIN(clang-analyzer-cplusplus.NewDelete*): the analyser cannot follow a reference count.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* object) : object_(object) {
    if (object_) object_->AddRef();
  }
  Ref(const Ref& other) : Ref(other.object_) {}
  Ref(Ref&& other) noexcept : object_(other.Detach()) {}

  template <class U>
  requires std::convertible_to<U*, T*> Ref(Ref<U> other) : object_(other.Detach()) {}

  ~Ref() {
    if (T* object = Detach()) object->Release();
  }

  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  operator T*() const { return object_; }

  // Empties the pointer and lends it as an out parameter: source->ProduceFrame(frame.Out()).
  T** Out() {
    *this = nullptr;
    return &object_;
  }
  void** OutVoid() { return reinterpret_cast<void**>(Out()); }

  // Hands the object, or null, to a caller's out parameter: return listener_.CopyTo(listener).
  template <class U>
  Result CopyTo(U** out) const {
    if (!out) return Result::NullPointer;
    *out = Ref(*this).Detach();
    return Result::Ok;
  }

  // Gives the reference away without releasing it.
  [[nodiscard]] T* Detach() { return std::exchange(object_, nullptr); }

 private:
  T* object_ = nullptr;
};
// NOLINTEND(clang-analyzer-cplusplus.NewDelete*)

template <class T, class... Arguments>
Ref<T> MakeRef(Arguments&&... arguments) {
  return Ref<T>(new T(std::forward<Arguments>(arguments)...));
}

// The object's interface I; null when it lacks it or is null itself.
template <Queryable I, class Pointer>
Ref<I> Query(const Pointer& object) {
  Ref<I> answer;
  if (object) object->QueryInterface(I::Iid, answer.OutVoid());
  return answer;
}

// Writes a getter's value to its out parameter: return Answer(width, width_).
template <class T, class Value>
Result Answer(T* out, Value&& value) {
  if (!out) return Result::NullPointer;
  *out = std::forward<Value>(value);
  return Result::Ok;
}

}  // namespace nalto
