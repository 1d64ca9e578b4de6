/*
 * Shows one page of customers as a column of tiles that slide left to uncover edit and delete
 * buttons. On each notifier change the view's render() updates the pager and, when the list
 * differs, keeps, rebuilds or deletes tiles by customer id. A tile turns mouse events into a tap,
 * a drag or a long press. Its position lives in two values, offset_ in pixels during a drag and
 * reveal_ as a fraction from 0 to 1 otherwise, and place() turns the one that applies into
 * geometry. Edit and delete requests, from the pane or from the long-press sheet, leave through
 * the callbacks the view handed to the tile.
 */
#include "features/customer/presentation/views/customers_mobile_view.h"

#include "core/async/detached.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/artwork_colors.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_bottom_sheet.h"
#include "presentation/widgets/paging_bar.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>

namespace tallora {
namespace {

// Milliseconds for the full way between closed and open; animateTo() takes a share of it for
// shorter ways.
constexpr int kRevealMs = 220;
// In pixels per second, compared with velocity_, which is negative for a movement to the left.
constexpr double kFlingVelocity = 380;

// Falls back to the bare number when the type is unknown or its label is blank, so the line never
// starts with a separator.
QString identificationLine(const Customer& customer) {
  const auto type = customer.identificationType();
  if (type) {
    const QString label = customer_identification::label(*type).trimmed();
    if (!label.isEmpty()) return label + QStringLiteral(" · ") + customer.identification;
  }
  return customer.identification;
}

// Its colours come with the theme (`applyTheme`).
QLabel* glyphLabel(char16_t glyph, int size, QWidget* parent) {
  auto* label = new QLabel(MaterialIcons::glyph(glyph), parent);
  label->setFont(MaterialIcons::font(size));
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

}  // namespace

// Sorts customers by searching for word parts in the type's name and label together, so a match in
// either is enough. The tests run in order and the first hit wins: a key holding both "ruc" and
// "fiscal" gets the business icon. The final consumer is settled before its type is looked at.
CustomerIdentificationVisual CustomerIdentificationVisual::fromCustomer(const Customer& customer, bool dark) {
  const auto visual = [dark](char16_t icon, CustomerIdHues::Kind kind) {
    const KindHue hue = CustomerIdHues::of(kind, dark);
    return CustomerIdentificationVisual{icon, hue.ink, hue.soft};
  };
  if (customer.isFinalConsumer()) return visual(MaterialIcons::groups, CustomerIdHues::finalConsumer);
  // Without a type the key stays a single space, which no part matches, so the customer ends at
  // the last return.
  QString key = QStringLiteral(" ");
  if (const auto type = customer.identificationType()) {
    key = customer_identification::name(*type).toLower() + u' ' + customer_identification::label(*type).toLower();
  }
  const auto has = [&key](std::initializer_list<const char16_t*> parts) {
    return std::any_of(parts.begin(), parts.end(), [&key](const char16_t* part) { return key.contains(QStringView(part)); });
  };
  if (has({u"ruc"})) return visual(MaterialIcons::business, CustomerIdHues::ruc);
  // Both spellings are listed because the search tells "e" from "é".
  if (has({u"cedula", u"cédula", u"dni"})) return visual(MaterialIcons::badge, CustomerIdHues::cedula);
  if (has({u"passport", u"pasaporte"})) return visual(MaterialIcons::travelExplore, CustomerIdHues::passport);
  if (has({u"exterior", u"extranj", u"foreign"})) return visual(MaterialIcons::travelExplore, CustomerIdHues::foreign);
  if (has({u"tribut", u"fiscal", u"tax"})) return visual(MaterialIcons::receipt, CustomerIdHues::tax);
  return visual(MaterialIcons::badge, CustomerIdHues::other);
}

// For the final consumer the constructor stops after the empty layout, so neither signal can be
// triggered by a click.
CustomerSwipeActions::CustomerSwipeActions(const Customer& customer, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CustomerSwipeActions"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  if (customer.isFinalConsumer()) return;
  // Both buttons get the same stretch and no spacing, so they share the pane's 176 pixels as 88
  // each. Icon and caption are labels laid out inside the button, and they let the mouse through
  // so that a press on them still clicks it.
  const auto button = [this, row](char16_t glyph, const QString& label, ColorRole fill) {
    auto* action = new QPushButton(this);
    action->setObjectName(QStringLiteral("SwipeAction-") + label);
    // The button has no text of its own, only child labels, so assistive tools need the name set
    // here.
    action->setAccessibleName(label);
    action->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    AppTheme::setThemedStyleSheet(
        action, QStringLiteral("QPushButton { background: %1; border: none; border-radius: 0; }").arg(roleName(fill)));
    auto* column = new QVBoxLayout(action);
    column->setSpacing(4);
    column->addStretch(1);
    auto* icon = new QLabel(MaterialIcons::glyph(glyph), action);
    icon->setFont(MaterialIcons::font(22));
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextColor(icon, ColorRole::onAccent);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* text = textLabel(
        label, {.style = TextStyle::caption, .weight = TextWeight::semibold, .color = ColorRole::onAccent}, action);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch(1);
    row->addWidget(action, 1);
    return action;
  };
  connect(button(MaterialIcons::edit, QStringLiteral("Editar"), ColorRole::accent), &QPushButton::clicked, this,
          &CustomerSwipeActions::editRequested);
  connect(button(MaterialIcons::deleteOutline, QStringLiteral("Eliminar"), ColorRole::danger), &QPushButton::clicked,
          this, &CustomerSwipeActions::deleteRequested);
}

// The pane, the animation and the long-press wiring exist just for customers who can be edited.
// For the final consumer pane_ and animation_ stay null, and the other methods test them before
// use.
CustomerMobileTile::CustomerMobileTile(const Customer& customer, std::function<void()> onTap,
                                       std::function<void()> onEdit, std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent),
      customer_(customer),
      onTap_(std::move(onTap)),
      onEdit_(std::move(onEdit)),
      onDelete_(std::move(onDelete)),
      content_(new QWidget(this)) {
  setObjectName(QStringLiteral("customer-") + customer_.id);
  // Just the icon is taken from this value, so the fixed light variant does no harm; applyTheme()
  // sets the colours for the real theme.
  const CustomerIdentificationVisual visual = CustomerIdentificationVisual::fromCustomer(customer_, false);
  const bool finalConsumer = customer_.isFinalConsumer();

  if (!finalConsumer) {
    pane_ = new CustomerSwipeActions(customer_, this);
    // The tile starts to slide shut before the callback runs, and nothing of the tile is touched
    // after the callback returns.
    connect(pane_, &CustomerSwipeActions::editRequested, this, [this] {
      close();
      if (onEdit_) onEdit_();
    });
    connect(pane_, &CustomerSwipeActions::deleteRequested, this, [this] {
      close();
      if (onDelete_) onDelete_();
    });
    animation_ = new QVariantAnimation(this);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
      reveal_ = value.toDouble();
      place();
    });
    longPress_.setSingleShot(true);
    longPress_.setInterval(500);
    connect(&longPress_, &QTimer::timeout, this, [this] {
      // The timer may act only on a press that is still held and has not become a drag.
      // longPressed_ is set before the sheet opens, so the release that follows is not taken for a
      // tap.
      if (!pressed_ || dragging_) return;
      longPressed_ = true;
      showActionSheet();
    });
  }

