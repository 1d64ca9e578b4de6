#pragma once

#include <QLabel>

#include <optional>

namespace tallora {

// A borderless chip: the label in its colour on the same colour at 12 %.
class UserBadge : public QLabel {
  Q_OBJECT

 public:
  // A role's badge in its hue, a darker tone of it on the light theme and a
  // lighter one on the dark theme, so it reads on either.
  static UserBadge* role(const QString& role, QWidget* parent = nullptr);
  // A status's badge in its state's role (active, pending, inactive), with
  // spaces for "_": PENDING VERIFICATION.
  static UserBadge* status(const QString& status, QWidget* parent = nullptr);

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Style sheet colours ("@name" roles or names) for each theme.
  struct Look {
    QString colour;
    QString tint;
    QString darkColour;
    QString darkTint;
  };

  UserBadge(const QString& text, Look look, QWidget* parent);
  // The look of the theme the badge shows, once per theme.
  void applyLook();

  Look look_;
  std::optional<bool> shownDark_;
};

}  // namespace tallora
