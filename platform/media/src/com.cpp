/*
 * Counts initializations for the whole process and, while that count is above zero, creates the
 * one class known here, the filter graph.
 */
#include "platform/media/com.h"

#include <atomic>

#include "platform/component/module.h"
#include "platform/media/src/directshow/filter_graph.h"

namespace nalto {
namespace {

std::atomic<uint32_t> initializations = 0;

}  // namespace

Result CoInitialize() {
  ++initializations;
  return Result::Ok;
}

void CoUninitialize() {
  if (initializations > 0) --initializations;
}

Result CoCreateInstance(const Id& class_id, IUnknown* outer, uint32_t contexts, const Id& iid,
                        void** instance) {
  // Done first, so that the refusals below leave the caller with null.
  TRY(Answer(instance, nullptr));
  if (initializations == 0) return Result::NotInitialized;
  if (class_id != CLSID_FilterGraph || !(contexts & InProcessServer)) return Result::NotRegistered;
  return Construct<media::FilterGraph>(outer, iid, instance);
}

}  // namespace nalto
