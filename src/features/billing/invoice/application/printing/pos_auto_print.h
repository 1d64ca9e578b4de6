#pragma once

#include <QString>

#include <optional>

namespace tallora {

// Decides whether a success screen prints its invoice by itself: once per
// invoice id per run of the app, however many screens show it. One gate per
// screen; the id scheduled last anywhere is shared by all gates.
class PosAutoPrintGate {
 public:
  // True when `invoiceId` should be scheduled now; the id is then marked
  // before the preference is read, so it never prints by itself later.
  bool schedule(const QString& invoiceId);

  // Forgets the id shared by every gate (tests start each run fresh).
  static void resetShared();

 private:
  std::optional<QString> lastScheduled_;
};

}  // namespace tallora
