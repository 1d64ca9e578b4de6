#include "features/auth/presentation/widgets/login_showcase.h"

#include "features/auth/presentation/theme/signin_images.h"
#include "presentation/theme/fitted_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace tallora {

LoginShowcase::LoginShowcase(QWidget* parent) : QWidget(parent), collage_(new FittedImageLoader(this)) {
  setObjectName(QStringLiteral("LoginShowcase"));
  connect(collage_, &FittedImageLoader::ready, this, qOverload<>(&QWidget::update));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(40, 32, 40, 44);
  column->setSpacing(0);

  auto* brand = new QHBoxLayout;
  brand->setSpacing(10);
  auto* logo = new QLabel(this);
  logo->setFixedSize(40, 40);
  setFittedPixmap(logo, SigninImages::fileOf(SigninImages::logoMark), 40);
  brand->addWidget(logo);
  auto* word = new QLabel(QStringLiteral("Tallora"), this);
  word->setStyleSheet(QStringLiteral("color: #FFFFFF; font-size: 22px; font-weight: 800; background: transparent;"));
  brand->addWidget(word);
  brand->addStretch(1);
  column->addLayout(brand);
  column->addStretch(1);

  auto* headline = new QLabel(QStringLiteral("Haz crecer tu negocio,\nestés donde estés."), this);
  headline->setObjectName(QStringLiteral("ShowcaseHeadline"));
  headline->setWordWrap(true);
  headline->setStyleSheet(
      QStringLiteral("color: #FFFFFF; font-size: 38px; font-weight: 800; background: transparent;"));
  column->addWidget(headline);
  column->addSpacing(12);
  auto* line = new QLabel(QStringLiteral("Ventas, inventario y facturación en un solo lugar."), this);
  line->setObjectName(QStringLiteral("ShowcaseLine"));
  line->setWordWrap(true);
  line->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 217); font-size: 17px; background: transparent;"));
  column->addWidget(line);
}

// The collage is decoded for the pane's size when first painted at it, off
// the UI thread; until it comes the pane shows the one it had (stretched
// while a window is resized) or the brand's blue.
void LoginShowcase::paintEvent(QPaintEvent*) {
  collage_->load(SigninImages::fileOf(SigninImages::loginCollage), size(), devicePixelRatioF(), ImageFit::cover);
  QPainter painter(this);
  const QPixmap& collage = collage_->pixmap();
  if (!collage.isNull()) {
    painter.drawPixmap(rect(), collage);
  } else {
    painter.fillRect(rect(), QColor(0x08, 0x66, 0xFF));
  }
  QLinearGradient shade(0, 0, 0, height());
  shade.setColorAt(0.0, QColor(2, 12, 40, 0));
  shade.setColorAt(0.5, QColor(2, 12, 40, 30));
  shade.setColorAt(1.0, QColor(2, 12, 40, 215));
  painter.fillRect(rect(), shade);
}

}  // namespace tallora