  content_->setObjectName(QStringLiteral("CustomerTileContent"));
  content_->setAttribute(Qt::WA_StyledBackground);
  auto* row = new QHBoxLayout(content_);
  row->setContentsMargins(16, 0, 0, 0);
  row->setSpacing(14);
  avatar_ = glyphLabel(visual.icon, 26, content_);
  avatar_->setFixedSize(50, 50);
  avatar_->setAlignment(Qt::AlignCenter);
  row->addWidget(avatar_, 0, Qt::AlignVCenter);

  auto* text = new QWidget(content_);
  text->setObjectName(QStringLiteral("CustomerTileText"));
  text->setAttribute(Qt::WA_StyledBackground);
  text->setMinimumHeight(54);
  auto* textRow = new QHBoxLayout(text);
  textRow->setContentsMargins(0, 10, 12, 10);
  auto* lines = new QVBoxLayout;
  lines->setSpacing(2);
  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(8);
  auto* name = new QLabel(text);
  name->setObjectName(QStringLiteral("CustomerTileName"));
  setTextStyle(name, TextStyle::caption, TextWeight::semibold);
  // The text is cut by the font metrics the label has at this moment, so the text style has to be
  // set first. The limit of 420 pixels is applied once and does not follow later resizing; the
  // Ignored width policy lets the label be narrower than its text.
  name->setText(name->fontMetrics().elidedText(customer_.name, Qt::ElideRight, 420));
  name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  nameRow->addWidget(name, 1);
  if (finalConsumer) {
    badge_ = new QLabel(QStringLiteral("Final"), text);
    badge_->setObjectName(QStringLiteral("CustomerFinalBadge"));
    setTextStyle(badge_, TextStyle::caption, TextWeight::semibold);
    nameRow->addWidget(badge_, 0);
  }
  auto* identification = new QLabel(identificationLine(customer_), text);
  identification->setObjectName(QStringLiteral("CustomerTileIdentification"));
  setTextLook(identification, {.style = TextStyle::note, .color = ColorRole::onSurfaceVariant});
  identification->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  lines->addLayout(nameRow);
  lines->addWidget(identification);
  textRow->addLayout(lines, 1);
  chevron_ = glyphLabel(MaterialIcons::chevronRight, 19, text);
  textRow->addWidget(chevron_, 0, Qt::AlignVCenter);
  row->addWidget(text, 1);
  for (QLabel* label : text->findChildren<QLabel*>()) label->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The content lies over the pane and passes its presses on to the tile.
  content_->raise();
  setMinimumHeight(72);
  setCursor(Qt::PointingHandCursor);
  applyTheme();
}

