#pragma once

#include "features/customer/domain/entities/customer.h"
#include "features/customer/presentation/notifiers/customers_notifier.h"

#include <QLabel>
#include <QPointer>
#include <QTableWidget>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <memory>

class QPushButton;

namespace tallora {

class DesktopTableSearchField;
class PagingBar;

// The customers of one server page as a table with edit and delete buttons on
// every row but the final consumer's, above the pager. It places the search
// field, the refresh button and "Nuevo cliente" in the title bar, and the
// arrow keys turn pages while no text is being edited.
class CustomersDesktopView : public QWidget {
  Q_OBJECT

 public:
  using CustomerAction = std::function<void(const Customer&)>;

  CustomersDesktopView(std::shared_ptr<CustomersNotifier> customers, std::function<void()> onCreate,
                       CustomerAction onEdit, CustomerAction onDelete, QWidget* parent = nullptr);
  ~CustomersDesktopView() override;

  void render();
  QTableWidget* table() const { return table_; }
  PagingBar* pagination() const { return pagination_; }
  // "26-50 de 120" and "Página 2 de 5" on `bar` for `state`.
  static void presentPaging(PagingBar& bar, const CustomersState& state);
  int hoveredRow() const { return hoveredRow_; }
  DesktopTableSearchField* searchField() const { return search_; }

 signals:
  // The text the user searched for here (empty when cleared).
  void searched(const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::shared_ptr<CustomersNotifier> customers_;
  std::function<void()> onCreate_;
  CustomerAction onEdit_;
  CustomerAction onDelete_;
  QTableWidget* table_;
  PagingBar* pagination_;
  DesktopTableSearchField* search_ = nullptr;
  QToolButton* refresh_ = nullptr;
  QPushButton* create_ = nullptr;
  bool actionsRegistered_ = false;
  int hoveredRow_ = -1;

  void sizeColumns();
  void setHoveredRow(int row);
};

}  // namespace tallora
