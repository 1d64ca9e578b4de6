#pragma once

#include <QFont>
#include <QLabel>

namespace tallora {

// An amount shown whole on one line: at its own font where its width allows,
// a pixel smaller at a time (down to a smallest size) where it does not,
// never shortened, since a cut amount reads as another number. Its hint is
// the width of the whole amount at its own font, its minimum the width at the
// smallest size, so a layout never gives it less than the amount needs; its
// height stays that of its own font, so a row does not jump as it shrinks.
class AmountLabel : public QLabel {
  Q_OBJECT

 public:
  static constexpr int kSmallestSize = 13;

  AmountLabel(const QString& text, const QFont& font, QWidget* parent = nullptr, int smallestSize = kSmallestSize);

  void setAmount(const QString& text);
  // The font it shows when there is room.
  void setLargestFont(const QFont& font);
  const QFont& largestFont() const { return largest_; }
  // The width its text takes at the size it shows now.
  int shownWidth() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QFont sized(int pixelSize) const;
  int textWidth(const QFont& font) const;
  int extraWidth(const QFont& font) const;
  // The width the label takes to show its text whole at `font`.
  int needs(const QFont& font) const;
  void fit();

  QFont largest_;
  int smallest_;
};

}  // namespace tallora
