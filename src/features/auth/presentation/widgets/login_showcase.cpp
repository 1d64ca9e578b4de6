#include "features/auth/presentation/widgets/login_showcase.h"

#include "features/auth/presentation/theme/signin_images.h"
#include "presentation/theme/artwork_colors.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/fitted_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace tallora {
namespace {

// The words' colour on the picture, at `alpha`, for a style sheet.
QString wordsInk(double alpha = 1.0) { return withAlpha(BrandGradient::showcaseInk(), alpha).name(QColor::HexArgb); }

}  // namespace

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
  word->setStyleSheet(
      QStringLiteral("color: %1; font-size: 22px; font-weight: 800; background: transparent;").arg(wordsInk()));
  brand->addWidget(word);
  brand->addStretch(1);
  column->addLayout(brand);
  column->addStretch(1);

  auto* headline = new QLabel(QStringLiteral("Haz crecer tu negocio,\nestés donde estés."), this);
  headline->setObjectName(QStringLiteral("ShowcaseHeadline"));
  headline->setWordWrap(true);
  headline->setStyleSheet(
      QStringLiteral("color: %1; font-size: 38px; font-weight: 800; background: transparent;").arg(wordsInk()));
  column->addWidget(headline);
  column->addSpacing(12);
  auto* line = new QLabel(QStringLiteral("Ventas, inventario y facturación en un solo lugar."), this);
  line->setObjectName(QStringLiteral("ShowcaseLine"));
  line->setWordWrap(true);
  line->setStyleSheet(QStringLiteral("color: %1; font-size: 17px; background: transparent;").arg(wordsInk(0.85)));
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
    painter.fillRect(rect(), BrandGradient::blue());
  }
  QLinearGradient shade(0, 0, 0, height());
  shade.setStops(BrandGradient::showcaseShade());
  painter.fillRect(rect(), shade);
}

}  // namespace tallora
