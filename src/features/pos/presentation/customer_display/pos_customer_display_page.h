#pragma once

#include <QWidget>

#include <optional>

namespace tallora {

class PosCustomerDisplayView;
class ProviderContainer;

// The customer display window's root view: an application root of its own
// over its own container, titled "Tallora · Cliente", in the light or dark
// theme the desktop asks for (never the theme chosen in the main window).
class PosCustomerDisplayPage : public QWidget {
  Q_OBJECT

 public:
  static constexpr auto kTitle = "Tallora · Cliente";
  static constexpr int kThemeFadeMs = 200;

  explicit PosCustomerDisplayPage(ProviderContainer* container, QWidget* parent = nullptr);

  ProviderContainer* container() const { return container_; }
  PosCustomerDisplayView* view() const { return view_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void applyTheme();

  ProviderContainer* container_;
  PosCustomerDisplayView* view_;
  std::optional<bool> appliedDark_;
};

}  // namespace tallora
