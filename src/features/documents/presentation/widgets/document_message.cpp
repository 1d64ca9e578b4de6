/*
 * Shows an icon, a title and a message in the middle of its area, with a button when there is
 * something to retry. `present` replaces the texts and the stored action together, and that action
 * decides both whether the button shows and what `retryButton` returns. The colours come from the
 * theme and are applied again at each palette change.
 */
#include "features/documents/presentation/widgets/document_message.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {

DocumentMessage::DocumentMessage(char16_t icon, QWidget* parent)
    : QWidget(parent),
      glyph_(icon),
      icon_(new QLabel(this)),
      title_(new QLabel(this)),
      message_(new QLabel(this)),
      retry_(new QPushButton(QStringLiteral("Reintentar"), this)) {
  setObjectName(QStringLiteral("DocumentMessage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 48, 24, 48);
  column->setSpacing(10);
  // Matched by the stretch at the end, which keeps the column centred in height.
  column->addStretch(1);
  icon_->setFont(MaterialIcons::font(44));
  icon_->setAlignment(Qt::AlignCenter);
  title_->setProperty("textRole", "title");
  title_->setAlignment(Qt::AlignCenter);
  title_->setWordWrap(true);
  message_->setProperty("textRole", "muted");
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  retry_->setProperty("variant", "outlined");
  // Connected once and reading the stored action at each click, so `present` can swap the action
  // without reconnecting.
  connect(retry_, &QPushButton::clicked, this, [this] {
    if (onRetry_) onRetry_();
  });
  column->addWidget(icon_, 0, Qt::AlignHCenter);
  column->addWidget(title_);
  column->addWidget(message_);
  column->addSpacing(6);
  column->addWidget(retry_, 0, Qt::AlignHCenter);
  column->addStretch(1);
  paintIcon();
}

void DocumentMessage::present(const QString& title, const QString& message, std::function<void()> retry) {
  title_->setText(title);
  message_->setText(message);
  onRetry_ = std::move(retry);
  retry_->setVisible(static_cast<bool>(onRetry_));
}

QString DocumentMessage::title() const { return title_->text(); }
QString DocumentMessage::message() const { return message_->text(); }
// Goes by the action and not by visibility, since a child of a window not yet shown counts as not
// visible.
QPushButton* DocumentMessage::retryButton() const { return onRetry_ ? retry_ : nullptr; }

void DocumentMessage::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The outline colour is written into the style sheet as a fixed value, so it would keep the old
  // theme's tone if it were not painted again.
  if (event->type() == QEvent::PaletteChange) paintIcon();
}

void DocumentMessage::paintIcon() {
  const AppThemeData& theme = AppTheme::themeOf(this);
  icon_->setText(MaterialIcons::glyph(glyph_));
  icon_->setStyleSheet(QStringLiteral("color: %1;").arg(theme.scheme.outline.name()));
  retry_->setIcon(MaterialIcons::icon(MaterialIcons::refresh, ColorRole::accentText));
}

}  // namespace tallora
