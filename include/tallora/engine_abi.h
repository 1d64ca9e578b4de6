// The C interface between the host program's engine and the app library.
// The host loads data/libapp.so at run time and calls its exported entry point
// with this table; neither side links the other.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TALLORA_ENGINE_ABI_VERSION 1
#define TALLORA_APP_ENTRY_SYMBOL "tallora_app_main"
#define TALLORA_APP_ABI_VERSION_SYMBOL "tallora_app_abi_version"

// Answer to a platform message; data is null for "not implemented".
typedef void (*TalloraReplyFn)(const uint8_t* data, size_t size, void* user_data);

// A failure that escaped an event handler; reported to the app's error hook.
typedef void (*TalloraErrorFn)(const char* message, void* user_data);

typedef struct TalloraEngineApi {
  uint32_t abi_version;
  void* engine;

  // The widget (QWidget*) the app draws its root view into, inside the host window.
  void* view;

  // The folder that holds the app's assets (data/assets), UTF-8.
  const char* assets_path;

  // Entry-point arguments: the host's command line without the program path, UTF-8.
  int argc;
  const char* const* argv;

  // Sends a binary message on a named channel of the engine's messenger.
  void (*send_platform_message)(void* engine, const char* channel, const uint8_t* data,
                                size_t size, TalloraReplyFn reply, void* user_data);

  // Installs the hook that receives exceptions escaping an event handler.
  void (*set_ui_error_hook)(void* engine, TalloraErrorFn hook, void* user_data);

  // Tells the engine the app has produced its first frame.
  void (*frame_ready)(void* engine);
} TalloraEngineApi;

typedef int (*TalloraAppEntryFn)(const TalloraEngineApi* api);

// The ABI version the app library was built for, so that the host can refuse
// a library it cannot drive before starting it.
typedef uint32_t (*TalloraAppAbiVersionFn)(void);

#ifdef __cplusplus
}
#endif
