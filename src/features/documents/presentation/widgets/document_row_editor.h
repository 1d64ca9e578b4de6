#pragma once

#include "core/text/decimal_input.h"
#include "features/tax/domain/entities/tax.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;

namespace tallora {

class ProductFormDropdown;
class ProductFormField;

// One editable key of a row.
struct RowField {
  QString key;
  QString label;
  QString initialText;
  bool required = false;
  bool numeric = false;
  std::optional<int> maxLength;
  // The only texts the field takes, when not empty.
  QStringList allowed = {};
};

// The dialog content that edits a line, a support tax or a retention: one
// input per field, the IVA choice when rates are given, the restock switch
// for credit notes. `finished` once: the edited row, or none when cancelled.
class DocumentRowEditor : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString title;
    QJsonObject row;
    QList<RowField> fields;
    bool showRestock = false;
    std::optional<QList<Tax>> ivaRates;
    std::optional<bool> isService;
    // A credit note's line: the quantity left to credit of it, which it may
    // not exceed, and the value left when the row as edited would pass it
    // (none: it does not; the rest of the line credits exactly what is left).
    std::optional<double> invoicedQuantity;
    std::function<std::optional<double>(const QJsonObject&)> overInvoice;
    // A credit note's line: why the row as edited may not carry its taxes
    // (other than its invoice line's), shown under the IVA; none when it may.
    std::function<std::optional<QString>(const QJsonObject&)> otherTaxes;
    // The document's total carries at most the tax authority's largest
    // amount: what the other rows leave of it, what the row as edited adds,
    // and the field that says so when it would not fit.
    std::optional<double> room;
    std::function<double(const QJsonObject&)> worth;
    QString roomField;
    // A retention: the most its base may be for a tax code, from what the
    // supporting document carries (none: unbounded).
    std::function<std::optional<double>(const QString&)> baseLimit;
  };

  explicit DocumentRowEditor(Options options, QWidget* parent = nullptr);

  // The message of one field for its text, or none.
  static std::optional<QString> fieldError(const RowField& field, const QString& text);
  // The digits each numeric key may carry.
  static DecimalLimits limitsOf(const QString& key);
  static QList<RowField> lineFields();
  static QList<RowField> supportTaxFields();
  static QList<RowField> retentionFields();

  ProductFormField* input(const QString& key) const;
  // The row as saving would give it back now, unchecked.
  QJsonObject edited() const;
  ProductFormDropdown* ivaField() const { return iva_; }
  void save();

 signals:
  void finished(const std::optional<QJsonObject>& row);

 private:
  // What the line's fields say together: within a document's digits and,
  // for a credit note, within what the invoice billed.
  std::optional<QString> lineError(const QString& key) const;
  std::optional<double> numberIn(const QString& key) const;

  Options options_;
  QList<std::pair<RowField, ProductFormField*>> inputs_;
  ProductFormDropdown* iva_ = nullptr;
  QCheckBox* restock_ = nullptr;
};

}  // namespace tallora
