#pragma once

#include <QWidget>

class QLabel;

namespace tallora {

class ProgressRing;

// What the product search shows in place of results: the invitation to
// search, the search under way, or that nothing was found for a text.
class PosProductSearchFace : public QWidget {
  Q_OBJECT

 public:
  explicit PosProductSearchFace(QWidget* parent = nullptr);

  void showInitial();
  void showLoading();
  void showEmpty(const QString& query);
  // The title and, on a second line, the text ("Sin resultados\nNo encontramos \"leche\"").
  QString text() const;

 private:
  void setFace(char16_t glyph, const QString& title, const QString& text, bool loading);

  QLabel* icon_;
  ProgressRing* spinner_;
  QLabel* title_;
  QLabel* text_;
};

}  // namespace tallora
