#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <utility>

namespace tallora {

// A section that is not built yet: a centred card with the section's icon on an
// accent tile, its title, a muted message, what the route handed over (when
// anything) and a "Próximamente" pill.
class PrivatePlaceholderPage : public QWidget {
  Q_OBJECT

 public:
  using Arguments = QList<std::pair<QString, QString>>;

  PrivatePlaceholderPage(const QString& title, const QString& message, char16_t icon, const Arguments& arguments = {},
                         QWidget* parent = nullptr);

  const QString& title() const { return title_; }
  const Arguments& arguments() const { return arguments_; }

 private:
  QString title_;
  Arguments arguments_;
};

}  // namespace tallora
