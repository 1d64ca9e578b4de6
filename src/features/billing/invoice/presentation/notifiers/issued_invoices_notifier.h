#pragma once

#include "core/providers/state_notifier.h"

#include <QtGlobal>

#include <algorithm>
#include <memory>

namespace tallora {

// How many invoices this app has issued since it started: a screen that shows
// sales compares it with the count its figures were read at (an
// IssuedInvoicesMark) and reads them again once it has moved.
class IssuedInvoicesNotifier final : public StateNotifier<quint64> {
 public:
  IssuedInvoicesNotifier() : StateNotifier<quint64>(0) {}

  void noteIssued() { setState(state() + 1); }
};

// The count of issued invoices a reader's figures include. The reader takes
// `now()` when a read starts and `keep`s it once that read has succeeded: an
// invoice issued during the read may be missing from it, so it still counts
// as missed. A reader is made to read at once: what was issued before it
// counts as read.
class IssuedInvoicesMark {
 public:
  explicit IssuedInvoicesMark(std::shared_ptr<const IssuedInvoicesNotifier> issued = {})
      : issued_(issued), kept_(issued ? issued->state() : 0) {}

  quint64 now() const {
    const std::shared_ptr<const IssuedInvoicesNotifier> issued = issued_.lock();
    return issued ? issued->state() : 0;
  }
  void keep(quint64 readAt) { kept_ = std::max(kept_, readAt); }
  // An invoice was issued after the figures kept were read.
  bool missed() const { return now() > kept_; }

 private:
  std::weak_ptr<const IssuedInvoicesNotifier> issued_;
  quint64 kept_ = 0;
};

}  // namespace tallora
