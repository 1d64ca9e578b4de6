#pragma once

#include "core/providers/provider_subscription.h"
#include "features/documents/data/electronic_documents_api.h"
#include "features/documents/domain/electronic_document_kind.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QStackedWidget;

namespace tallora {

class AppMobileAppBar;
class DocumentDetailController;
class DocumentDetailLayout;
class ProviderContainer;
class TitleBarAction;

// One electronic document of a source invoice: read from the server and
// re-read every 10 seconds until the tax authority's final answer, drawn by
// the detail layout (desktop from 700 pixels, narrow below), with its RIDE and
// XML previewed beside it or full screen, and every user action. It refuses
// to work for another company than the one it was opened for.
class ElectronicDocumentDetailPage final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDesktopFrom = 700;

  ElectronicDocumentDetailPage(ElectronicDocumentKind kind, QString invoiceId, QString documentId,
                               QWidget* parent = nullptr);
  ~ElectronicDocumentDetailPage() override;

  ElectronicDocumentKind kind() const { return kind_; }
  DocumentDetailController* controller() const { return controller_; }
  DocumentDetailLayout* detailLayout() const { return layout_; }
  AppMobileAppBar* mobileBar() const { return bar_; }
  TitleBarAction* refreshButton() const { return refresh_; }
  // The buttons last placed in the title bar.
  const QList<QPointer<QWidget>>& pageActions() const { return pageActions_; }
  // "loading", "failed", "document" or "session".
  QString shown() const;

  // The actions of the detail.
  QCoro::Task<> saveDocument(QString format);
  QCoro::Task<> shareRide();
  QCoro::Task<> xml();
  QCoro::Task<> printRide();
  QCoro::Task<> history(QString suffix, QString title);
  QCoro::Task<> retrySriOrDelivery();
  QCoro::Task<> recipient();
  QCoro::Task<> resendEmail();
  QCoro::Task<> printTicket();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void start();
  void render();
  void registerPageActions();
  bool narrow() const;
  bool isCurrentRoute() const;
  QCoro::Task<> openMobileDocument(QString format, QByteArray bytes);
  QString routePath() const;

  ElectronicDocumentKind kind_;
  QString invoiceId_;
  QString documentId_;
  QPointer<ProviderContainer> container_;
  DocumentDetailController* controller_ = nullptr;
  ProviderSubscription<std::shared_ptr<ElectronicDocumentsApi>> apiSubscription_;
  bool sessionChanged_ = false;
  QString pageActionsKey_;
  QList<QPointer<QWidget>> pageActions_;

  AppMobileAppBar* bar_;
  TitleBarAction* refresh_;
  QStackedWidget* stack_;
  QWidget* failed_;
  QLabel* failedText_;
  DocumentDetailLayout* layout_;
};

}  // namespace tallora
