#include "features/pos/presentation/widgets/pos_customer_search.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/progress_ring.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace tallora {

PosCustomerSearch::PosCustomerSearch(QWidget* parent)
    : QFrame(parent),
      field_(new QLineEdit(this)),
      clear_(new QToolButton(this)),
      spinner_(new ProgressRing(17, AppTheme::accent(), this)),
      search_(new QToolButton(this)) {
  setObjectName(QStringLiteral("PosCustomerSearch"));
  setFixedHeight(48);
  AppTheme::setThemedStyleSheet(this, QStringLiteral(R"(
QFrame#PosCustomerSearch { background: @surfaceLow; border: 1px solid @outlineVariant; border-radius: 14px; }
QFrame#PosCustomerSearch[focused="true"] { background: @surfaceLowest; border: 1px solid @accent; }
QLineEdit#PosCustomerIdentification { background: transparent; border: none; font-size: 15px; padding: 0; }
QLabel#PosCustomerSearchIcon { color: @onSurfaceVariant; background: transparent; border: none; }
QToolButton#PosCustomerClear { background: @onSurfaceFaint; color: @onSurfaceVariant; border: none; border-radius: 10px; }
QToolButton#PosCustomerSearchButton { background: transparent; border: none; color: @accent; }
QToolButton#PosCustomerSearchButton:disabled { color: @onSurfaceDisabled; }
QFrame#PosCustomerSearchDivider { background: @outlineVariant; border: none; }
)"));

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 0, 0, 0);
  row->setSpacing(8);
  auto* icon = new QLabel(MaterialIcons::glyph(MaterialIcons::badge), this);
  icon->setObjectName(QStringLiteral("PosCustomerSearchIcon"));
  icon->setFont(MaterialIcons::font(20));
  row->addWidget(icon);

  field_->setObjectName(QStringLiteral("PosCustomerIdentification"));
  field_->setPlaceholderText(QStringLiteral("Cédula, RUC o identificación"));
  field_->installEventFilter(this);
  row->addWidget(field_, 1);

  clear_->setObjectName(QStringLiteral("PosCustomerClear"));
  clear_->setToolTip(QStringLiteral("Limpiar"));
  clear_->setFixedSize(20, 20);
  clear_->setFont(MaterialIcons::font(14));
  clear_->setText(MaterialIcons::glyph(MaterialIcons::close));
  clear_->setFocusPolicy(Qt::NoFocus);
  clear_->setCursor(Qt::PointingHandCursor);
  row->addWidget(clear_);
  row->addWidget(spinner_);

  auto* divider = new QFrame(this);
  divider->setObjectName(QStringLiteral("PosCustomerSearchDivider"));
  divider->setFixedSize(1, 22);
  row->addWidget(divider);

  search_->setObjectName(QStringLiteral("PosCustomerSearchButton"));
  search_->setToolTip(QStringLiteral("Buscar cliente"));
  search_->setFixedSize(48, 46);
  search_->setFont(MaterialIcons::font(22));
  search_->setText(MaterialIcons::glyph(MaterialIcons::search));
  search_->setFocusPolicy(Qt::NoFocus);
  search_->setCursor(Qt::PointingHandCursor);
  row->addWidget(search_);

  connect(field_, &QLineEdit::returnPressed, this, &PosCustomerSearch::submit);
  connect(search_, &QToolButton::clicked, this, &PosCustomerSearch::submit);
  connect(clear_, &QToolButton::clicked, this, &PosCustomerSearch::clear);
  connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
    const bool hasText = !text.trimmed().isEmpty();
    if (hasText == hasText_) return;
    hasText_ = hasText;
    render();
  });
  render();
}

void PosCustomerSearch::setBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  render();
}

bool PosCustomerSearch::showsSpinner() const { return !spinner_->isHidden(); }

void PosCustomerSearch::render() {
  // Read-only rather than disabled, so the field keeps its place in the focus chain.
  field_->setReadOnly(busy_);
  spinner_->setVisible(busy_);
  clear_->setVisible(!busy_ && hasText_);
  search_->setEnabled(!busy_ && hasText_);
}

void PosCustomerSearch::submit() {
  if (busy_) return;
  const QString identification = field_->text().trimmed();
  if (identification.isEmpty()) return;
  field_->clearFocus();
  emit searchRequested(identification);
}

void PosCustomerSearch::clear() {
  if (busy_) return;
  field_->clear();
  const QPointer<QLineEdit> field(field_);
  QTimer::singleShot(0, field_, [field] {
    if (field) field->setFocus(Qt::OtherFocusReason);
  });
}

bool PosCustomerSearch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    const bool focused = event->type() == QEvent::FocusIn;
    if (property("focused").toBool() != focused) {
      setProperty("focused", focused);
      style()->unpolish(this);
      style()->polish(this);
    }
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace tallora
