#pragma once

#include "core/providers/provider_container.h"
#include "features/pos/presentation/notifiers/pos_flow_notifier.h"
#include "presentation/theme/theme_roles.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QColor;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace tallora {

class ElidedLabel;

// The left column of the desktop point of sale: who the sale is for (the
// final consumer in one press, or a customer chosen in the customer picker)
// and where it is issued.
class PosCustomerPanel : public QWidget {
  Q_OBJECT

 public:
  explicit PosCustomerPanel(QWidget* parent = nullptr);

  QPushButton* finalConsumerButton() const { return finalConsumer_; }
  QPushButton* selectButton() const { return select_; }
  QPushButton* changeButton() const { return change_; }
  QProgressBar* resolvingBar() const { return resolving_; }
  QString lastMessage() const { return lastMessage_; }
  // The establishment and emission point line, or empty when hidden.
  QString contextText() const;
  // The customer rows shown, label then value.
  QList<QPair<QString, QString>> customerRows() const;

  void selectFinalConsumer();
  // Opens the customer picker; it selects the customer chosen itself.
  void openPicker();

  // "RUC" for "04" and so on; unknown codes as they are, blank as "No especificado".
  static QString identificationTypeLabel(const QString& typeId);

 signals:
  void messageShown(const QString& message);
  // The sale has a new customer: the next keystroke belongs to the products.
  void customerChosen();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  static QCoro::Task<> runFinalConsumer(QPointer<PosCustomerPanel> self);
  static QCoro::Task<> runPicker(QPointer<PosCustomerPanel> self);
  void render();
  void showMessage(const QString& message);
  // One of the customer's rows, made once with the panel: a choice changes its texts only.
  struct CustomerRow {
    QWidget* divider = nullptr;  // the hairline above it, none over the first
    QWidget* row = nullptr;
    QLabel* label = nullptr;
    ElidedLabel* value = nullptr;
  };
  void addRow(char16_t icon, ColorRole color);
  void setRow(qsizetype index, const QString& label, const QString& value);

  ProviderContainer* container_ = nullptr;
  ProviderSubscription<std::shared_ptr<PosFlowNotifier>> subscription_;
  QWidget* actions_;
  QPushButton* select_;
  QPushButton* finalConsumer_;
  QWidget* selected_;
  QVBoxLayout* rowsLayout_;
  QPushButton* change_;
  QLabel* changeChevron_;
  QWidget* changeSpinner_;
  QProgressBar* resolving_;
  QWidget* contextRow_ = nullptr;
  QLabel* context_;
  QList<CustomerRow> rowWidgets_;
  QList<QPair<QString, QString>> rows_;
  QString lastMessage_;
  QString shownCustomerId_;
  bool pickerOpen_ = false;
};

}  // namespace tallora
