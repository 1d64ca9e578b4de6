#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tallora {

// What a screen shows while its data is not there: loading, empty or failed,
// with "Reintentar" when the failure has a retry. Every list and detail shows
// these the same way, in the theme's roles.
//
// The page form is a centred column that fills the body in place of the
// content; the banner form is a strip above content that stays, for a reload
// that failed behind data already shown.
class LoadStateView : public QWidget {
  Q_OBJECT

 public:
  enum class Form { page, banner };
  enum class State { loading, empty, failed };

  explicit LoadStateView(Form form = Form::page, QWidget* parent = nullptr);

  void showLoading(const QString& text = QString());
  void showEmpty(char16_t icon, const QString& title, const QString& message = QString());
  // Without `retry` the failure offers no button.
  void showFailure(const QString& title, const QString& message, std::function<void()> retry = {});
  // The glyph of the next failures (a warning by default).
  void setFailureIcon(char16_t icon);

  State state() const { return state_; }
  Form form() const { return form_; }
  QString title() const;
  QString message() const;
  // Null unless a failure with a retry is shown.
  QPushButton* retryButton() const;
  QProgressBar* busyBar() const { return busy_; }
  QLabel* titleLabel() const { return title_; }
  QLabel* messageLabel() const { return message_; }

  // The app's indeterminate bar, for a part that shows work in progress
  // inside other content (a list's refresh line, a form's wait).
  static QProgressBar* busyLine(QWidget* parent = nullptr, int height = 2);
  // The app's "Reintentar" button with its icon, for a failure drawn inside
  // other content; the caller connects its action.
  static QPushButton* makeRetryButton(QWidget* parent = nullptr, const char* variant = "outlined");

 private:
  void buildPage();
  void buildBanner();
  void paintIcon();

  Form form_;
  State state_ = State::loading;
  char16_t glyph_ = 0;
  char16_t failureGlyph_;
  QLabel* icon_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* message_ = nullptr;
  QLabel* loadingText_ = nullptr;
  QProgressBar* busy_ = nullptr;
  QPushButton* retry_ = nullptr;
  std::function<void()> onRetry_;
};

}  // namespace tallora
