/*
 * Takes events one at a time from a SAPI source and frees what each carries before the next is
 * fetched or the object dies.
 */
#include "platform/speech/windows/sapi_event.h"

namespace tallora {

SapiEvent::~SapiEvent() { clear(); }

bool SapiEvent::next(ISpEventSource* source) {
  clear();
  ULONG fetched = 0;
  // An empty queue gives S_FALSE, which SUCCEEDED would accept.
  return source->GetEvents(1, &event_, &fetched) == S_OK && fetched == 1;
}

// The pointer is borrowed: it needs its own AddRef to outlast the next call to next().
ISpRecoResult* SapiEvent::recoResult() const {
  if (event_.elParamType != SPET_LPARAM_IS_OBJECT || event_.lParam == 0) return nullptr;
  return reinterpret_cast<ISpRecoResult*>(event_.lParam);
}

void SapiEvent::clear() {
  // What the event's lParam holds is owned by whoever took the event.
  switch (event_.elParamType) {
    case SPET_LPARAM_IS_TOKEN:
    case SPET_LPARAM_IS_OBJECT:
      if (event_.lParam != 0) reinterpret_cast<IUnknown*>(event_.lParam)->Release();
      break;
    case SPET_LPARAM_IS_POINTER:
    case SPET_LPARAM_IS_STRING:
      CoTaskMemFree(reinterpret_cast<void*>(event_.lParam));
      break;
    default:
      break;
  }
  // Resetting the event keeps a second clear() from releasing the same object twice.
  event_ = SPEVENT{};
}

}  // namespace tallora
