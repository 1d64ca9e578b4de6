#pragma once

#include "core/providers/provider_container.h"
#include "features/pos/presentation/notifiers/pos_notifier.h"
#include "features/pos/presentation/notifiers/pos_voice_changed_line_notifier.h"
#include "features/pos/presentation/widgets/pos_invoice_item_row.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QPushButton;

namespace tallora {

class PosCartLineList;
class PosProductPicker;

// The middle column of the desktop point of sale: the product search and the
// lines of the sale. Every change goes straight to the sale's cart operations;
// a line's edit sheet sets its quantity and price together. After a line is
// added, edited or removed the focus goes back to the search, so the next
// scanned code lands there.
class PosInvoiceDetailsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit PosInvoiceDetailsPanel(QWidget* parent = nullptr);

  PosProductPicker* picker() const { return picker_; }
  QPushButton* addButton() const { return add_; }
  // The lines of the sale; only those in view have a row.
  PosCartLineList* lines() const { return lines_; }
  // The row of a line, nullptr when the line is out of view.
  PosInvoiceItemRow* row(const QString& productId) const;
  // The rows built, in the order of their lines.
  QList<PosInvoiceItemRow*> rows() const;
  // Opens the edit sheet of the line of `productId` and applies what it saves.
  void editLine(const QString& productId);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void render();
  void focusSearch();
  std::shared_ptr<PosNotifier> pos() const;
  // Applies `change` to the sale; a refusal is told, and changes nothing.
  void changeSale(const std::function<void(PosNotifier&)>& change);
  static QCoro::Task<> runEdit(QPointer<PosInvoiceDetailsPanel> self, PosItem item);

  ProviderContainer* container_ = nullptr;
  ProviderSubscription<std::shared_ptr<PosNotifier>> subscription_;
  ProviderSubscription<std::shared_ptr<PosVoiceChangedLineNotifier>> voiceChanges_;
  PosProductPicker* picker_;
  QPushButton* add_;
  QWidget* empty_;
  PosCartLineList* lines_;
  bool editing_ = false;
};

}  // namespace tallora
