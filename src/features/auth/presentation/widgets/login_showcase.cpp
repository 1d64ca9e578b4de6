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
QString wordsInk(double alpha = 1.0) { return cssColor(withAlpha(BrandGradient::showcaseInk(), alpha)); }

QString headlineStyle(int size) {
  return QStringLiteral("color: %1; font-size: %2px; font-weight: 800; background: transparent;").arg(wordsInk()).arg(size);
}

QString lineStyle(int size) {
  return QStringLiteral("color: %1; font-size: %2px; background: transparent;").arg(wordsInk(0.85)).arg(size);
}

// The band's least height on a narrow window, so the picture still shows.
constexpr int kCompactMinHeight = 240;

}  // namespace

LoginShowcase::LoginShowcase(QWidget* parent) : QWidget(parent), collage_(new FittedImageLoader(this)) {
  setObjectName(QStringLiteral("LoginShowcase"));
  connect(collage_, &FittedImageLoader::ready, this, qOverload<>(&QWidget::update));
  auto* column = new QVBoxLayout(this);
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

  headline_ = new QLabel(QStringLiteral("Haz crecer tu negocio,\nestés donde estés."), this);
  headline_->setObjectName(QStringLiteral("ShowcaseHeadline"));
  headline_->setWordWrap(true);
  column->addWidget(headline_);
  column->addSpacing(12);
  line_ = new QLabel(QStringLiteral("Ventas, inventario y facturación en un solo lugar."), this);
  line_->setObjectName(QStringLiteral("ShowcaseLine"));
  line_->setWordWrap(true);
  column->addWidget(line_);
  setCompact(false);
}

void LoginShowcase::setCompact(bool compact) {
  compact_ = compact;
  layout()->setContentsMargins(compact ? QMargins(24, 20, 24, 24) : QMargins(40, 32, 40, 44));
  headline_->setStyleSheet(headlineStyle(compact ? 28 : 38));
  line_->setStyleSheet(lineStyle(compact ? 15 : 17));
  setMinimumHeight(compact ? kCompactMinHeight : 0);
  update();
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
  if (compact_) painter.fillRect(rect(), BrandGradient::showcaseBandShade());
  QLinearGradient shade(0, 0, 0, height());
  shade.setStops(BrandGradient::showcaseShade());
  painter.fillRect(rect(), shade);
}

}  // namespace tallora