// styledDark_ is empty until the first call, so that call always styles the tile. After it, calls
// with the same dark flag return at once, which makes it cheap to call on every palette or parent
// change.
void CustomerMobileTile::applyTheme() {
  const AppThemeData& theme = AppTheme::themeOf(this);
  if (styledDark_ == theme.dark) return;
  styledDark_ = theme.dark;
  const CustomerIdentificationVisual visual = CustomerIdentificationVisual::fromCustomer(customer_, theme.dark);
  // The selectors rely on the object names given in the constructor; a rename has to be made in
  // both places.
  content_->setStyleSheet(AppTheme::resolveStyleSheet(
      QStringLiteral("#CustomerTileContent { background: @surfaceLowest; }"
                     "#CustomerTileText { border-bottom: 1px solid @divider; }"),
      theme));
  // The radius is half of the avatar's fixed 50 pixels, which makes it a circle; a new size needs
  // a new radius.
  avatar_->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 25px;")
                             .arg(cssColor(visual.foreground), cssColor(visual.background)));
  if (badge_) {
    badge_->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 1px 8px;")
                              .arg(cssColor(visual.foreground), cssColor(visual.background)));
  }
  chevron_->setStyleSheet(
      AppTheme::resolveStyleSheet(QStringLiteral("color: @onSurfaceVariant; background: transparent;"), theme));
}

void CustomerMobileTile::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) applyTheme();
}

void CustomerMobileTile::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

// The pane stays fixed at the right edge while the content, always at full width, moves left over
// it. With reveal_ at 0.5 the shift is 88, so the content starts at x = -88 and uncovers the right
// half of the pane. During a drag offset_ counts instead and reveal_ is out of date.
void CustomerMobileTile::place() {
  if (pane_) pane_->setGeometry(width() - kPaneWidth, 0, kPaneWidth, height());
  const double shift = dragging_ ? offset_ : reveal_ * kPaneWidth;
  content_->setGeometry(-qRound(shift), 0, width(), height());
}

void CustomerMobileTile::animateTo(double target) {
  if (!animation_) return;
  animation_->stop();
  animation_->setStartValue(reveal_);
  animation_->setEndValue(target);
  // The time shrinks with the distance so that short ways do not look slow: opening from 0.5 takes
  // 220 * 0.5 = 110 ms. The lower bound of 1 keeps the duration from being zero.
  animation_->setDuration(std::max(1, qRound(kRevealMs * std::abs(target - reveal_))));
  // qFuzzyCompare is of no use when one side is 0, which is the closed position, so both sides are
  // raised by 1. A tile already at its target starts no animation.
  if (qFuzzyCompare(reveal_ + 1, target + 1)) return;
  animation_->start();
}

void CustomerMobileTile::open() { animateTo(1); }
void CustomerMobileTile::close() { animateTo(0); }

// Settles a slow drag by where it ended: 0.35 of 176 is 61.6 pixels, so 62 opens and 61 closes. It
// reads offset_, which is current only right after a drag. isOpen() uses the same fraction, and
// the two should change together.
void CustomerMobileTile::snap() {
  if (offset_ / kPaneWidth >= 0.35) open();
  else close();
}

