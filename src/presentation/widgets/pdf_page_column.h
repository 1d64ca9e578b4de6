#pragma once

#include <QImage>
#include <QList>
#include <QString>

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace tallora {

// The pages of a PDF in a scroll area: one picture per page, centred one under
// the other, each on white with a faint border. Made in the scroll area, it
// becomes the area's content.
class PdfPageColumn {
 public:
  explicit PdfPageColumn(QScrollArea& view);

  // The width a page is drawn at: what the view leaves beside room for its
  // vertical bar (shown or not) and the margins, never less than 120.
  int pageWidth() const;
  // Shows `pages` (each with its device pixel ratio) in place of the earlier ones.
  void show(const QList<QImage>& pages, const QString& objectName);

 private:
  QScrollArea* view_;
  QWidget* content_;
  QVBoxLayout* column_;
};

}  // namespace tallora
