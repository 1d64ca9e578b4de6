#pragma once

#include <QWidget>

namespace tallora {

// A category's icon from the icon catalogue, centred in a rounded tile; a key
// the catalogue does not know shows the "tag" glyph.
class CategoryIcon : public QWidget {
  Q_OBJECT

 public:
  CategoryIcon(const QString& key, int iconSize, int boxSize, QWidget* parent = nullptr);

  QString iconKey() const { return key_; }
  char16_t glyph() const { return glyph_; }
  void setIconKey(const QString& key);
  // Draws the glyph in `color` on a transparent tile instead of the tinted one.
  void setPlainColor(const QColor& color);
  QSize sizeHint() const override { return {boxSize_, boxSize_}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString key_;
  char16_t glyph_;
  int iconSize_;
  int boxSize_;
  QColor plain_;
};

}  // namespace tallora
