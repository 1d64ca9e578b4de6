#pragma once

#include "core/providers/provider_container.h"
#include "features/pos/presentation/notifiers/pos_flow_notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace tallora {

// The narrow sale's first step: who the sale is for. Without a customer it
// offers the picker and the final consumer in one tap (which moves on by
// itself); with one it shows its billing data and offers to change it or to
// go on. The customer lives in the flow; this step keeps only its own busy
// flag and error text, both lost when the step is left.
class PosCustomerStep : public QWidget {
  Q_OBJECT

 public:
  explicit PosCustomerStep(QWidget* parent = nullptr);

  // The value, trimmed, or `fallback` when it is blank, "N/A" or "-".
  static QString displayValue(const QString& value, const QString& fallback);

  bool showsSelectedCustomer() const;
  bool isBusy() const;
  QString errorText() const;
  QString customerName() const;
  QString avatarText() const;
  // The billing rows as shown: label and value.
  QList<QPair<QString, QString>> infoRows() const;
  QPushButton* selectButton() const { return select_; }
  QPushButton* finalConsumerButton() const { return finalConsumer_; }
  QPushButton* changeButton() const { return change_; }
  QPushButton* continueButton() const { return continue_; }

  void openCustomerPicker();
  void selectFinalConsumer();
  void continueStep();

 signals:
  void continued();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  static QCoro::Task<> runPicker(QPointer<PosCustomerStep> self);
  static QCoro::Task<> runFinalConsumer(QPointer<PosCustomerStep> self);
  void render();
  void setError(const QString& text);

  ProviderContainer* container_ = nullptr;
  ProviderSubscription<std::shared_ptr<PosFlowNotifier>> subscription_;
  bool busy_ = false;
  QString error_;
  // One of the two cards shows; a plain column, so the wrapped texts get their height.
  QWidget* emptyCard_;
  QWidget* selectedCard_;
  QLabel* avatar_;
  QLabel* name_;
  QLabel* identification_;
  QWidget* infoBox_;
  QLabel* errorLabel_;
  QStackedWidget* actions_;
  QPushButton* select_;
  QPushButton* finalConsumer_;
  QPushButton* change_;
  QPushButton* continue_;
};

}  // namespace tallora
