#pragma once

#include "core/providers/provider_subscription.h"
#include "core/time/clock.h"
#include "features/billing/invoice/presentation/notifiers/invoice_list_notifier.h"
#include "features/billing/invoice/presentation/state/invoice_selection.h"

#include <QCoroTask>

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTableWidget;
class QListWidget;

namespace tallora {

class AppMobileAppBar;
class DesktopTableSearchField;
class LoadStateView;
class TitleBarAction;
class PagingBar;
class RefreshScrollArea;

// The company's invoices, newest first, 20 to a page: a table from 700
// pixels of window width, tiles below. The status of each row follows the
// live feed; a row opens the invoice's detail. Ctrl, Cmd or Shift with a
// click, or holding a row down, picks invoices for a new authorization try.
class InvoicesPage final : public QWidget {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kSearchDelay{400};
  static constexpr std::chrono::milliseconds kLongPress{1500};

  explicit InvoicesPage(QWidget* parent = nullptr);
  ~InvoicesPage() override;

  QTableWidget* table() const { return table_; }
  QListWidget* tiles() const { return tiles_; }
  DesktopTableSearchField* searchField() const { return search_; }
  std::shared_ptr<InvoiceListNotifier> list() const { return list_; }
  const InvoiceSelection& selection() const { return selection_; }
  QWidget* selectionBar() const { return selectionBar_; }
  PagingBar* desktopPager() const { return desktopPager_; }
  PagingBar* narrowPager() const { return narrowPager_; }
  QPushButton* retryButton() const { return retry_; }
  AppMobileAppBar* mobileBar() const { return bar_; }
  QWidget* desktopToolbar() const { return toolbar_; }
  QPushButton* newInvoiceButton() const { return fab_; }
  QLabel* messageText() const { return messageText_; }
  // The banner of a reload that failed behind rows already shown.
  LoadStateView* reloadFailure() const { return failure_; }

  // Sends the picked invoices to the tax authority again, in the order picked.
  QCoro::Task<> retrySelected();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void attach();
  void render();
  void openInvoice(const QString& id);
  QString rowIdAt(QObject* viewport, const QPoint& position) const;
  void renderSelection();
  void renderFailure(bool hasRows, bool narrow);
  void fitColumns();
  void renderNarrowBar();
  void placeFab();
  void buildFab();

  std::shared_ptr<InvoiceListNotifier> list_;
  ProviderSubscription<std::shared_ptr<InvoiceListNotifier>> subscription_;
  Clock* clock_ = nullptr;
  std::unique_ptr<TimerHandle> searchTimer_;
  InvoiceSelection selection_;
  bool retrying_ = false;
  // The row held down, and whether holding it has already picked it.
  QString pressedId_;
  bool longPressFired_ = false;
  std::unique_ptr<TimerHandle> longPress_;
  DesktopTableSearchField* search_;
  QStackedWidget* body_;
  LoadStateView* spinner_;
  QWidget* message_;
  QLabel* messageIcon_;
  QLabel* messageTitle_;
  QLabel* messageText_;
  QPushButton* messageRetry_;
  QTableWidget* table_;
  QScrollArea* tableArea_;
  QListWidget* tiles_;
  RefreshScrollArea* tilesArea_;
  PagingBar* desktopPager_;
  PagingBar* narrowPager_;
  QWidget* selectionBar_;
  LoadStateView* failure_;
  QWidget* failureRow_ = nullptr;
  QLabel* selectionCount_;
  QPushButton* retry_;
  QWidget* toolbar_;
  AppMobileAppBar* bar_;
  TitleBarAction* barRetry_;
  QPushButton* fab_;
  bool fabCompact_ = false;
};

}  // namespace tallora