// reveal_ takes over the dragged position before dragging_ is cleared, because place() then
// switches to reveal_; in the other order the content would jump back to where the drag began. A
// fling outranks the position: at -500 pixels per second the tile opens even if only 10 pixels are
// uncovered.
void CustomerMobileTile::dragEnd(double velocity) {
  reveal_ = offset_ / kPaneWidth;
  dragging_ = false;
  place();
  if (velocity <= -kFlingVelocity) open();
  else if (velocity >= kFlingVelocity) close();
  else snap();
}

// Resets what the last gesture left behind and starts the clock, so the first move already has a
// time to measure against. A running animation goes on until a drag really starts, so a mere tap
// does not freeze the tile halfway.
void CustomerMobileTile::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  pressed_ = true;
  longPressed_ = false;
  pressPos_ = lastPos_ = event->position().toPoint();
  velocity_ = 0;
  moveClock_.start();
  if (pane_) longPress_.start();
  event->accept();
}

void CustomerMobileTile::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_ || !pane_) return;
  const QPoint position = event->position().toPoint();
  if (!dragging_) {
    // Less than 8 pixels sideways still counts as a tap or a long press. Vertical movement is not
    // looked at.
    if (std::abs(position.x() - pressPos_.x()) < 8) return;
    // The drag starts: stop the running animation and carry on from it.
    longPress_.stop();
    if (animation_) animation_->stop();
    dragging_ = true;
    // Starting from the current reveal_ lets an open or half-open tile be picked up where it is:
    // at 1 the drag begins with 176 pixels.
    offset_ = reveal_ * kPaneWidth;
  }
  // On the first step of a drag lastPos_ is still the press point, so the distance used up by the
  // threshold is made good at once.
  const int dx = position.x() - lastPos_.x();
  // Two moves within the same millisecond would divide by zero without the lower bound. A step of
  // -10 pixels in 20 ms gives -500 pixels per second, enough for a fling; each step replaces the
  // value of the one before.
  const qint64 elapsed = std::max<qint64>(1, moveClock_.restart());
  velocity_ = dx * 1000.0 / double(elapsed);
  // Moving left makes dx negative and the offset larger; the clamp stops the content at the closed
  // and the fully open position.
  offset_ = std::clamp(offset_ - dx, 0.0, double(kPaneWidth));
  lastPos_ = position;
  place();
  event->accept();
}

// A release ends a drag, counts as a tap, or does nothing when a long press came first or the
// pointer has left the tile.
void CustomerMobileTile::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_) return QWidget::mouseReleaseEvent(event);
  pressed_ = false;
  longPress_.stop();
  if (dragging_) {
    // A pause before lifting the finger is no fling.
    dragEnd(moveClock_.elapsed() > 100 ? 0 : velocity_);
  } else if (!longPressed_ && rect().contains(event->position().toPoint())) {
    // A tap on an open tile only shuts it; the customer is not reported.
    if (isOpen()) close();
    else if (onTap_) onTap_();
  }
  event->accept();
}

void CustomerMobileTile::showActionSheet() {
  if (customer_.isFinalConsumer()) return;
  runDetached(runActionSheet(this));
}

// Static and given a QPointer because render() may delete the tile while the sheet is open. The
// pointer is therefore tested again after the await, before any member is read.
QCoro::Task<> CustomerMobileTile::runActionSheet(QPointer<CustomerMobileTile> self) {
  if (!self) co_return;
  const QVariant choice = co_await AppBottomSheet::show(self, [] {
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("CustomerTileActionSheet"));
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(8, 0, 8, 16);
    column->setSpacing(0);
    const auto entry = [sheet, column](char16_t glyph, ColorRole colour, const QString& label, const QString& key) {
      auto* button = new QPushButton(MaterialIcons::icon(glyph, colour), label, sheet);
      button->setObjectName(QStringLiteral("CustomerSheet-") + key);
      button->setProperty("variant", "text");
      button->setIconSize(QSize(22, 22));
      button->setMinimumHeight(52);
      button->setStyleSheet(QStringLiteral("text-align: left; padding-left: 16px;"));
      // The key passed to close() is what the await yields as the choice. A result that is neither
      // "edit" nor "delete", such as an empty one, calls no callback.
      QObject::connect(button, &QPushButton::clicked, sheet, [sheet, key] { AppBottomSheet::close(sheet, key); });
      column->addWidget(button);
    };
    entry(MaterialIcons::edit, ColorRole::accentText, QStringLiteral("Editar cliente"), QStringLiteral("edit"));
    entry(MaterialIcons::deleteOutline, ColorRole::error, QStringLiteral("Eliminar cliente"), QStringLiteral("delete"));
    return sheet;
  });
  if (!self) co_return;
  if (choice.toString() == QStringLiteral("edit") && self->onEdit_) self->onEdit_();
  if (choice.toString() == QStringLiteral("delete") && self->onDelete_) self->onDelete_();
}

