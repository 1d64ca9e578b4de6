#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QWidget>

namespace tallora {

class PdfPageImages;

// The rail of page thumbnails beside the signing viewer: the selected page
// framed in the primary colour, a badge on the page that holds the box.
class PdfThumbnailRail : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 140;

  PdfThumbnailRail(PdfPageImages* images, QWidget* parent = nullptr);

  void setPages(const QList<double>& aspects);
  void setSelected(int index, int placementIndex);
  // Where item `index` begins in the rail.
  double itemTop(int index) const;
  int selected() const { return selected_; }
  // The tooltip at `at`: "Firma colocada" over the badge of the box's page.
  QString toolTipAt(QPointF at) const;

 signals:
  void pageTapped(int index);

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // What an item was drawn with: its picture, its frame and badge, the screen's pixel ratio.
  struct Item {
    qint64 picture = 0;
    bool selected = false;
    bool badge = false;
    qreal ratio = 1;
    bool operator==(const Item&) const = default;
  };
  struct CachedItem {
    Item drawn;
    QPointF origin;
    QImage image;
  };

  double thumbHeight(int index) const;
  QRectF badgeRect(int index) const;
  CachedItem drawItem(int index, const QRectF& frame, const QImage& picture, const Item& item) const;

  PdfPageImages* images_;
  QList<double> aspects_;
  // Where each item begins, and past the last one where the rail ends.
  QList<double> tops_;
  int selected_ = 0;
  int placement_ = -1;
  // The items around the view, as last drawn.
  QHash<int, CachedItem> items_;
};

}  // namespace tallora
