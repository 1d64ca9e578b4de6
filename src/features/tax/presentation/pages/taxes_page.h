#pragma once

#include "features/tax/domain/entities/tax.h"
#include "features/tax/presentation/notifiers/taxes_notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace tallora {

class AppMobileAppBar;
class TaxesContent;

// The screen of "/taxes": the taxes of the type chosen (IVA first) and the
// tax form to create or edit them.
class TaxesPage : public QWidget {
  Q_OBJECT

 public:
  explicit TaxesPage(QWidget* parent = nullptr);

  TaxType selectedType() const { return type_; }
  TaxesContent* content() const { return content_; }
  AppMobileAppBar* appBar() const { return appBar_; }
  bool isNarrow() const;

  void selectType(TaxType type);
  void createTax();
  void editTax(const Tax& tax);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> runForm(QPointer<TaxesPage> self, TaxType type, std::optional<Tax> tax);
  std::shared_ptr<TaxesNotifier> notifier(TaxType type) const;
  void watch();
  void render();

  TaxType type_ = TaxType::iva;
  std::shared_ptr<TaxesNotifier> watched_;
  AppMobileAppBar* appBar_;
  TaxesContent* content_;
  bool started_ = false;
};

}  // namespace tallora
