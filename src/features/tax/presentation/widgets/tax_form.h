#pragma once

#include "features/tax/domain/entities/tax.h"
#include "features/tax/presentation/notifiers/taxes_notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace tallora {

class ErrorCard;
class ProductFormField;
class ProgressRing;

// The small "Activo" / "Inactivo" badge of a tax row.
class TaxStatus : public QWidget {
  Q_OBJECT

 public:
  explicit TaxStatus(bool status, QWidget* parent = nullptr);

  QString text() const;
  QSize sizeHint() const override;
  // Never narrower than its word: a table column holding it widens instead.
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool status_;
};

// The titled block of the tax form's fields: "Información general" and its
// help text above the views it is given.
class TaxFormSection : public QWidget {
  Q_OBJECT

 public:
  explicit TaxFormSection(const QList<QWidget*>& children, QWidget* parent = nullptr);
};

// Creates a tax of the list's type or edits one: code, name, fee and status,
// checked as the user types and on saving, with the server's field messages
// under their fields and its message in the box above. Emits `finished` with
// true once saved, false for "Cancelar".
class TaxForm : public QWidget {
  Q_OBJECT

 public:
  TaxForm(std::shared_ptr<TaxesNotifier> taxes, std::optional<Tax> tax = std::nullopt, QWidget* parent = nullptr);

  // "15" for a whole fee, else the shortest decimal text ("12.5"), as the
  // fee field reads it back ("2.1250" for 2.125).
  static QString feeText(double fee);
  // The fee text with commas read as points; none when it is not a number.
  static std::optional<double> parseFee(const QString& text);

  bool isEditing() const { return tax_.has_value(); }
  ProductFormField* typeField() const { return type_; }
  ProductFormField* codeField() const { return code_; }
  ProductFormField* nameField() const { return name_; }
  ProductFormField* feeField() const { return fee_; }
  QCheckBox* statusSwitch() const { return status_; }
  QString statusTitle() const;
  QString statusError() const;
  // The box's message, empty when hidden.
  QString formError() const;
  QPushButton* submitButton() const { return submit_; }
  QPushButton* cancelButton() const { return cancel_; }
  void submit();

 signals:
  void finished(bool saved);

 private:
  static QCoro::Task<> runSave(QPointer<TaxForm> self, std::shared_ptr<TaxesNotifier> taxes, std::optional<Tax> edited,
                               QString code, QString name, bool status, double fee);
  void render();
  bool isBusy() const;
  bool validate();

  std::shared_ptr<TaxesNotifier> taxes_;
  std::optional<Tax> tax_;
  ErrorCard* error_;
  ProductFormField* type_;
  ProductFormField* code_;
  ProductFormField* name_;
  ProductFormField* fee_;
  QCheckBox* status_;
  QLabel* statusTitle_;
  QLabel* statusSubtitle_;
  QLabel* statusError_;
  QPushButton* cancel_;
  QPushButton* submit_;
  ProgressRing* busy_;
  QSet<ProductFormField*> touched_;
  bool closed_ = false;
};

// Opens the tax form as a dialog from a window width of 700 and as a bottom
// sheet below it: true once saved, false for "Cancelar", none when the sheet
// was dismissed.
class TaxFormPresenter {
 public:
  static QCoro::Task<std::optional<bool>> show(QWidget* context, TaxType type, std::optional<Tax> tax = std::nullopt);
};

}  // namespace tallora
