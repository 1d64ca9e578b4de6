#pragma once

#include <QLineEdit>
#include <QString>

class QAction;

namespace tallora {

// The search box of a desktop table's header: a search icon, the hint and,
// while there is text, a clear button. Callers give it a width (300 or 550).
// Every user edit reports the whole text at once; callers that query the
// server debounce themselves. The clear button follows the text also when the
// caller sets it.
class DesktopTableSearchField : public QLineEdit {
  Q_OBJECT

 public:
  explicit DesktopTableSearchField(const QString& hintText, QWidget* parent = nullptr);

  QAction* clearAction() const { return clearAction_; }

 protected:
  void changeEvent(QEvent* event) override;

 signals:
  void changed(const QString& text);
  // The clear button was pressed: the caller clears the text and its search.
  void clearRequested();

 private:
  // The glyphs take the text colour of the theme the field is in.
  void updateIcons();

  QAction* searchAction_;
  QAction* clearAction_;
};

}  // namespace tallora
