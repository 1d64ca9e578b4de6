#pragma once

#include "core/auth/session_notifier.h"
#include "core/providers/provider_container.h"
#include "features/billing/invoice/domain/entities/invoice_detail.h"
#include "features/documents/domain/electronic_document.h"
#include "features/documents/domain/electronic_document_kind.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace tallora {

class DocumentForm;
class DocumentSubmitCoordinator;

// The creation form of one kind for an invoice as a full-window page, for the
// documents list's create button. Its tenant and its coordinator (with the
// first idempotency key) are fixed when it opens: while the signed-in company
// is another one it shows "Sesión cambiada" and can submit nothing; back in
// the first company it shows a new form over the same coordinator.
class DocumentCreatePage : public QWidget {
  Q_OBJECT

 public:
  DocumentCreatePage(ElectronicDocumentKind kind, InvoiceDetail invoice, QWidget* parent);
  ~DocumentCreatePage() override;

  // Covers the window of `context` with the page until it closes: the created
  // document, or none when the user left.
  static QCoro::Task<std::optional<ElectronicDocument>> open(QWidget* context, ElectronicDocumentKind kind,
                                                             InvoiceDetail invoice);

  // Null while the company differs.
  DocumentForm* form() const { return form_; }
  bool isSessionChanged() const { return !form_; }

 signals:
  // Once; the page deletes itself afterwards.
  void finished(const std::optional<tallora::ElectronicDocument>& document);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showFor(const std::optional<QString>& tenant);
  void finish(const std::optional<ElectronicDocument>& document);

  ElectronicDocumentKind kind_;
  InvoiceDetail invoice_;
  QString tenantScope_;
  std::shared_ptr<DocumentSubmitCoordinator> coordinator_;
  ProviderSubscription<std::shared_ptr<SessionNotifier>> session_;
  QVBoxLayout* column_;
  QWidget* content_ = nullptr;
  DocumentForm* form_ = nullptr;
  bool finished_ = false;
};

}  // namespace tallora
