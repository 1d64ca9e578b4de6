#pragma once

#include "presentation/widgets/form/product_form_option.h"

#include <QMap>
#include <QString>
#include <QWidget>

#include <optional>

class QCheckBox;
class QGridLayout;
class QLabel;

namespace tallora {

class ProductFormDropdown;
class ProductFormField;

// The units a product is sold in, in their order; the code is what is sent.
namespace product_units {
const QStringList& codes();
// The Spanish label of a code; any other text unchanged.
QString label(const QString& code);
}  // namespace product_units

// Name, description and the two codes of the product form's first step. Each
// edit reports its field key; the messages come from the form's error map.
class ProductBasicInformationSection : public QWidget {
  Q_OBJECT

 public:
  explicit ProductBasicInformationSection(QWidget* parent = nullptr);

  ProductFormField* nameField() const { return name_; }
  ProductFormField* descriptionField() const { return description_; }
  ProductFormField* codeMainField() const { return codeMain_; }
  ProductFormField* codeAuxiliarField() const { return codeAuxiliar_; }
  void setFieldErrors(const QMap<QString, QString>& errors);
  bool validate();

 signals:
  void fieldChanged(const QString& key);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  ProductFormField* name_;
  ProductFormField* description_;
  ProductFormField* codeMain_;
  ProductFormField* codeAuxiliar_;
  QGridLayout* codes_;
};

// The category and the unit of the first step.
class ProductClassificationSection : public QWidget {
  Q_OBJECT

 public:
  explicit ProductClassificationSection(QWidget* parent = nullptr);

  // A category id that is not among the options shows the hint. A unit that
  // is not one of the known codes is offered as it is, so what shows is what
  // is sent.
  void present(const QList<ProductFormOption>& categories, const std::optional<QString>& categoryId,
               const QString& unit, const std::optional<QString>& categoryError,
               const std::optional<QString>& unitError);
  ProductFormDropdown* categoryField() const { return category_; }
  ProductFormDropdown* unitField() const { return unit_; }
  bool validate();

 signals:
  void categoryChanged(const QString& categoryId);
  void unitChanged(const QString& unit);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  ProductFormDropdown* category_;
  ProductFormDropdown* unit_;
  QGridLayout* grid_;
};

// The IVA, ICE and IRBPNR rates of the second step. ICE and IRBPNR offer
// "No aplica", which clears the rate.
class ProductTaxSection : public QWidget {
  Q_OBJECT

 public:
  explicit ProductTaxSection(QWidget* parent = nullptr);

  void present(const QList<ProductTaxFormOption>& iva, const QList<ProductTaxFormOption>& ice,
               const QList<ProductTaxFormOption>& irbpnr, const std::optional<QString>& ivaId,
               const std::optional<QString>& iceId, const std::optional<QString>& irbpnrId,
               const QMap<QString, QString>& errors);
  ProductFormDropdown* ivaField() const { return iva_; }
  ProductFormDropdown* iceField() const { return ice_; }
  ProductFormDropdown* irbpnrField() const { return irbpnr_; }
  bool validate();

 signals:
  void ivaChanged(const std::optional<QString>& taxId);
  void iceChanged(const std::optional<QString>& taxId);
  void irbpnrChanged(const std::optional<QString>& taxId);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  ProductFormDropdown* iva_;
  ProductFormDropdown* ice_;
  ProductFormDropdown* irbpnr_;
  QGridLayout* grid_;
};

// Cost and profit margin of the third step, with a decimal point or comma
// and at most four decimals.
class ProductCommercialSection : public QWidget {
  Q_OBJECT

 public:
  explicit ProductCommercialSection(QWidget* parent = nullptr);

  ProductFormField* costField() const { return cost_; }
  ProductFormField* marginField() const { return margin_; }
  void setFieldErrors(const QMap<QString, QString>& errors);
  bool validate();

  // The amount as the shared reader reads it, within what the server keeps
  // (ten whole digits, four decimals); none otherwise. The margin alike, as
  // a rate: "30%" is 30.
  static std::optional<double> parse(const QString& text);
  static std::optional<double> parseMargin(const QString& text);
  static std::optional<QString> validateCost(const QString& text);
  static std::optional<QString> validateMargin(const QString& text);

 signals:
  void fieldChanged(const QString& key);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  ProductFormField* cost_;
  ProductFormField* margin_;
  QGridLayout* grid_;
};

// The four switches of the last step. While the product is a service,
// inventory control shows off and does not react.
class ProductConfigurationSection : public QWidget {
  Q_OBJECT

 public:
  explicit ProductConfigurationSection(QWidget* parent = nullptr);

  void present(bool privateProduct, bool service, bool tourism, bool inventory);
  QCheckBox* privateSwitch() const { return switches_[0]; }
  QCheckBox* serviceSwitch() const { return switches_[1]; }
  QCheckBox* tourismSwitch() const { return switches_[2]; }
  QCheckBox* inventorySwitch() const { return switches_[3]; }
  QLabel* inventorySubtitle() const { return inventorySubtitle_; }
  QWidget* serviceNote() const { return serviceNote_; }

 signals:
  void privateProductChanged(bool value);
  void serviceChanged(bool value);
  void tourismChanged(bool value);
  void inventoryChanged(bool value);

 private:
  QCheckBox* switches_[4] = {};
  QWidget* rows_[4] = {};
  QLabel* inventorySubtitle_ = nullptr;
  QWidget* serviceNote_ = nullptr;
};

}  // namespace tallora
