#pragma once

#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

namespace tallora {

// One snack bar: a line of text at the bottom of a window, with an optional
// spinner before it and an optional action after it.
struct SnackBarRequest {
  struct Action {
    QString label;
    std::function<void()> onPressed;
  };

  QString message;
  // A small spinner (18 by 18, stroke 2) and a gap of 12 before the text.
  bool busy = false;
  std::optional<Action> action;
  // How long it stays; none keeps it until the user dismisses it or presses the action.
  std::optional<int> durationMs = 4000;
};

// The snack bars of a window, one on screen at a time: a new one waits behind
// the one shown until that one has gone (its time is up, it was dismissed, or
// a caller hid it).
//   AppSnackBar::hideCurrent(page);
//   AppSnackBar::show(page, {.message = QStringLiteral("Ticket enviado a Caja 1.")});
class AppSnackBar {
 public:
  static constexpr int shortMilliseconds = 4000;

  // Shows `request` in the window of `context` (its overlay host), after those waiting.
  static void show(QWidget* context, SnackBarRequest request);
  // Takes the one on screen away; the next in line follows.
  static void hideCurrent(QWidget* context);
  // The one on screen in the window of `context`, or null.
  static QWidget* current(QWidget* context);
};

// How one snack bar looks: the inverse surface of the theme, rounded.
class AppSnackBarContent : public QFrame {
  Q_OBJECT

 public:
  AppSnackBarContent(const SnackBarRequest& request, QWidget* parent);

 signals:
  void dismissed();
  void actionPressed();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor background_;
};

}  // namespace tallora
