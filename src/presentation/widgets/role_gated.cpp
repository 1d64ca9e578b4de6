/*
 * Holds one builder-made child in a layout without margins and swaps it for a new one when
 * setSessionRole gets a different role.
 */
#include "presentation/widgets/role_gated.h"

#include <QVBoxLayout>

namespace tallora {

RoleGated::RoleGated(Builder builder, QWidget* parent) : QWidget(parent), builder_(std::move(builder)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

void RoleGated::setSessionRole(const std::optional<QString>& normalizedRole) {
  if (normalizedRole == role_) return;
  role_ = normalizedRole;
  rebuild();
}

// An empty optional differs from any string, so no role means allowed.
bool RoleGated::allowed() const { return role_ != QStringLiteral("CASHIER"); }

void RoleGated::rebuild() {
  if (content_) {
    layout()->removeWidget(content_);
    content_->hide();
    // Deferred, so content whose own signal led here is not destroyed mid-call.
    content_->deleteLater();
    content_ = nullptr;
  }
  content_ = builder_ ? builder_(this, allowed()) : nullptr;
  if (content_) layout()->addWidget(content_);
}

}  // namespace tallora
