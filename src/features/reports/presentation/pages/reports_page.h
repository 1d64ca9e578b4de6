#pragma once

#include "core/providers/provider_subscription.h"
#include "features/reports/presentation/notifiers/reports_notifier.h"

#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace tallora {

class DocumentReportForm;
class ErrorCard;
class InvoiceReportForm;
class PdfResultCard;

// "/reports": the document and invoice forms, then the last failure or the
// last generated PDF of `reportsProvider`, all in one scrolling column.
class ReportsPage : public QWidget {
  Q_OBJECT

 public:
  explicit ReportsPage(QWidget* parent = nullptr);
  ~ReportsPage() override;

  DocumentReportForm* documentForm() const { return documentForm_; }
  InvoiceReportForm* invoiceForm() const { return invoiceForm_; }
  // Null while the state shows none.
  ErrorCard* errorCard() const { return errorCard_; }
  PdfResultCard* resultCard() const { return resultCard_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void render(const ReportsState& state);

  DocumentReportForm* documentForm_;
  InvoiceReportForm* invoiceForm_;
  QVBoxLayout* results_;
  ErrorCard* errorCard_ = nullptr;
  PdfResultCard* resultCard_ = nullptr;
  ProviderSubscription<std::shared_ptr<ReportsNotifier>> subscription_;
};

}  // namespace tallora
