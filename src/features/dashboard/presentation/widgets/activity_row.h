#pragma once

#include "presentation/theme/theme_roles.h"

#include <QAbstractButton>
#include <QDateTime>

#include <optional>

namespace tallora {

// One line of the latest activity, tappable over its whole width: the icon
// on a square of the row's colour, the title over a muted line, (wide) the
// short date and the badge, the amount in its column and a chevron. Narrow,
// the date leads the muted line instead.
class ActivityRow : public QAbstractButton {
  Q_OBJECT

 public:
  struct Content {
    char16_t icon = 0;
    ColorRole color = ColorRole::accentText;
    QString title;
    QString subtitle;
    QString amount;
    QString badge;
    std::optional<QDateTime> date;
  };

  ActivityRow(const Content& content, bool narrow, QWidget* parent = nullptr);

  const Content& content() const { return content_; }
  // The muted line as shown.
  QString secondaryLine() const { return secondary_; }

  static QString secondaryLineOf(const Content& content, bool narrow);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  Content content_;
  QString secondary_;
};

}  // namespace tallora
