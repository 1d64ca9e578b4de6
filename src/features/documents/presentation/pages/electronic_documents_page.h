#pragma once

#include "core/auth/session_notifier.h"
#include "core/providers/provider_container.h"
#include "features/documents/domain/electronic_document.h"
#include "features/documents/domain/electronic_document_kind.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace tallora {

class AppMobileAppBar;
class DesktopTableSearchField;
class DocumentListDesktopTable;
class LoadStateView;
class DocumentsListNotifier;
class PagingBar;

// The documents of one kind ("/credit-notes" and its siblings), optionally
// only those issued against one invoice, a page of 20 at a time with a text
// search. From 700 px a table with the pager below and the search, refresh
// and create actions in the title bar; below, the narrow header, tiles, the
// narrow pager and a floating create button. The create actions exist only
// for a page limited to one invoice.
class ElectronicDocumentsPage : public QWidget {
  Q_OBJECT

 public:
  ElectronicDocumentsPage(ElectronicDocumentKind kind, std::optional<QString> invoiceId, QWidget* parent = nullptr);
  ~ElectronicDocumentsPage() override;

  ElectronicDocumentKind kind() const { return kind_; }
  const std::optional<QString>& invoiceId() const { return invoiceId_; }
  // Null until the page is first shown inside a provider scope.
  DocumentsListNotifier* list() const { return list_.get(); }
  bool isNarrow() const;

  // Opens a document's detail; the page reads its page again on the way back.
  void open(const ElectronicDocument& document);
  // Reads the page's invoice and opens the create page for it; the created
  // document's detail follows.
  void create();

  // Parts shown for the layout of the moment.
  QStackedWidget* body() const { return body_; }
  DocumentListDesktopTable* table() const { return table_; }
  LoadStateView* failureMessage() const { return failure_; }
  LoadStateView* emptyMessage() const { return empty_; }
  PagingBar* desktopPager() const { return desktopPager_; }
  PagingBar* narrowPager() const { return narrowPager_; }
  QWidget* tiles() const { return tiles_; }
  AppMobileAppBar* narrowHeader() const { return narrowTitle_; }
  DesktopTableSearchField* searchField() const { return search_; }
  QToolButton* refreshButton() const { return refresh_; }
  // Null without an invoice.
  QPushButton* createButton() const { return createAction_; }
  QPushButton* floatingCreateButton() const { return fab_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  static QCoro::Task<> createFlow(QPointer<ElectronicDocumentsPage> self);
  void attach();
  void render();
  void renderTiles();
  void placeActions();
  void placeCreateButton();
  void setCreateExtended(bool extended);
  void setNarrowSearch();
  QString pluralLower() const;

  ElectronicDocumentKind kind_;
  std::optional<QString> invoiceId_;
  std::shared_ptr<DocumentsListNotifier> list_;
  ProviderSubscription<std::shared_ptr<SessionNotifier>> session_;
  std::optional<QString> tenantId_;
  bool actionsSet_ = false;
  bool reloadOnReturn_ = false;
  bool createExtended_ = true;
  std::optional<bool> narrowSearchEnabled_;
  QVBoxLayout* column_;
  AppMobileAppBar* narrowTitle_ = nullptr;
  QStackedWidget* body_;
  LoadStateView* spinner_;
  LoadStateView* failure_;
  LoadStateView* empty_;
  QWidget* desktopList_;
  QProgressBar* progressLine_;
  DocumentListDesktopTable* table_;
  QScrollArea* narrowList_;
  QWidget* tiles_;
  PagingBar* desktopPager_;
  PagingBar* narrowPager_;
  DesktopTableSearchField* search_;
  QToolButton* refresh_;
  QPushButton* createAction_ = nullptr;
  QPushButton* fab_ = nullptr;
};

}  // namespace tallora
