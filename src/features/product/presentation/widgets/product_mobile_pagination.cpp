/*
 * Shows the current page between two buttons and passes their clicks to the callbacks given at
 * construction. The pager holds no page number of its own: a click changes nothing here until the
 * owner calls present() with the new state. present() rewrites the text, swaps it with the spinner
 * and repaints both buttons, so one call brings the whole widget up to date.
 */
#include "features/product/presentation/widgets/product_mobile_pagination.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {

ProductMobilePagination::ProductMobilePagination(std::function<void()> onPrevious, std::function<void()> onNext,
                                                 QWidget* parent)
    : QWidget(parent), onPrevious_(std::move(onPrevious)), onNext_(std::move(onNext)) {
  setObjectName(QStringLiteral("ProductMobilePagination"));
  // A QWidget subclass paints the background and border of its style sheet only with this
  // attribute.
  setAttribute(Qt::WA_StyledBackground);
  AppTheme::setThemedStyleSheet(
      this, QStringLiteral("QWidget#ProductMobilePagination { background: @surfaceLowest; border-top: 1px solid @divider; }"
                           "QPushButton { background: transparent; border: none; font-weight: 600; padding: 8px; }"));
  previous_ = new QPushButton(QStringLiteral("Anterior"), this);
  previous_->setObjectName(QStringLiteral("ProductPagerPrevious"));
  next_ = new QPushButton(QStringLiteral("Siguiente"), this);
  next_->setObjectName(QStringLiteral("ProductPagerNext"));
  // Right to left puts the icon after the text, so the chevron stands at the outer edge.
  next_->setLayoutDirection(Qt::RightToLeft);
  page_ = new QLabel(this);
  page_->setObjectName(QStringLiteral("ProductPagerPage"));
  page_->setAlignment(Qt::AlignCenter);
  page_->setStyleSheet(QStringLiteral("font-weight: 700;"));
  caption_ = new QLabel(QStringLiteral("Página"), this);
  caption_->setProperty("textRole", "muted");
  caption_->setAlignment(Qt::AlignCenter);
  caption_->setStyleSheet(QStringLiteral("font-size: 11px;"));
  ring_ = new ProgressRing(16, AppTheme::accent(), this);
  auto* centre = new QVBoxLayout;
  centre->setSpacing(0);
  centre->addWidget(ring_, 0, Qt::AlignHCenter);
  centre->addWidget(page_);
  centre->addWidget(caption_);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 6, 12, 10);
  row->addWidget(previous_, 1, Qt::AlignLeft);
  row->addLayout(centre, 1);
  row->addWidget(next_, 1, Qt::AlignRight);
  connect(previous_, &QPushButton::clicked, this, [this] {
    // The callbacks may be empty; a click then does nothing.
    if (onPrevious_) onPrevious_();
  });
  connect(next_, &QPushButton::clicked, this, [this] {
    if (onNext_) onNext_();
  });
  // Must come last, as present() uses the labels, the ring and both buttons. It starts the pager
  // at "0 / 0" with both buttons disabled.
  present(0, 0, false, false, false);
}

// isVisibleTo() asks whether the label would show if the pager did, so the text can be read before
// the window is shown. While loading the label is hidden and the result is empty.
QString ProductMobilePagination::pageText() const { return page_->isVisibleTo(this) ? page_->text() : QString(); }

void ProductMobilePagination::present(int page, int totalPages, bool hasPrevious, bool hasNext, bool loading) {
  // Page 2 of 4 reads "3 / 4"; with no pages it reads "0 / 0" instead of "1 / 0".
  const int shown = totalPages == 0 ? 0 : page + 1;
  page_->setText(QStringLiteral("%1 / %2").arg(shown).arg(totalPages));
  page_->setVisible(!loading);
  ring_->setVisible(loading);
  setAccessibleName(QStringLiteral("Página %1 de %2").arg(shown).arg(totalPages));
  const QColor grey = AppTheme::themeOf(this).scheme.onSurfaceVariant;
  const auto paint = [&](QPushButton* button, bool enabled, char16_t glyph) {
    button->setEnabled(enabled);
    const QColor colour = enabled ? AppTheme::accent() : grey;
    // Icon and text take their colour here, at each call, to match the enabled state.
    button->setIcon(MaterialIcons::icon(glyph, colour));
    button->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
  };
  // Loading disables both buttons, so no second page can be asked for by click meanwhile.
  paint(previous_, hasPrevious && !loading, MaterialIcons::chevronLeft);
  paint(next_, hasNext && !loading, MaterialIcons::chevronRight);
}

}  // namespace tallora
