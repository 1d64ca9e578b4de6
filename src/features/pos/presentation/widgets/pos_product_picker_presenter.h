#pragma once

#include <QCoroTask>

class QWidget;

namespace tallora {

// Opens the product picker in a sheet ("Agregar productos"): a search, or a
// scan with the camera where the machine has one. Adding a product closes
// it; the returned task completes when it has closed. With `autoOpenScanner`
// the camera opens at once (when there is one); a code it reads is looked up
// like a typed one.
class PosProductPickerPresenter {
 public:
  static QCoro::Task<> show(QWidget* context, bool autoOpenScanner = false);
  // Whether the picker offers the camera here.
  static bool canScan(QWidget* context);
  // Reads one code with the camera and hands it to the open picker's lookup.
  static QCoro::Task<> scanInto(QWidget* context, QWidget* picker);
};

}  // namespace tallora
