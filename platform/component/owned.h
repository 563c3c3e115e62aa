// The owner of a C library's handle: using Database = Owned<sqlite3, sqlite3_close>.
#pragma once

#include <memory>

namespace nalto {

// Calls a function that frees a handle, given either the handle or its address.
template <auto Free>
struct FreeWith {
  template <class T>
  void operator()(T* handle) const {
    if constexpr (requires { Free(handle); }) {
      Free(handle);
    } else {
      Free(&handle);
    }
  }
};

template <class T, auto Free>
using Owned = std::unique_ptr<T, FreeWith<Free>>;

}  // namespace nalto
