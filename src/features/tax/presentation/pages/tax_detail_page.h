#pragma once

#include "presentation/shell/detail_stand_in_page.h"

namespace tallora {

// The placeholder of "/taxes/:taxId".
class TaxDetailPage : public DetailStandInPage {
  Q_OBJECT

 public:
  explicit TaxDetailPage(const QString& taxId, QWidget* parent = nullptr);
};

}  // namespace tallora
