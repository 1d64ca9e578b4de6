#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace tallora {

class FittedImageLoader;

// An artwork asset contained in its box, fading and growing in when shown.
class WorldGraphic : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double reveal READ reveal WRITE setReveal)

 public:
  explicit WorldGraphic(QString imageAsset, QWidget* parent = nullptr);

  const QString& imageAsset() const { return imageAsset_; }
  double reveal() const { return reveal_; }
  void setReveal(double reveal);
  // Fades and scales in from the start.
  void playReveal();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString imageAsset_;
  double reveal_ = 1.0;
  FittedImageLoader* image_;
};

}  // namespace tallora
