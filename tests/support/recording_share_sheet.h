#pragma once

#include "platform/share/share_sheet.h"

namespace tallora::testing {

// What a screen shared, as the share sheet received it.
class RecordingShareSheet final : public ShareSheet {
 public:
  QCoro::Task<> share(QWidget*, QList<SharedFile> files) override {
    shared << files;
    co_return;
  }
  QList<SharedFile> shared;
};

}  // namespace tallora::testing
