/*
 * Enters the apartment on construction and leaves it on destruction, which must happen on the same
 * thread.
 */
#include "platform/speech/windows/com_apartment.h"

namespace tallora {

ComApartment::ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}

ComApartment::~ComApartment() {
  // S_FALSE (already entered) also succeeds and needs its exit; RPC_E_CHANGED_MODE entered
  // nothing.
  if (SUCCEEDED(result_)) CoUninitialize();
}

bool ComApartment::usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

}  // namespace tallora
