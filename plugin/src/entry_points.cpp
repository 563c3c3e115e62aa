// The three exports, and the functions that pass the browser's calls on to an instance's object.
#include <utility>

#include "plugin/src/plugin_instance.h"

namespace nalto::plugin {
namespace {

constexpr uint16_t InterfaceVersion = 18;
constexpr uint16_t SmallestBrowserTable = 176;

nsPluginInstanceBase* ObjectOf(NPP instance) {
  return instance ? static_cast<nsPluginInstanceBase*>(instance->plugin_data) : nullptr;
}

// Tells the two reasons for a null ObjectOf apart: no instance was given, or the instance has no
// object, for instance after a failed attachment.
NPError WhyNoObject(NPP instance) { return instance ? NPERR_GENERIC_ERROR : NPERR_INVALID_INSTANCE_ERROR; }

void DestroyObjectOf(NPP instance) {
  // plugin_data is cleared before the object is destroyed, so a call that arrives meanwhile or
  // later finds no object instead of a dead one. The instance must not be null.
  DestroyPluginInstance(static_cast<nsPluginInstanceBase*>(std::exchange(instance->plugin_data, nullptr)));
}

NPError NPP_New(char* mime_type, NPP instance, uint16_t mode, int16_t count, char** names, char** values,
                NPSavedData* saved) {
  if (!instance) return NPERR_INVALID_INSTANCE_ERROR;
  // The record lives on the stack for this call, so an object has to copy the fields it wants to
  // keep, not the record's address.
  const CreationRecord record{instance, mime_type, mode, static_cast<uint16_t>(count), names, values, saved};
  nsPluginInstanceBase* const object = CreatePluginInstance(&record);
  if (!object) return NPERR_OUT_OF_MEMORY_ERROR;
  instance->plugin_data = object;
  return NPERR_NO_ERROR;
}

NPError NPP_Destroy(NPP instance, NPSavedData**) {
  if (!instance) return NPERR_INVALID_INSTANCE_ERROR;
  // The object lets go of its window while it still exists. An instance whose object is already
  // gone is not an error here.
  if (auto* object = ObjectOf(instance)) object->DetachWindow();
  DestroyObjectOf(instance);
  return NPERR_NO_ERROR;
}

NPError NPP_SetWindow(NPP instance, NPWindow* window) {
  auto* object = ObjectOf(instance);
  if (!object) return WhyNoObject(instance);
  if (!window) return NPERR_GENERIC_ERROR;
  // Attaching happens once, at the first window with a native handle; later calls go straight to
  // SetWindow. If it fails, the object is destroyed but the instance remains, so further calls
  // report a generic error.
  if (!object->IsAttached() && window->native_handle && !object->AttachWindow(window)) {
    DestroyObjectOf(instance);
    return NPERR_MODULE_LOAD_FAILED_ERROR;
  }
  return object->SetWindow(window);
}

NPError NPP_NewStream(NPP instance, char* mime_type, NPStream* stream, NPBool seekable,
                      uint16_t* stream_type) {
  auto* object = ObjectOf(instance);
  return object ? object->NewStream(mime_type, stream, seekable, stream_type) : WhyNoObject(instance);
}

NPError NPP_DestroyStream(NPP instance, NPStream* stream, NPReason reason) {
  auto* object = ObjectOf(instance);
  return object ? object->DestroyStream(stream, reason) : WhyNoObject(instance);
}

void NPP_StreamAsFile(NPP instance, NPStream* stream, const char* file_name) {
  if (auto* object = ObjectOf(instance)) object->StreamAsFile(stream, file_name);
}

int32_t NPP_WriteReady(NPP instance, NPStream* stream) {
  auto* object = ObjectOf(instance);
  // Together with NPP_Write, which claims the full length when there is no object, this lets the
  // browser drain a stream that nobody reads instead of waiting on it.
  return object ? object->WriteReady(stream) : AnyAmount;
}

int32_t NPP_Write(NPP instance, NPStream* stream, int32_t offset, int32_t length, void* buffer) {
  auto* object = ObjectOf(instance);
  return object ? object->Write(stream, offset, length, buffer) : length;
}

void NPP_Print(NPP instance, NPPrint* print) {
  if (auto* object = ObjectOf(instance)) object->Print(print);
}

int16_t NPP_HandleEvent(NPP instance, void* event) {
  auto* object = ObjectOf(instance);
  // Zero tells the browser that the event was not handled.
  return object ? object->HandleEvent(event) : int16_t{0};
}

void NPP_URLNotify(NPP instance, const char* url, NPReason reason, void* notify_data) {
  if (auto* object = ObjectOf(instance)) object->URLNotify(url, reason, notify_data);
}

NPError NPP_GetValue(NPP instance, NPVariable variable, void* value) {
  auto* object = ObjectOf(instance);
  return object ? object->GetValue(variable, value) : WhyNoObject(instance);
}

NPError NPP_SetValue(NPP instance, NPVariable variable, void* value) {
  auto* object = ObjectOf(instance);
  return object ? object->SetValue(variable, value) : WhyNoObject(instance);
}

}  // namespace
}  // namespace nalto::plugin

using namespace nalto::plugin;

NP_EXPORT NPError NP_GetEntryPoints(NPPluginFuncs* plugin) {
  if (!plugin) return NPERR_INVALID_FUNCTABLE_ERROR;
  // The browser reaches the functions above through this table alone, since they have internal
  // linkage.
  plugin->version = InterfaceVersion;
  plugin->create = NPP_New;
  plugin->destroy = NPP_Destroy;
  plugin->set_window = NPP_SetWindow;
  plugin->new_stream = NPP_NewStream;
  plugin->destroy_stream = NPP_DestroyStream;
  plugin->stream_as_file = NPP_StreamAsFile;
  plugin->write_ready = NPP_WriteReady;
  plugin->write = NPP_Write;
  plugin->print = NPP_Print;
  plugin->handle_event = NPP_HandleEvent;
  plugin->url_notify = NPP_URLNotify;
  plugin->get_value = NPP_GetValue;
  plugin->set_value = NPP_SetValue;
  return NPERR_NO_ERROR;
}

NP_EXPORT NPError NP_Initialize(const NPBrowserFuncs* browser) {
  if (!browser) return NPERR_INVALID_FUNCTABLE_ERROR;
  // The high byte is the major version. For 18 it is 0, so a browser that reports 27 is accepted,
  // while 256, major version 1, is refused.
  if (browser->version >> 8 > InterfaceVersion >> 8) return NPERR_INCOMPATIBLE_VERSION_ERROR;
  if (browser->size < SmallestBrowserTable) return NPERR_INVALID_FUNCTABLE_ERROR;
  // Comes last, so a browser that is turned away leaves the module uninitialised.
  return PluginModuleInit();
}

NP_EXPORT NPError NP_Shutdown() {
  PluginModuleShutdown();
  return NPERR_NO_ERROR;
}
