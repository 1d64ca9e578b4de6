#pragma once

#include "core/money/decimal_money.h"
#include "core/money/invoice_line_credit.h"
#include "features/billing/invoice/domain/entities/invoice_detail.h"
#include "features/documents/application/document_submit_coordinator.h"
#include "features/documents/domain/document_details.h"
#include "features/documents/domain/document_form_data.h"
#include "features/documents/domain/electronic_document_kind.h"
#include "features/product/domain/usecases/product_use_cases.h"
#include "features/tax/domain/repositories/tax_repository.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tallora {

// What the stepped creation form holds and does, without its widgets: the
// prefilled field texts, the lines and tax rows, the invoice's source lines
// with their IVA, the steps, the totals and the submission through one
// coordinator. `changed` after every change; `finished` once, with the
// created document.
//
// The request is locked from a submit until an outcome that is not
// retryable; unlocking releases the coordinator's kept request, so what the
// user edits next is what goes out. A submit is refused, without a request,
// once the signed-in company is no longer the one the form was opened for.
class DocumentFormModel : public QObject {
  Q_OBJECT

 public:
  struct Services {
    std::shared_ptr<DocumentSubmitCoordinator> coordinator;
    std::shared_ptr<TaxRepository> taxes;
    std::shared_ptr<GetProductUseCase> products;
    // The signed-in company now (empty when signed out).
    std::function<QString()> currentTenant;
    // The company's environment, for an invoice that names none.
    QString companyEnvironment;
    Clock* clock = nullptr;
  };

  static const QString kTenantChanged;
  // The tax authority's codes of the taxes a line carries.
  static const QString kIvaCode;
  static const QString kIceCode;
  static const QString kIrbpnrCode;

  // What a line's taxes come to, each to the cent as the invoice computed them.
  using LineTaxes = DecimalMoney::LineTaxes;
  struct Totals {
    double subtotal = 0;
    double ice = 0;
    double irbpnr = 0;
    double iva = 0;
    double total = 0;
  };
  // What is left to credit of one of the invoice's lines: what it billed
  // less what earlier credit notes returned. A credit note returns at most that.
  struct InvoicedLine {
    double quantity = 0;
    double value = 0;
  };

  DocumentFormModel(ElectronicDocumentKind kind, InvoiceDetail invoice, Services services, QObject* parent = nullptr);

  ElectronicDocumentKind kind() const { return kind_; }
  const InvoiceDetail& invoice() const { return invoice_; }

  // Starts loading the invoice's lines for the kinds that start from them.
  void start();
  QCoro::Task<> loadSource();

  QString field(const QString& key) const { return fields_.value(key); }
  void setField(const QString& key, const QString& text) { fields_.insert(key, text); }

  const QList<QJsonObject>& lines() const { return lines_; }
  const QList<DocumentSupportTaxRow>& supportTaxes() const { return supportTaxes_; }
  const QList<DocumentRetentionRow>& retentions() const { return retentions_; }
  // Stores what the line editor gave back (`lineOf` it); none appends. A
  // credit note's return within what is left of its invoice line that passes
  // it only by the cents earlier notes rounded up carries them in its
  // discount; a discount the form offered follows a quantity typed in (its
  // share of the line's discount left).
  void saveLine(std::optional<int> index, QJsonObject row);
  // The line a row of the line editor makes: its "percentageCode" and "rate"
  // become the line's IVA entry, beside the line's other taxes.
  static QJsonObject lineOf(QJsonObject row);
  void removeLine(int index);
  // Stores a withholding row; none appends.
  void saveSupportTax(std::optional<int> index, const DocumentSupportTaxRow& row);
  void saveRetention(std::optional<int> index, const DocumentRetentionRow& row);
  void removeTaxRow(bool retention, int index);
  // Active IVA rates for the line editor; failures reach the caller.
  QCoro::Task<QList<Tax>> activeIvaRates();
  bool canAddLines() const;
  // "service", "product" or "unknown".
  QString lineKind(const QJsonObject& line) const;
  std::optional<bool> isService(const QJsonObject& line) const;

  QStringList steps() const;
  int step() const { return step_; }
  int detailsIndex() const { return documentKindHasDataStep(kind_) ? 2 : 1; }
  void goToStep(int index);

  // A credit note on an invoice its earlier credit notes already returned whole.
  bool nothingLeftToCredit() const { return nothingLeft_; }
  bool loading() const { return loading_; }
  bool submitting() const { return submitting_; }
  bool locked() const { return locked_; }
  bool internalTransfer() const { return internalTransfer_; }
  bool relatedParty() const { return relatedParty_; }
  const std::optional<QString>& error() const { return error_; }
  void setError(const std::optional<QString>& message);
  QString paymentMethod() const { return paymentMethod_; }
  QString partyType() const { return partyType_; }
  QString carrierType() const { return carrierType_; }
  void setPaymentMethod(const QString& code);
  void setPartyType(const QString& code);
  void setCarrierType(const QString& code);
  void setRelatedParty(bool on);
  // Empties the lines; turned off, reloads the invoice's.
  void setInternalTransfer(bool on);

