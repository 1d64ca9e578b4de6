#pragma once

#include "platform/share/share_sheet.h"

namespace tallora::testing {

// What a screen shared, as the share sheet received it.
class RecordingShareSheet final : public ShareSheet {
 public:
  QCoro::Task<ShareOutcome> share(QWidget*, QList<SharedFile> files) override {
    shared << files;
    co_return outcome;
  }
  // What the next shares report.
  ShareOutcome outcome;
  QList<SharedFile> shared;
};

}  // namespace tallora::testing
