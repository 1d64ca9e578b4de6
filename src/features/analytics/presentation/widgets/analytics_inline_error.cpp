/*
 * Lays out an error icon, the failure text and a flat retry button in one tinted row.
 * setDescription() puts a fixed prefix before the failure, so text() returns the whole sentence
 * and not the bare description.
 */
#include "features/analytics/presentation/widgets/analytics_inline_error.h"

#include "features/analytics/application/analytics_format.h"
#include "features/analytics/presentation/widgets/analytics_ui.h"
#include "presentation/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tallora {

AnalyticsInlineError::AnalyticsInlineError(std::function<void()> onRetry, QWidget* parent)
    : QFrame(parent), text_(new QLabel(this)) {
  setObjectName(QStringLiteral("AnalyticsInlineError"));
  // The rule names this object because QLabel is a QFrame too: a plain QFrame rule would also
  // reach the icon and the text.
  AppTheme::setThemedStyleSheet(this, QStringLiteral("QFrame#AnalyticsInlineError { background: @refusedSoft; border-radius: 10px; }"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 8, 8, 8);
  row->setSpacing(8);
  row->addWidget(AnalyticsUi::icon(AnalyticsUi::kError, 16, ColorRole::refused, this));
  // Markup in a failure text is shown as it is, not interpreted.
  text_->setTextFormat(Qt::PlainText);
  text_->setWordWrap(true);
  QFont font = text_->font();
  font.setPixelSize(11);
  text_->setFont(font);
  AppTheme::setThemedStyleSheet(text_, QStringLiteral("QLabel { color: @refused; background: transparent; }"));
  // Two lines at the 11 px set above, plus 2 px to spare.
  text_->setMaximumHeight(text_->fontMetrics().lineSpacing() * 2 + 2);
  row->addWidget(text_, 1);
  auto* retry = new QPushButton(QStringLiteral("Reintentar"), this);
  retry->setObjectName(QStringLiteral("AnalyticsInlineRetry"));
  retry->setFlat(true);
  retry->setCursor(Qt::PointingHandCursor);
  QFont small = retry->font();
  small.setPixelSize(11);
  retry->setFont(small);
  connect(retry, &QPushButton::clicked, this, [onRetry = std::move(onRetry)] { onRetry(); });
  row->addWidget(retry);
}

void AnalyticsInlineError::setDescription(const QString& description) {
  text_->setText(QStringLiteral("Error al actualizar: ") + description);
}

QString AnalyticsInlineError::text() const { return text_->text(); }

}  // namespace tallora