  // Quantity × unit price to the cent, less the line's discount.
  static double lineTotal(const QJsonObject& line);
  // What the line at `index` is worth: a credit note's line what it credits
  // of its invoice line, the rest of that line carrying what is left of it.
  double lineValue(int index) const;
  // The amount left to credit of the invoice line the credit note's line at
  // `index` came from, when `row` would pass it.
  std::optional<double> overCredit(int index, const QJsonObject& row) const;
  // Why `row` (a line, or a row as the line editor gives it back) may not
  // stand at `index` of a credit note: it carries other taxes than its
  // invoice line was charged. None when it carries those, or they are not known.
  std::optional<QString> otherTaxes(int index, const QJsonObject& row) const;
  // The rates of the line's taxes, by the tax authority's codes.
  static DecimalMoney::LineRates ratesOf(const QJsonObject& line);
  // IVA (code 2, on the value and its ICE), ICE (code 3, a percentage) and
  // IRBPNR (code 5, an amount per unit).
  static LineTaxes lineTaxes(const QJsonObject& line);
  Totals totals() const;
  static Totals totalsOf(const QList<QJsonObject>& lines);
  double subtotal() const;
  double ivaTotal() const;
  double retainedTotal() const;
  // What the document's total, within the tax authority's largest amount,
  // leaves for the line or retention at `index` (none: a new one).
  double roomFor(std::optional<int> index) const;
  // The most a retention of `code` may withhold on, from what the supporting
  // document as typed carries.
  std::optional<double> retentionBaseLimit(const QString& code) const;
  // What a row, as its editor gives it back, adds to the document's total:
  // a line its value and taxes, a retention what it withholds.
  double worthOf(const QJsonObject& row) const;
  // For the credit note's line at `index`, loaded from the invoice, what is left to credit of it.
  std::optional<InvoicedLine> invoicedLine(int index) const;
  // "El valor supera el de la factura…" naming the line and its limit.
  static QString overInvoiceMessage(int index, const QJsonObject& line, const InvoicedLine& invoiced);

  DocumentFormData formData() const;
  // Submits what the form holds; ignored while a submit runs.
  QCoro::Task<> submit();

 signals:
  void changed();
  void finished(const tallora::ElectronicDocument& document);

 private:
  static QCoro::Task<> prefillLineTaxes(QPointer<DocumentFormModel> self, std::shared_ptr<TaxRepository> taxes,
                                        std::shared_ptr<GetProductUseCase> products);
  QDateTime dateField(const QString& key) const;
  void unlock();
  void rowsChanged();
  std::optional<QString> overInvoice() const;
  std::optional<QString> overDigits() const;
  // The source lines less what `credited` returned of them: each line's
  // quantity and discount what is left, lines with nothing left dropped.
  QList<QJsonObject> leftToCredit(const QList<QJsonObject>& source, const QList<DocumentDetailLine>& credited);
  // The invoice line at `position` with what earlier notes returned of it,
  // at its rates (`rates` where they are not known).
  InvoiceLineCredit ledgerOf(int position, const DecimalMoney::LineRates& rates) const;
  // For the credit note's line at `index`, its invoice line.
  std::optional<InvoiceLineCredit> creditLedger(int index) const;

  ElectronicDocumentKind kind_;
  InvoiceDetail invoice_;
  Services services_;
  QHash<QString, QString> fields_;
  QList<QJsonObject> lines_;
  QList<DocumentSupportTaxRow> supportTaxes_;
  QList<DocumentRetentionRow> retentions_;
  QSet<QString> knownProducts_;
  QSet<QString> serviceProducts_;
  // By the invoice line's position: a server may send lines without their
  // id, and two lines of one product are still two lines.
  QList<InvoicedLine> invoiced_;
  // Each invoice line as the server sent it, and what earlier credit notes returned of it.
  struct SourceLine {
    InvoiceLineCredit::Return line;
    QString id;
    QString productId;
    // The rates it was charged at, once its product's taxes are read.
    std::optional<DecimalMoney::LineRates> rates;
    std::vector<InvoiceLineCredit::Return> returns;
  };
  QList<SourceLine> source_;
  // The invoice line each of `lines_` came from; -1 for one the user added.
  QList<int> sourceOf_;
  // The value before taxes earlier credit notes returned.
  double creditedValue_ = 0;
  bool nothingLeft_ = false;
  bool loading_ = false;
  bool submitting_ = false;
  bool locked_ = false;
  bool internalTransfer_ = false;
  bool relatedParty_ = false;
  bool finished_ = false;
  int step_ = 0;
  std::optional<QString> error_;
  // The error is a refusal of what the form held, which a change of its rows answers.
  bool refusal_ = false;
  QString paymentMethod_ = QStringLiteral("01");
  QString partyType_ = QStringLiteral("04");
  QString carrierType_ = QStringLiteral("04");
};

}  // namespace tallora
