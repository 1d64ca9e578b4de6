/*
 * Builds the sidebar's top row, a 30 px logo beside a stacked title and subtitle, and wraps it in
 * a DesktopWindowDragArea. While painting, the logo asks its loader for the current theme's image;
 * as long as there is no pixmap it draws nothing, and the loader's ready signal triggers a
 * repaint. setExpanded() shows or hides the text block and adjusts the margins of widgets that the
 * constructor builds once.
 */
#include "presentation/navigation/sidebar/sidebar_header.h"

#include "platform/modules/app_module.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/fitted_image.h"
#include "presentation/theme/text_style.h"
#include "presentation/window/desktop_window_drag_area.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tallora {
namespace {

// The logo in the current theme's version, decoded at the square's size (once
// per theme and screen, off the UI thread) rather than at full size on every paint.
class SidebarLogo : public QWidget {
 public:
  SidebarLogo(int size, QWidget* parent) : QWidget(parent), logo_(new FittedImageLoader(this)) {
    setObjectName(QStringLiteral("SidebarLogo"));
    setFixedSize(size, size);
    connect(logo_, &FittedImageLoader::ready, this, qOverload<>(&QWidget::update));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const bool dark = AppTheme::themeOf(this).dark;
    // Requested on each paint, so a change of theme or pixel ratio reaches the loader without a
    // separate notification.
    logo_->load(appDataFile(dark ? QStringLiteral("assets/images/logo_mark_dark.png")
                                 : QStringLiteral("assets/images/logo_mark.png")),
                size(), devicePixelRatioF());
    const QPixmap& logo = logo_->pixmap();
    if (logo.isNull()) return;
    QPainter painter(this);
    const QSizeF fitted = logo.deviceIndependentSize();
    // Centres by logical size, not by pixels: a 30 x 24 logo in the 30 px square is drawn at (0,
    // 3).
    painter.drawPixmap(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), logo);
  }

 private:
  FittedImageLoader* logo_;
};

}  // namespace

SidebarHeader::SidebarHeader(bool expanded, const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("SidebarHeader"));
  setFixedHeight(64);
  auto* content = new QWidget;
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(10, 12, 10, 12);
  row->setSpacing(10);
  row->addWidget(new SidebarLogo(30, content));

  texts_ = new QWidget(content);
  auto* column = new QVBoxLayout(texts_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QLabel* titleLabel = textLabel(title, {TextStyle::subtitle}, texts_);
  titleLabel->setObjectName(QStringLiteral("SidebarTitle"));
  QLabel* subtitleLabel =
      textLabel(subtitle, {TextStyle::overline, TextWeight::regular, ColorRole::onSurfaceVariant}, texts_);
  subtitleLabel->setObjectName(QStringLiteral("SidebarSubtitle"));
  column->addWidget(titleLabel);
  column->addWidget(subtitleLabel);
  row->addWidget(texts_, 1);
  row_ = row;

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new DesktopWindowDragArea(content, nullptr, this));
  // Comes last because it uses texts_ and row_, which must be set by then.
  setExpanded(expanded);
}

void SidebarHeader::setExpanded(bool expanded) {
  texts_->setVisible(expanded);
  // Collapsed, 10 + 30 + 10 makes a row 50 px wide, since the hidden text block takes no room in
  // the layout.
  row_->setContentsMargins(expanded ? 14 : 10, 12, expanded ? 14 : 10, 12);
}

}  // namespace tallora
