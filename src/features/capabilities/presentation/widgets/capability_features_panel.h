#pragma once

#include "core/providers/provider_subscription.h"
#include "features/capabilities/presentation/state/capability_profile_state.h"

#include "presentation/theme/theme_roles.h"

#include <QWidget>

#include <vector>

namespace tallora {

// How a module is shown: its glyph, colour and Spanish label.
struct CapabilityModuleStyle {
  char16_t icon;
  ColorRole color;
  QString label;

  static CapabilityModuleStyle of(const QString& module);
};

// The company page's "Funciones" tab: the plan summary and the granted
// capabilities grouped by module. Loads the profile after its first frame.
class CapabilityFeaturesPanel : public QWidget {
  Q_OBJECT

 public:
  explicit CapabilityFeaturesPanel(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild(const CapabilityProfileState& state);

  std::vector<Subscription> subscriptions_;
  QWidget* content_ = nullptr;
};

}  // namespace tallora
