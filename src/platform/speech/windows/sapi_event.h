#pragma once

// SAPI's header needs Windows' basic types first.
#include <windows.h>

#include <sapi.h>

namespace tallora {

// One event taken from a SAPI event queue. The event may own a COM object, a
// token or a block of memory: it is released when the next event is taken
// and when this object goes.
class SapiEvent {
 public:
  SapiEvent() = default;
  ~SapiEvent();
  SapiEvent(const SapiEvent&) = delete;
  SapiEvent& operator=(const SapiEvent&) = delete;

  // Takes the next queued event of `source`; false once the queue is empty.
  bool next(ISpEventSource* source);

  SPEVENTENUM id() const { return static_cast<SPEVENTENUM>(event_.eEventId); }
  ULONG stream() const { return event_.ulStreamNum; }
  WPARAM wParam() const { return event_.wParam; }
  LPARAM lParam() const { return event_.lParam; }
  // The recognition result a hypothesis or recognition event carries, or null.
  ISpRecoResult* recoResult() const;

 private:
  void clear();

  SPEVENT event_{};
};

}  // namespace tallora
