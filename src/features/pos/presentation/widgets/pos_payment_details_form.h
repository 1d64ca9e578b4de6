#pragma once

#include "features/pos/application/pos_payment_details_input.h"

#include <QFrame>

class QLabel;
class QPushButton;
class QScrollArea;

namespace tallora {

class ProductFormField;

// The payment conditions of a sale: term in days, tip and an optional
// observation, with "Cancelar" and "Guardar". Enter saves from any field
// (Shift+Enter starts a new line of the observation); Escape is the host's
// (dialog or sheet) to cancel. A term or tip that is not a plain number of 0
// or more keeps the form open with the field's message and the text as typed.
class PosPaymentDetailsForm : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kObservationLimit = 300;

  explicit PosPaymentDetailsForm(QWidget* parent = nullptr);

  void setValues(const QString& term, const QString& tip, const QString& observation);

  ProductFormField* termField() const { return term_; }
  ProductFormField* tipField() const { return tip_; }
  ProductFormField* observationField() const { return observation_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* saveButton() const { return save_; }
  // What was saved; meaningful once `finished(true)` was emitted.
  const PosPaymentDetailsInput& saved() const { return saved_; }

  // Checks the fields and, when they pass, finishes with true.
  void save();
  void cancel();

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return false; }

 signals:
  void finished(bool saved);
  // A message appeared or went: the form wants another height.
  void heightChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refreshCounter();

  QScrollArea* scroll_;
  QWidget* body_;
  ProductFormField* term_;
  ProductFormField* tip_;
  ProductFormField* observation_;
  QPushButton* cancel_;
  QPushButton* save_;
  PosPaymentDetailsInput saved_;
  bool done_ = false;
};

}  // namespace tallora
