// As much of the browser's plug-in interface as this plug-in needs. A structure that is only ever passed by
// pointer ends after the last field that we read.
#pragma once

#include <cstdint>

// On Windows the browser calls the three exports as it calls the system, and the table's entries as plain C.
#ifdef _WIN32
#define NP_EXPORT extern "C" __attribute__((stdcall))
#else
#define NP_EXPORT extern "C" __attribute__((visibility("default")))
#endif

enum NPError : int16_t {
  NPERR_NO_ERROR = 0,
  NPERR_GENERIC_ERROR = 1,
  NPERR_INVALID_INSTANCE_ERROR = 2,
  NPERR_INVALID_FUNCTABLE_ERROR = 3,
  NPERR_MODULE_LOAD_FAILED_ERROR = 4,
  NPERR_OUT_OF_MEMORY_ERROR = 5,
  NPERR_INCOMPATIBLE_VERSION_ERROR = 8,
};

using NPBool = uint8_t;
using NPReason = int16_t;
using NPVariable = int32_t;

struct NPPrint;
struct NPSavedData;
struct NPStream;

// One embedded object.
struct NPInstance {
  void* plugin_data;
  void* browser_data;
};
using NPP = NPInstance*;

struct NPWindow {
  void* native_handle;
};

struct NPBrowserFuncs {
  uint16_t size;
  uint16_t version;  // The major version is the high byte.
};

struct NPPluginFuncs {
  uint16_t size;
  uint16_t version;
  NPError (*create)(char* mime_type, NPP, uint16_t mode, int16_t count, char** names, char** values,
                    NPSavedData*);
  NPError (*destroy)(NPP, NPSavedData**);
  NPError (*set_window)(NPP, NPWindow*);
  NPError (*new_stream)(NPP, char* mime_type, NPStream*, NPBool seekable, uint16_t* stream_type);
  NPError (*destroy_stream)(NPP, NPStream*, NPReason);
  void (*stream_as_file)(NPP, NPStream*, const char* file_name);
  int32_t (*write_ready)(NPP, NPStream*);
  int32_t (*write)(NPP, NPStream*, int32_t offset, int32_t length, void* buffer);
  void (*print)(NPP, NPPrint*);
  int16_t (*handle_event)(NPP, void* event);
  void (*url_notify)(NPP, const char* url, NPReason, void* notify_data);
  void* browser_owned;
  NPError (*get_value)(NPP, NPVariable, void* value);
  NPError (*set_value)(NPP, NPVariable, void* value);
};

NP_EXPORT NPError NP_GetEntryPoints(NPPluginFuncs* plugin);
NP_EXPORT NPError NP_Initialize(const NPBrowserFuncs* browser);
NP_EXPORT NPError NP_Shutdown();
