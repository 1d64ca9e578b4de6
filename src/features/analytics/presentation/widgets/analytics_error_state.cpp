/*
 * Stacks an icon, a headline, the failure's text and a retry button in one centred column. The
 * constructor builds it all with the description empty; setDescription() fills that label later
 * and description() reads it back. A click on the button runs the callback given at construction.
 */
#include "features/analytics/presentation/widgets/analytics_error_state.h"

#include "features/analytics/presentation/widgets/analytics_ui.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/centred_wrapped_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {

AnalyticsErrorState::AnalyticsErrorState(std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent), description_(AnalyticsUi::text(QString(), 13, QFont::Normal, true, this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 80, 24, 24);
  column->setSpacing(12);
  column->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  column->addWidget(AnalyticsUi::icon(AnalyticsUi::kCloudOff, 50, ColorRole::onSurfaceVariant, this), 0, Qt::AlignHCenter);
  column->addWidget(AnalyticsUi::text(QStringLiteral("No pudimos cargar las analíticas"), 18, QFont::ExtraBold, false, this),
                    0, Qt::AlignHCenter);
  description_->setAlignment(Qt::AlignCenter);
  description_->setWordWrap(true);
  description_->setMaximumWidth(420);
  // Room for three lines at most, measured with the label's own font; a longer failure text is cut
  // rather than pushing the button down.
  description_->setMaximumHeight(description_->fontMetrics().lineSpacing() * 3);
  column->addLayout(centredWrappedText(description_));
  auto* retry = new QPushButton(this);
  retry->setObjectName(QStringLiteral("AnalyticsRetry"));
  retry->setProperty("variant", "filled");
  retry->setCursor(Qt::PointingHandCursor);
  // The icon font draws the glyph, the text font the label.
  auto* inside = new QHBoxLayout(retry);
  inside->setContentsMargins(18, 0, 18, 0);
  inside->setSpacing(8);
  inside->addWidget(AnalyticsUi::icon(AnalyticsUi::kRefresh, 18, ColorRole::onAccent, retry));
  QLabel* label = AnalyticsUi::text(QStringLiteral("Reintentar"), 14, QFont::DemiBold, false, retry);
  AppTheme::setThemedStyleSheet(label, QStringLiteral("QLabel { color: @onAccent; background: transparent; }"));
  // Clicks on the label must reach the button under it; AnalyticsUi::icon() sets the same
  // attribute on the icon.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  inside->addWidget(label);
  // The button has no text of its own and its size hint ignores the layout inside, so the width is
  // taken from that layout, once both labels are in it.
  retry->setMinimumSize(inside->sizeHint().width(), 40);
  connect(retry, &QPushButton::clicked, this, [onRetry = std::move(onRetry)] { onRetry(); });
  column->addWidget(retry, 0, Qt::AlignHCenter);
}

void AnalyticsErrorState::setDescription(const QString& description) { description_->setText(description); }

QString AnalyticsErrorState::description() const { return description_->text(); }

}  // namespace tallora
