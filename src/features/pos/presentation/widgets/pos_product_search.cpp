/*
 * Reports one text field to its owner through signals and keeps no results of its own. Each user
 * edit restarts a pause timer in pending_, and when it runs out the trimmed text goes out as a
 * search request. Enter, the arrows and Escape are caught by an event filter on the field before
 * the line edit sees them. Emptying the text by button or Escape also drops the pending search, so
 * a late request can't follow the reset. The trailing slot is worked out again from busy_ and the
 * text whenever either changes.
 */
#include "features/pos/presentation/widgets/pos_product_search.h"

#include "features/pos/presentation/widgets/pos_search_field_parts.h"

#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "core/time/clock_provider.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace tallora {

PosProductSearch::PosProductSearch(QWidget* parent)
    : QFrame(parent),
      field_(new CachedPlaceholderLineEdit(this)),
      spinner_(new ProgressRing(17, AppTheme::accent(), this)),
      clear_(new QToolButton(this)),
      trailing_(new PosSearchTrailingSlot(this)),
      look_(new PosSearchBoxLook(this, field_, 13, [](const AppThemeData& theme) {
        return roleColor(ColorRole::fieldFill, theme);
      })) {
  setObjectName(QStringLiteral("posProductSearch"));
  setFixedHeight(46);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(12, 0, 10, 0);
  layout->setSpacing(8);
  auto* icon = new QLabel(MaterialIcons::glyph(MaterialIcons::search), this);
  icon->setObjectName(QStringLiteral("posSearchIcon"));
  icon->setFont(MaterialIcons::font(20));
  layout->addWidget(icon);
  field_->setObjectName(QStringLiteral("posProductCode"));
  setTextStyle(field_, TextStyle::body);
  field_->setPlaceholder(QStringLiteral("Buscar producto"));
  field_->setFrame(false);
  field_->installEventFilter(this);
  layout->addWidget(field_, 1);
  trailing_->addChoice(spinner_);
  trailing_->addChoice(clear_);
  layout->addWidget(trailing_);
  clear_->setObjectName(QStringLiteral("posSearchClear"));
  clear_->setToolTip(QStringLiteral("Limpiar"));
  clear_->setFont(MaterialIcons::font(14));
  clear_->setText(MaterialIcons::glyph(MaterialIcons::close));
  clear_->setFixedSize(22, 22);
  // Clicking the button must not pull the focus out of the field.
  clear_->setFocusPolicy(Qt::NoFocus);
  clear_->setCursor(Qt::PointingHandCursor);
  // The box itself is painted: its focus look eases in and out.
  AppTheme::setThemedStyleSheet(this, QStringLiteral(R"(
QLabel#posSearchIcon { color: @onSurfaceVariant; background: transparent; }
QLineEdit#posProductCode { background: transparent; border: none; color: @onSurface;
  selection-background-color: @accent; selection-color: @onAccent; }
QToolButton#posSearchClear { color: @surfaceLowest; background: @onSurfaceVariant; border: none; border-radius: 11px; }
)"));

  // textEdited comes from the user's typing only, not from setText(). The paths that empty the
  // field in code therefore emit edited() themselves.
  connect(field_, &QLineEdit::textEdited, this, &PosProductSearch::onEdited);
  // textChanged covers setText() too, so the clear button also goes when code empties the field.
  connect(field_, &QLineEdit::textChanged, this, [this] { renderTrailing(); });
  connect(clear_, &QToolButton::clicked, this, &PosProductSearch::clearText);
  renderTrailing();
}

// Defined here because the header only forward-declares TimerHandle, and unique_ptr needs the
// complete type to delete it.
PosProductSearch::~PosProductSearch() = default;

void PosProductSearch::setBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  renderTrailing();
}

void PosProductSearch::cancelPending() { pending_.reset(); }

void PosProductSearch::renderTrailing() {
  // Busy wins over the clear button, so while busy a text can be cleared by Escape but not by a
  // click. The cast gives the branches a common pointer type.
  trailing_->display(busy_ ? static_cast<QWidget*>(spinner_) : !field_->text().isEmpty() ? clear_ : nullptr);
}

QWidget* PosProductSearch::trailingShown() const { return trailing_->current(); }

void PosProductSearch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  look_->paint(painter);
}

// Only the last text of a run of keys is searched: with "le" at 0 ms and "lec" at 200 ms, the
// first timer is dropped and one request for "lec" leaves at about 550 ms. A text of spaces alone
// counts as empty and is reported without the pause.
void PosProductSearch::onEdited(const QString& text) {
  cancelPending();
  emit edited();
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    emit searchRequested(QString());
    return;
  }
  ProviderContainer* container = ProviderScope::maybeOf(this);
  // Without a container there is no clock, so typing starts no search; Enter still submits.
  if (!container) return;
  const QPointer<PosProductSearch> self(this);
  pending_ = container->read(clockProvider)->startTimer(std::chrono::milliseconds(kPauseMs), [self, trimmed] {
    if (!self) return;
    // The handle is let go before the signal, so listeners find no search pending.
    self->pending_.reset();
    emit self->searchRequested(trimmed);
  });
}

void PosProductSearch::clearText() {
  cancelPending();
  // Without undo steps (clear() keeps them): a till's field is emptied thousands of times a day.
  field_->setText(QString());
  emit edited();
  emit searchRequested(QString());
  const QPointer<QLineEdit> field(field_);
  // The focus returns on the next turn of the event loop, after the click has been dealt with.
  QTimer::singleShot(0, field_, [field] {
    if (field) field->setFocus(Qt::OtherFocusReason);
  });
}

bool PosProductSearch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_) {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Enter and arrows on the numeric keypad carry KeypadModifier and must count as plain keys.
      // With Shift, Ctrl or Alt the key goes on to the line edit.
      if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
        switch (key->key()) {
          case Qt::Key_Return:
          case Qt::Key_Enter: {
            // Taken here, so it goes no further than the search.
            cancelPending();
            // Empty too: the picker may have a result marked for it.
            emit submitted(field_->text().trimmed());
            return true;
          }
          case Qt::Key_Up:
            emit moveRequested(-1);
            return true;
          case Qt::Key_Down:
            emit moveRequested(1);
            return true;
          case Qt::Key_Escape: {
            // An empty field lets Escape go on to whoever else wants it.
            const bool hadText = !field_->text().isEmpty();
            cancelPending();
            field_->setText(QString());
            emit edited();
            emit escapePressed();
            if (hadText) return true;
            break;
          }
          default:
            break;
        }
      }
    }
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace tallora
