#pragma once

#include "core/providers/provider_subscription.h"
#include "features/taxpayer/presentation/state/taxpayer_state.h"
#include "features/taxpayer/presentation/widgets/taxpayer_configuration_views.h"
#include "presentation/layout/breakpoints.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace tallora {

// Where a company that still needs its signature and logo is sent: its
// profile, the progress, one step per missing requirement and a status panel.
// It never navigates by itself: the router leaves it once the server's
// configuration event says the company no longer needs configuration.
class TaxpayerConfigurationPage : public QWidget {
  Q_OBJECT

 public:
  // From this width on the page shows two columns.
  static constexpr int kWideFrom = Breakpoints::kNarrowPage;

  explicit TaxpayerConfigurationPage(QWidget* parent = nullptr);

  bool isWideLayout() const { return wide_; }
  TaxpayerSignatureConfiguration* signatureConfiguration() const { return signature_; }
  TaxpayerLogoConfiguration* logoConfiguration() const { return logo_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void follow(const TaxpayerState& state);
  void rebuild();
  QWidget* pendingSteps(bool hasSignature, bool hasLogo, QWidget* parent);

  std::vector<Subscription> subscriptions_;
  std::optional<TaxpayerState> state_;
  QWidget* body_ = nullptr;
  bool wide_ = true;
  QString builtKey_;
  QPointer<TaxpayerSignatureConfiguration> signature_;
  QPointer<TaxpayerLogoConfiguration> logo_;
};

}  // namespace tallora
