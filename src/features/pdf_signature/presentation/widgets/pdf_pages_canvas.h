#pragma once

#include <QList>
#include <QRectF>
#include <QWidget>

namespace tallora {

class PdfPageImages;

// The signing viewer's column of pages, one below the other at the given
// width. Only the pages in the exposed area are drawn (and asked of the
// renderer); a page whose picture has not arrived shows as a blank sheet.
class PdfPagesCanvas : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMargin = 16;

  PdfPagesCanvas(PdfPageImages* images, QWidget* parent = nullptr);

  // Page heights at `pageWidth`, in order; the canvas takes their full height.
  void setLayout(double pageWidth, const QList<double>& heights, int bottomMargin);
  // Page `index` in canvas coordinates.
  QRectF pageRect(int index) const;
  int pageAt(QPointF point) const;

 signals:
  void pageClicked(int index);
  void pageMenuRequested(int index, QPointF inPage, QPoint globalPosition);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  PdfPageImages* images_;
  double pageWidth_ = 0;
  QList<double> heights_;
  QList<double> starts_;
  int bottomMargin_ = kMargin;
};

}  // namespace tallora
