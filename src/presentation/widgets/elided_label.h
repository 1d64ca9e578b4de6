#pragma once

#include <QLabel>

namespace tallora {

// A label of one line (or of up to `maximumLines`, broken between words) that
// shortens its text with "…" to whatever width its layout gives it, instead of
// asking for the whole text's width; the whole text is its tooltip.
class ElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

  void setFullText(const QString& text);
  const QString& fullText() const { return full_; }
  void setMaximumLines(int lines);
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void refresh();

  QString full_;
  int maximumLines_ = 1;
};

}  // namespace tallora
