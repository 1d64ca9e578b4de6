#pragma once

#include "core/providers/provider_container.h"
#include "features/pos/presentation/notifiers/pos_flow_notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace tallora {

// The left column of the desktop point of sale: who the sale is for (the
// final consumer in one press, or a customer found by identification) and
// where it is issued.
class PosCustomerPanel : public QWidget {
  Q_OBJECT

 public:
  explicit PosCustomerPanel(QWidget* parent = nullptr);

  QPushButton* finalConsumerButton() const { return finalConsumer_; }
  QPushButton* selectButton() const { return select_; }
  QPushButton* changeButton() const { return change_; }
  QLineEdit* identificationField() const { return identification_; }
  QString lastMessage() const { return lastMessage_; }
  // "Cliente no registrado" and its explanation, or empty.
  QString notRegisteredText() const;
  // The customer rows shown, label then value.
  QList<QPair<QString, QString>> customerRows() const;

  void selectFinalConsumer();
  void searchIdentification();

  // "RUC" for "04" and so on; unknown codes as they are, blank as "No especificado".
  static QString identificationTypeLabel(const QString& typeId);

 signals:
  void messageShown(const QString& message);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  static QCoro::Task<> runFinalConsumer(QPointer<PosCustomerPanel> self);
  static QCoro::Task<> runLookup(QPointer<PosCustomerPanel> self, QString identification);
  void render();
  void showMessage(const QString& message);
  void addRow(const QString& label, const QString& value);

  ProviderContainer* container_ = nullptr;
  ProviderSubscription<std::shared_ptr<PosFlowNotifier>> subscription_;
  QWidget* actions_;
  QPushButton* select_;
  QPushButton* finalConsumer_;
  QWidget* lookup_;
  QLineEdit* identification_;
  QPushButton* search_;
  QLabel* notRegistered_;
  QWidget* selected_;
  QVBoxLayout* rowsLayout_;
  QPushButton* change_;
  QProgressBar* resolving_;
  QLabel* context_;
  QList<QPair<QString, QString>> rows_;
  QString lastMessage_;
  bool changing_ = false;
};

}  // namespace tallora
