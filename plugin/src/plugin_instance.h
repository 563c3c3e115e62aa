// What the entry points ask of a plug-in: an object for each instance, and hooks for the library's start and
// end.
#pragma once

#include "plugin/src/npapi.h"

namespace nalto::plugin {

// How many bytes we offer to take when it does not matter.
inline constexpr int32_t AnyAmount = 0x0FFFFFFF;

// By default an instance does nothing, and drops every stream that it is sent.
class nsPluginInstanceBase {
 public:
  virtual bool AttachWindow(NPWindow* window) = 0;
  virtual void DetachWindow() = 0;
  virtual bool IsAttached() = 0;

  virtual NPError SetWindow(NPWindow*) { return NPERR_NO_ERROR; }
  virtual NPError NewStream(char*, NPStream*, NPBool, uint16_t*) { return NPERR_NO_ERROR; }
  virtual NPError DestroyStream(NPStream*, NPReason) { return NPERR_NO_ERROR; }
  virtual void StreamAsFile(NPStream*, const char*) {}
  virtual int32_t WriteReady(NPStream*) { return AnyAmount; }
  virtual int32_t Write(NPStream*, int32_t /*offset*/, int32_t length, void*) { return length; }
  virtual void Print(NPPrint*) {}
  virtual int16_t HandleEvent(void*) { return 0; }
  virtual void URLNotify(const char*, NPReason, void*) {}
  virtual NPError GetValue(NPVariable, void*) { return NPERR_NO_ERROR; }
  virtual NPError SetValue(NPVariable, void*) { return NPERR_NO_ERROR; }

 protected:
  ~nsPluginInstanceBase() = default;
};

struct CreationRecord {
  NPP instance;
  char* mime_type;
  uint16_t mode;
  uint16_t argument_count;
  char** argument_names;
  char** argument_values;
  NPSavedData* saved;
};

NPError PluginModuleInit();
void PluginModuleShutdown();

// Null without a record, or when memory runs out.
nsPluginInstanceBase* CreatePluginInstance(const CreationRecord* record);
void DestroyPluginInstance(nsPluginInstanceBase* object);

}  // namespace nalto::plugin
