#pragma once

#include <QLineEdit>
#include <QTextLayout>

#include <memory>

namespace tallora {

// A line edit whose placeholder is shaped and elided once per width and font,
// not on every paint: Qt lays its placeholder out again each time an empty
// field is painted, and a till's search field is painted for every code a
// scanner types. It looks as Qt's own placeholder does and is, like Qt's, the
// field's accessible description unless one is set.
class CachedPlaceholderLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit CachedPlaceholderLineEdit(QWidget* parent = nullptr);
  ~CachedPlaceholderLineEdit() override;

  // Use this, not setPlaceholderText(): Qt's placeholder would be drawn as well.
  void setPlaceholder(const QString& text);
  const QString& placeholder() const { return placeholder_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  std::unique_ptr<QTextLayout> layOut(const QString& text, Qt::LayoutDirection direction) const;

  QString placeholder_;
  // The placeholder laid out in the widget's font: whole, and as last elided (to `elidedWidth_`).
  std::unique_ptr<QTextLayout> whole_;
  std::unique_ptr<QTextLayout> elided_;
  int elidedWidth_ = -1;
  int placeholderHeight_ = 0;
  // Text being composed by an input method, which hides the placeholder as typed text does.
  bool composing_ = false;
};

}  // namespace tallora
