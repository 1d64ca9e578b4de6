#pragma once

#include <objbase.h>

namespace tallora {

// Keeps the calling thread in a single-threaded COM apartment while it lives:
// SAPI's objects are created, called and heard from on the UI thread only.
// The host usually entered the apartment already; each successful entry is
// balanced by its own exit.
class ComApartment {
 public:
  ComApartment();
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

  // Whether COM can be used on this thread (a multithreaded apartment entered
  // by someone else serves as well).
  bool usable() const;

 private:
  HRESULT result_;
};

}  // namespace tallora
