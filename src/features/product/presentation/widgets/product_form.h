#pragma once

#include "features/product/application/product_form_catalogs.h"
#include "features/product/domain/entities/product.h"
#include "features/product/presentation/state/product_form_data.h"
#include "presentation/widgets/form/product_form_option.h"

#include <QCoroTask>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace tallora {

class ErrorCard;
class ProductBasicInformationSection;
class ProductClassificationSection;
class ProductCommercialSection;
class ProductConfigurationSection;
class ProductTaxSection;

// Turns the form's data into the create or update call and answers with its
// outcome.
using ProductFormSubmit = std::function<QCoro::Task<ProductFormSubmitResult>(ProductFormData)>;

// The stepper over the product form: four cells from 620 wide, four bars with
// the current step's title and "Paso n de 4" below that.
class ProductFormStepper : public QWidget {
  Q_OBJECT

 public:
  explicit ProductFormStepper(QWidget* parent = nullptr);
  void setCurrent(int step);
  QWidget* cell(int index) const { return cells_[index]; }
  bool isCompact() const { return compact_; }

 signals:
  void stepTapped(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void render();

  int current_ = 0;
  bool compact_ = false;
  QWidget* wide_;
  QWidget* narrow_;
  QWidget* cells_[4] = {};
  QFrame* bars_[4] = {};
  QLabel* narrowIcon_;
  QLabel* narrowTitle_;
  QLabel* narrowStep_;
};

// A product entered or edited in four checked steps: "Información",
// "Impuestos", "Comercial" and "Configuración". It calls no API: it hands the
// data to `onSubmit` and shows its refusal in a banner, with the server's
// field errors under their fields and the step that holds them in front.
// Emits `finished` once, with the data after a successful submit.
class ProductForm : public QWidget {
  Q_OBJECT

 public:
  ProductForm(std::optional<Product> product, QList<ProductFormOption> categories,
              QList<ProductTaxFormOption> ivaTaxes, QList<ProductTaxFormOption> iceTaxes,
              QList<ProductTaxFormOption> irbpnrTaxes, ProductFormSubmit onSubmit,
              QMap<QString, QString> initialFieldErrors = {}, QWidget* parent = nullptr);

  // What the cost and margin fields open with, which they read back unchanged:
  // 12.0 gives "12", 12.5 gives "12.5", 1.234 gives "1.2340".
  static QString numberText(double value);
  // The step of the first group of keys present: information, taxes,
  // commercial, configuration; the last step for unknown keys.
  static int stepForFieldErrors(const QMap<QString, QString>& errors);

  int currentStep() const { return currentStep_; }
  bool isSubmitting() const { return submitting_; }
  const QMap<QString, QString>& fieldErrors() const { return fieldErrors_; }
  std::optional<QString> mutationError() const { return mutationError_; }
  bool isEditing() const { return product_.has_value(); }

  ProductBasicInformationSection* informationSection() const { return information_; }
  ProductClassificationSection* classificationSection() const { return classification_; }
  ProductTaxSection* taxSection() const { return taxes_; }
  ProductCommercialSection* commercialSection() const { return commercial_; }
  ProductConfigurationSection* configurationSection() const { return configuration_; }
  ProductFormStepper* stepper() const { return stepper_; }
  QPushButton* previousButton() const { return previous_; }
  QPushButton* primaryButton() const { return primary_; }
  QLabel* bannerText() const;
  bool isBannerShown() const;

  void nextStep();
  void previousStep();
  void selectStep(int index);
  void submit();

 signals:
  void finished(const std::optional<tallora::ProductFormData>& saved);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void navigateForwardTo(int target);
  static QCoro::Task<> runSubmit(QPointer<ProductForm> self, ProductFormSubmit onSubmit, ProductFormData data);
  bool validateStep(int step);
  void goTo(int step);
  void fieldChanged(const QString& key);
  void render();
  void relayoutFooter();

  std::optional<Product> product_;
  QList<ProductFormOption> categories_;
  QList<ProductTaxFormOption> ivaTaxes_;
  QList<ProductTaxFormOption> iceTaxes_;
  QList<ProductTaxFormOption> irbpnrTaxes_;
  ProductFormSubmit onSubmit_;
  int currentStep_ = 0;
  QMap<QString, QString> fieldErrors_;
  std::optional<QString> mutationError_;
  std::optional<QString> categoryId_;
  std::optional<QString> taxIvaId_;
  std::optional<QString> taxIceId_;
  std::optional<QString> taxIrbpnrId_;
  QString unit_;
  bool privateProduct_ = false;
  bool service_ = false;
  bool tourism_ = false;
  bool inventory_ = true;
  bool submitting_ = false;
  bool navigating_ = false;
  bool closed_ = false;

  ProductFormStepper* stepper_;
  ErrorCard* banner_;
  QStackedWidget* steps_;
  ProductBasicInformationSection* information_;
  ProductClassificationSection* classification_;
  ProductTaxSection* taxes_;
  ProductCommercialSection* commercial_;
  ProductConfigurationSection* configuration_;
  QWidget* footer_;
  QPushButton* previous_;
  QPushButton* primary_;
};

// The form's choice lists: one option per category and per tax rate, in
// their order.
struct ProductFormChoices {
  QList<ProductFormOption> categories;
  QList<ProductTaxFormOption> ivaTaxes;
  QList<ProductTaxFormOption> iceTaxes;
  QList<ProductTaxFormOption> irbpnrTaxes;

  static ProductFormChoices from(const ProductFormCatalogs& catalogs);
};

// Opens the product form as a dialog on the desktop and as a bottom sheet on
// a phone platform, and completes with the data submitted successfully, or
// none when it was closed first. Without `product` it creates a product;
// with one it edits it. The callers refresh what they show inside `onSubmit`.
class ProductFormPresenter {
 public:
  static QCoro::Task<std::optional<ProductFormData>> show(QWidget* context, QList<ProductFormOption> categories,
                                                          QList<ProductTaxFormOption> ivaTaxes,
                                                          QList<ProductTaxFormOption> iceTaxes,
                                                          QList<ProductTaxFormOption> irbpnrTaxes,
                                                          ProductFormSubmit onSubmit,
                                                          std::optional<Product> product = std::nullopt);
  // The same with the lists of `choices`; to edit, pass the product:
  //   const auto catalogs = co_await loadProductFormCatalogs(container);
  //   co_await ProductFormPresenter::show(page, ProductFormChoices::from(catalogs), onSubmit, product);
  static QCoro::Task<std::optional<ProductFormData>> show(QWidget* context, ProductFormChoices choices,
                                                          ProductFormSubmit onSubmit,
                                                          std::optional<Product> product = std::nullopt);
};

}  // namespace tallora

Q_DECLARE_METATYPE(tallora::ProductFormData)
