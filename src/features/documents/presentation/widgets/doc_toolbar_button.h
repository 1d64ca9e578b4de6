#pragma once

#include <QList>
#include <QToolButton>

#include <functional>

namespace tallora {

// A compact icon button of the document's title-bar group: its label is its
// tooltip; selected, it is raised with the icon in the accent blue; without
// an action it is disabled.
class DocToolbarButton final : public QToolButton {
  Q_OBJECT

 public:
  DocToolbarButton(const QString& label, char16_t icon, std::function<void()> action, bool selected,
                   QWidget* parent = nullptr);

  // The buttons side by side as one rounded group.
  static QWidget* group(const QList<QWidget*>& buttons);
};

}  // namespace tallora
