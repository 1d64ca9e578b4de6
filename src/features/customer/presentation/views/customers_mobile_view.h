#pragma once

#include "features/customer/domain/entities/customer.h"
#include "features/customer/presentation/notifiers/customers_notifier.h"

#include <QColor>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;

namespace tallora {

class PagingBar;

// The icon and colours of a customer's avatar, by the kind of identification.
struct CustomerIdentificationVisual {
  char16_t icon;
  QColor foreground;
  QColor background;

  static CustomerIdentificationVisual fromCustomer(const Customer& customer, bool dark);
};

// "Editar" and "Eliminar" side by side under a swiped tile; empty for the
// final consumer.
class CustomerSwipeActions : public QWidget {
  Q_OBJECT

 public:
  CustomerSwipeActions(const Customer& customer, QWidget* parent = nullptr);

 signals:
  void editRequested();
  void deleteRequested();
};

// One customer in the narrow list. Dragging it to the left reveals its edit
// and delete buttons; a long press offers them in a sheet. The final
// consumer's tile offers neither.
class CustomerMobileTile : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPaneWidth = 176;

  CustomerMobileTile(const Customer& customer, std::function<void()> onTap, std::function<void()> onEdit,
                     std::function<void()> onDelete, QWidget* parent = nullptr);

  const Customer& customer() const { return customer_; }
  CustomerSwipeActions* actions() const { return pane_; }
  double reveal() const { return reveal_; }
  bool isOpen() const { return reveal_ >= 0.35; }
  void open();
  void close();
  void showActionSheet();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // The colours of the theme the tile is shown in: a tile may be built before
  // its list joins the window, and is kept across a switch of theme.
  void applyTheme();
  void animateTo(double target);
  void place();
  void snap();
  void dragEnd(double velocity);
  static QCoro::Task<> runActionSheet(QPointer<CustomerMobileTile> self);

  Customer customer_;
  std::function<void()> onTap_;
  std::function<void()> onEdit_;
  std::function<void()> onDelete_;
  QWidget* content_;
  QLabel* avatar_ = nullptr;
  QLabel* badge_ = nullptr;
  QLabel* chevron_ = nullptr;
  std::optional<bool> styledDark_;
  CustomerSwipeActions* pane_ = nullptr;
  QVariantAnimation* animation_ = nullptr;
  QTimer longPress_;
  QElapsedTimer moveClock_;
  double reveal_ = 0;
  bool dragging_ = false;
  bool pressed_ = false;
  bool longPressed_ = false;
  double offset_ = 0;
  double velocity_ = 0;
  QPoint pressPos_;
  QPoint lastPos_;
};

// The customers of one server page as swipeable tiles above the narrow pager.
// Edit and delete go back to the page; the final consumer never reaches them.
class CustomersMobileView : public QWidget {
  Q_OBJECT

 public:
  using CustomerAction = std::function<void(const Customer&)>;

  CustomersMobileView(std::shared_ptr<CustomersNotifier> customers, CustomerAction onTap, CustomerAction onEdit,
                      CustomerAction onDelete, QWidget* parent = nullptr);

  void render();
  QList<CustomerMobileTile*> tiles() const;
  PagingBar* pagination() const { return pagination_; }
  QScrollArea* list() const { return scroll_; }

 private:
  std::shared_ptr<CustomersNotifier> customers_;
  CustomerAction onTap_;
  CustomerAction onEdit_;
  CustomerAction onDelete_;
  QScrollArea* scroll_;
  QWidget* rows_;
  QVBoxLayout* rowsLayout_;
  PagingBar* pagination_;
  QList<Customer> shown_;
};

}  // namespace tallora
