// The plug-in exists to be found: a web page that sees its MIME type knows that the client is installed. An
// embedded object only remembers its window.
#include <new>

#include "plugin/src/plugin_instance.h"

namespace nalto::plugin {
namespace {

class nsNaltoSpot final : public nsPluginInstanceBase {
 public:
  explicit nsNaltoSpot(NPP instance) : instance_(instance) {}

  bool AttachWindow(NPWindow* window) override {
    if (!window) return false;
    native_window_ = window->native_handle;
    if (!native_window_) return false;
    attached_ = true;
    return true;
  }

  void DetachWindow() override {
    native_window_ = nullptr;
    attached_ = false;
  }

  bool IsAttached() override { return attached_; }

 private:
  [[maybe_unused]] NPP instance_;
  bool attached_ = false;
  void* native_window_ = nullptr;
};

}  // namespace

NPError PluginModuleInit() { return NPERR_NO_ERROR; }

void PluginModuleShutdown() {}

nsPluginInstanceBase* CreatePluginInstance(const CreationRecord* record) {
  return record ? new (std::nothrow) nsNaltoSpot(record->instance) : nullptr;
}

void DestroyPluginInstance(nsPluginInstanceBase* object) { delete static_cast<nsNaltoSpot*>(object); }

}  // namespace nalto::plugin
