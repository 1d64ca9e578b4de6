#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace tallora {

// Shows what its builder makes for the current role: allowed is false only for
// a cashier, so pages can hide or disable creation and editing controls.
// It rebuilds whenever the session's role changes.
class RoleGated : public QWidget {
  Q_OBJECT

 public:
  using Builder = std::function<QWidget*(QWidget* parent, bool allowed)>;

  explicit RoleGated(Builder builder, QWidget* parent = nullptr);

  // The session's normalised role; none without a session.
  void setSessionRole(const std::optional<QString>& normalizedRole);
  bool allowed() const;
  QWidget* content() const { return content_; }

 private:
  void rebuild();

  Builder builder_;
  std::optional<QString> role_;
  QWidget* content_ = nullptr;
};

}  // namespace tallora
