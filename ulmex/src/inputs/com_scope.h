// Keeps COM initialised for as long as it lives.
#pragma once

#include "platform/media/com.h"

namespace nalto::ulmex {

class ComScope {
 public:
  ComScope() { CoInitialize(); }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() { CoUninitialize(); }
};

}  // namespace nalto::ulmex
