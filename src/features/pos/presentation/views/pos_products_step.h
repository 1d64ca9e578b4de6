#pragma once

#include "core/providers/provider_container.h"
#include "features/pos/presentation/notifiers/pos_checkout_notifier.h"
#include "features/pos/presentation/notifiers/pos_notifier.h"
#include "features/pos/presentation/widgets/pos_product_edit_result.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tallora {

class PosProductItemCard;

// The narrow sale's cart: one card per line (tap to edit, swipe to delete),
// the search and scan tiles while it is empty, and below the lines the
// button to the confirmation sheet with the quoted total, usable once the
// current draft has its quote.
class PosProductsStep : public QWidget {
  Q_OBJECT

 public:
  explicit PosProductsStep(QWidget* parent = nullptr);

  void setHighlightedProductId(const std::optional<QString>& productId);
  // Whether the scan tile is offered (a camera is there).
  void setScanAvailable(bool available);

  QList<PosProductItemCard*> cards() const;
  QWidget* emptyView() const { return empty_; }
  QPushButton* scanTile() const { return scanTile_; }
  QPushButton* searchTile() const { return searchTile_; }
  QPushButton* continueButton() const { return continue_; }
  // The checkout's warning above the button (a creation whose outcome is
  // unknown, a refusal); empty when none shows.
  QString warningText() const;

  void editLine(const PosItem& line);
  void openConfirmation();

  // Applies what the line editor saved to the sale: the quantity in one
  // change, and each number only when the field read other decimals than
  // it was filled with.
  static void applyEdit(PosNotifier& sale, const PosItem& line, const PosProductEditResult& edit);

 signals:
  // The cashier opened this line (before its editor shows).
  void productTouched(const QString& productId);
  void searchRequested();
  void scanRequested();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  static QCoro::Task<> runEdit(QPointer<PosProductsStep> self, PosItem line);
  static QCoro::Task<> runConfirmation(QPointer<PosProductsStep> self);
  void render();

  ProviderContainer* container_ = nullptr;
  ProviderSubscription<std::shared_ptr<PosNotifier>> subscription_;
  ProviderSubscription<std::shared_ptr<PosCheckoutNotifier>> checkoutSubscription_;
  std::optional<QString> highlighted_;
  QScrollArea* scroll_;
  QWidget* list_;
  QVBoxLayout* listLayout_;
  QList<PosProductItemCard*> cards_;
  QWidget* empty_;
  QPushButton* scanTile_;
  QPushButton* searchTile_;
  QPushButton* continue_;
  QLabel* warning_;
  bool confirming_ = false;
};

}  // namespace tallora
