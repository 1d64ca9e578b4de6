#pragma once

#include <QWidget>

namespace tallora {

class ProviderContainer;

// The customer-facing window's root view.
class PosCustomerDisplayPage : public QWidget {
  Q_OBJECT

 public:
  static constexpr auto kTitle = "Tallora · Cliente";

  explicit PosCustomerDisplayPage(ProviderContainer* container, QWidget* parent = nullptr);
};

}  // namespace tallora