// The initialisers depend on the order of the members in the class: rows_ must exist before
// rowsLayout_ is built on it.
CustomersMobileView::CustomersMobileView(std::shared_ptr<CustomersNotifier> customers, CustomerAction onTap,
                                         CustomerAction onEdit, CustomerAction onDelete, QWidget* parent)
    : QWidget(parent),
      customers_(std::move(customers)),
      onTap_(std::move(onTap)),
      onEdit_(std::move(onEdit)),
      onDelete_(std::move(onDelete)),
      scroll_(new QScrollArea(this)),
      rows_(new QWidget),
      rowsLayout_(new QVBoxLayout(rows_)),
      pagination_(new PagingBar(PagingBar::Style::narrow, this)) {
  setObjectName(QStringLiteral("CustomersMobileView"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  rowsLayout_->setContentsMargins(0, 0, 0, 0);
  rowsLayout_->setSpacing(0);
  // The stretch stays the last item and pushes a short list to the top; render() inserts tiles in
  // front of it.
  rowsLayout_->addStretch(1);
  scroll_->setObjectName(QStringLiteral("CustomersMobileList"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setWidget(rows_);
  column->addWidget(scroll_, 1);
  column->addWidget(pagination_);
  // The pager only asks for a page. The new rows arrive later through the notifier's changed
  // signal and render().
  connect(pagination_, &PagingBar::pageRequested, this, [this](int page) { runDetached(customers_->loadPage(page)); });
  connect(customers_.get(), &StateNotifierBase::changed, this, &CustomersMobileView::render);
  render();
}

// Reads the tiles from the layout, hence in the order shown. The stretch has no widget, so the
// cast yields null and it is skipped.
QList<CustomerMobileTile*> CustomersMobileView::tiles() const {
  QList<CustomerMobileTile*> tiles;
  for (int i = 0; i < rowsLayout_->count(); ++i) {
    if (auto* tile = qobject_cast<CustomerMobileTile*>(rowsLayout_->itemAt(i)->widget())) tiles << tile;
  }
  return tiles;
}

void CustomersMobileView::render() {
  const CustomersState& state = customers_->state();
  pagination_->present({.page = state.page, .totalPages = state.totalPages, .hasPrevious = state.canGoPrevious(),
                        .hasNext = state.canGoNext(), .loading = state.isChangingPage});
  // A change that leaves the customers as they were, such as the loading flag, ends here after the
  // pager is updated, so open or dragged tiles are left alone.
  if (state.customers == shown_) return;
  shown_ = state.customers;
  // Tiles are kept per customer id, so a customer that stays keeps its tile.
  QHash<QString, CustomerMobileTile*> previous;
  // The loop runs over the separate list tiles() returns, so removing widgets from the layout does
  // not disturb it. Afterwards only the stretch is left there.
  for (CustomerMobileTile* tile : tiles()) {
    rowsLayout_->removeWidget(tile);
    previous.insert(tile->customer().id, tile);
  }
  int index = 0;
  for (const Customer& customer : state.customers) {
    // take() also removes the entry, so what remains in the map at the end belongs to customers no
    // longer listed. Going from A, B, C to a changed B, C and D keeps C's tile, rebuilds B's,
    // creates D's and deletes A's.
    CustomerMobileTile* tile = previous.take(customer.id);
    // A tile writes its texts only when constructed, so a customer with the same id but other data
    // needs a new one.
    if (tile && !(tile->customer() == customer)) {
      delete tile;
      tile = nullptr;
    }
    if (!tile) {
      // The callbacks hold their own copy of the customer, so they stay valid when the notifier
      // replaces its list. Edit and delete are blocked here for the final consumer too, whereas a
      // tap is passed on for every customer.
      const auto guarded = [customer](const CustomerAction& action) {
        return [action, customer] {
          if (action && !customer.isFinalConsumer()) action(customer);
        };
      };
      tile = new CustomerMobileTile(
          customer, [this, customer] { if (onTap_) onTap_(customer); }, guarded(onEdit_), guarded(onDelete_), rows_);
    }
    rowsLayout_->insertWidget(index++, tile);
  }
  qDeleteAll(previous);
}

}  // namespace tallora
