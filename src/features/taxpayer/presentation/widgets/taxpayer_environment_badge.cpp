/*
 * Draws the company's environment as a coloured pill and, for an owner, opens a menu that asks the
 * taxpayer notifier to switch it. The first show inside a provider scope subscribes to the
 * taxpayer and session states. Their callbacks store the raw environment, the switching flag and
 * the ownership, then call render(), which derives what painting, sizing and input read. A press
 * or key leads through the menu to requestSwitch(), and the outcome comes back through the
 * taxpayer subscription, not from that call. An empty environment_ means there is nothing to show.
 */
#include "features/taxpayer/presentation/widgets/taxpayer_environment_badge.h"

#include "core/async/detached.h"
#include "core/auth/session_providers.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/taxpayer/presentation/notifiers/taxpayer_notifier.h"
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"
#include "features/taxpayer/presentation/state/taxpayer_environment.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_menu.h"
#include "presentation/widgets/app_toast.h"
#include "presentation/widgets/card_rows.h"

#include <QHBoxLayout>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace tallora {
namespace {

constexpr ColorRole kOrange = ColorRole::pending;
constexpr char16_t kGlobe = 0xe80b;
constexpr char16_t kRocket = 0xeb9b;
constexpr int kPillFont = 11;

// A menu row that triggers its action when clicked, with the menu's hover look.
class MenuRow : public QWidget {
 public:
  // Set after the row is built. While it is null the row neither highlights nor reacts to a click,
  // which is how the "Ambiente actual" row stays passive.
  QAction* action = nullptr;

 protected:
  void enterEvent(QEnterEvent*) override { hovered_ = true; update(); }
  void leaveEvent(QEvent*) override { hovered_ = false; update(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // A release outside the row's rectangle, or on a disabled action, triggers nothing.
    if (action && action->isEnabled() && rect().contains(event->position().toPoint())) action->trigger();
  }
  void paintEvent(QPaintEvent*) override {
    if (!hovered_ || !action || !action->isEnabled()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(roleColor(ColorRole::accentFaint, this));
    painter.drawRoundedRect(QRectF(rect()).adjusted(4, 2, -4, -2), 8, 8);
  }

 private:
  bool hovered_ = false;
};

// A tinted square with an icon, then a title above a muted line.
MenuRow* menuRow(char16_t icon, ColorRole color, const QString& title, const QString& subtitle, bool arrow,
                 bool titleFirst) {
  // The row starts without a parent; buildMenu() hands it to a QWidgetAction, which takes
  // ownership of its default widget.
  auto* row = new MenuRow;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(12, 8, 12, 8);
  layout->setSpacing(10);
  QWidget* square = CardUi::badge(icon, color, 34, row);
  layout->addWidget(square, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  const TextLook titleLook{TextStyle::note, TextWeight::semibold};
  const TextLook subtitleLook{TextStyle::overline, TextWeight::regular, CardColors::grey};
  // With `titleFirst` false the muted line goes on top, so the current environment reads "Ambiente
  // actual" and then its name. Each look travels with its text, not with its position.
  QLabel* first = textLabel(titleFirst ? title : subtitle, titleFirst ? titleLook : subtitleLook, row);
  QLabel* second = textLabel(titleFirst ? subtitle : title, titleFirst ? subtitleLook : titleLook, row);
  // The lower line wraps only when it holds the subtitle; a title in that place stays on one line.
  second->setWordWrap(titleFirst);
  second->setMaximumWidth(240);
  texts->addWidget(first);
  texts->addWidget(second);
  layout->addLayout(texts, 1);
  if (arrow) layout->addWidget(CardUi::glyph(MaterialIcons::arrowForward, 16, CardColors::grey, row));
  row->setMinimumWidth(300);
  return row;
}

}  // namespace

TaxpayerEnvironmentBadge::TaxpayerEnvironmentBadge(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TaxpayerEnvironmentBadge"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(QStringLiteral("Ambiente"));
}

ColorRole TaxpayerEnvironmentBadge::colorOf(const QString& normalized) {
  switch (TaxpayerEnvironment::tone(normalized)) {
    case TaxpayerEnvironment::Tone::green: return CardColors::green;
    case TaxpayerEnvironment::Tone::orange: return kOrange;
    case TaxpayerEnvironment::Tone::blue: return CardColors::blue;
    case TaxpayerEnvironment::Tone::grey: return CardColors::grey;
  }
  // Reached only by a value outside the enum; every tone returns from the switch.
  return CardColors::grey;
}

void TaxpayerEnvironmentBadge::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  attach();
}

void TaxpayerEnvironmentBadge::attach() {
  // Hiding and showing the badge again must not subscribe twice. Without a scope the flag stays
  // false, so a later show tries again.
  if (attached_) return;
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) return;
  // Set before subscribing, because render() changes the visibility and can itself raise a show
  // event that comes back here.
  attached_ = true;
  taxpayerSubscription_ = container->listenState(
      taxpayerProvider,
      [this](const TaxpayerState& state) {
        // Taken before switching_ is overwritten: the end of a switch is the step from true to
        // false, and it can't be recognised once the old value is gone.
        const bool wasSwitching = switching_;
        rawEnvironment_ = state.taxpayer ? std::optional<QString>(state.taxpayer->environment) : std::nullopt;
        switching_ = state.isSwitchingEnvironment;
        // A switch asked for here that ends in an error (refused, or not
        // confirmed in time) says so; later errors belong to other screens.
        // The notifier may publish the end of the switch and its error one
        // after the other, so the outcome is read once both are out.
        if (switchStarted_ && wasSwitching && !switching_) {
          switchStarted_ = false;
          // The badge is the timer's context object, so the call is dropped if the badge is
          // destroyed first. The state is read again when the timer fires, and a switch running by
          // then suppresses the message.
          QTimer::singleShot(0, this, [this] {
            ProviderContainer* scope = ProviderScope::maybeOf(this);
            if (!scope) return;
            const TaxpayerState& outcome = scope->read(taxpayerProvider)->state();
            if (!outcome.isSwitchingEnvironment && outcome.hasError()) AppToast::show(this, *outcome.errorMessage);
          });
        }
        render();
      },
      true);
  sessionSubscription_ = container->listenState(
      sessionProvider,
      [this](const SessionState& state) {
        // Without a session there is no owner, so signing out takes the menu away.
        owner_ = state.session && TaxpayerEnvironment::isOwner(state.session->role);
        render();
      },
      true);
}

void TaxpayerEnvironmentBadge::render() {
  // No taxpayer and a value of spaces count alike: environment_ becomes empty and the badge hides.
  // The subscriptions stay, so a later state with a value shows it again.
  const bool blank = !rawEnvironment_ || rawEnvironment_->trimmed().isEmpty();
  environment_ = blank ? QString() : TaxpayerEnvironment::normalize(*rawEnvironment_);
  if (owner_ && !blank) {
    setCursor(switching_ ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(switching_ ? QStringLiteral("Cambiando ambiente...") : QStringLiteral("Administrar ambiente"));
  } else {
    unsetCursor();
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QString());
  }
  // Disabling blocks mouse and keyboard input while the owner's switch runs. For anyone else the
  // badge stays enabled and merely ignores presses.
  setEnabled(!(owner_ && switching_));
  // The size hint depends on the label and on owner_, so the layout has to ask for it again after
  // either changes.
  updateGeometry();
  setVisible(!blank);
  update();
}

QSize TaxpayerEnvironmentBadge::sizeHint() const {
  if (environment_.isEmpty()) return {0, 0};
  QFont font = this->font();
  font.setPixelSize(kPillFont);
  font.setWeight(QFont::Bold);
  const int text = QFontMetrics(font).horizontalAdvance(TaxpayerEnvironment::label(environment_));
  // The left margin, the dot and the gap make 26, where paintEvent() starts the text; an owner's
  // 20 are a gap of 4 and a 16 pixel tail. A 70 pixel label gives 26 + 70 + 20 + 12 = 128 for an
  // owner and 108 for others. Change these numbers together with those in paintEvent().
  return {12 + 8 + 6 + text + (owner_ ? 20 : 0) + 12, 28};
}

void TaxpayerEnvironmentBadge::paintEvent(QPaintEvent*) {
  if (environment_.isEmpty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const AppThemeData& theme = AppTheme::themeOf(this);
  const bool grey = TaxpayerEnvironment::tone(environment_) == TaxpayerEnvironment::Tone::grey;
  // Grey departs from colorOf() here: it takes the surface's muted text colour and a plain surface
  // fill instead of a tint.
  const QColor color = roleColor(grey ? ColorRole::onSurfaceVariant : colorOf(environment_), theme);
  QColor tint = color;
  tint.setAlpha(theme.dark ? 40 : 30);
  // Half a pixel of inset keeps the smoothed edge inside the widget. At a height of 28 the box is
  // 27 high, and its radius of 13.5 makes the ends full half circles.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(Qt::NoPen);
  painter.setBrush(grey ? roleColor(ColorRole::surface, theme) : tint);
  painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
  if (hasFocus()) {
    painter.setPen(QPen(roleColor(ColorRole::accent, theme), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
  }

  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  // Centre 16 and radius 4 put the dot between x = 12 and x = 20, matching the margin and dot
  // width in sizeHint().
  painter.drawEllipse(QPointF(16, box.center().y()), 4, 4);
  QFont font = this->font();
  font.setPixelSize(kPillFont);
  font.setWeight(QFont::Bold);
  painter.setFont(font);
  painter.setPen(color);
  const QString label = TaxpayerEnvironment::label(environment_);
  const int textWidth = QFontMetrics(font).horizontalAdvance(label);
  painter.drawText(QRectF(26, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, label);
  if (!owner_) return;
  const QRectF tail(26 + textWidth + 4, 0, 16, height());
  if (switching_) {
    painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. This one
    // runs from the top for 270 degrees and leaves the upper right quarter open.
    painter.drawArc(QRectF(tail.center().x() - 5, tail.center().y() - 5, 10, 10), 90 * 16, 270 * 16);
  } else {
    painter.setFont(MaterialIcons::font(16));
    painter.drawText(tail, Qt::AlignCenter, QString(QChar(MaterialIcons::expandMore)));
  }
}

void TaxpayerEnvironmentBadge::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && owner_ && !switching_) {
    openOwnerMenu();
    return;
  }
  QWidget::mousePressEvent(event);
}

void TaxpayerEnvironmentBadge::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && owner_ &&
      !switching_) {
    openOwnerMenu();
    return;
  }
  // Other keys go to the base class, which leaves them unaccepted so that a parent can handle
  // them, Tab navigation included.
  QWidget::keyPressEvent(event);
}

QMenu* TaxpayerEnvironmentBadge::buildMenu() {
  if (!owner_ || switching_ || environment_.isEmpty()) return nullptr;
  // Deletion waits for the event loop, as the old menu may still be handling an event. menu_ is a
  // QPointer and never dangles.
  if (menu_) menu_->deleteLater();
  auto* menu = new AppMenu(this);
  menu->setObjectName(QStringLiteral("EnvironmentMenu"));
  const bool production = environment_ == QLatin1String("PRODUCTION");

  auto* info = new QWidgetAction(menu);
  info->setDefaultWidget(
      menuRow(production ? kGlobe : MaterialIcons::science, production ? CardColors::green : kOrange,
              TaxpayerEnvironment::currentName(environment_), QStringLiteral("Ambiente actual"), false, false));
  info->setEnabled(false);
  menu->addAction(info);
  menu->addSeparator();

  const QString target = TaxpayerEnvironment::switchTarget(environment_);
  // From "PRODUCTION" the target is TEST, giving the science icon in orange; from "TEST" or "DEV"
  // it is PRODUCTION, giving the rocket in green.
  const bool toProduction = target == QLatin1String("PRODUCTION");
  auto* change = new QWidgetAction(menu);
  change->setObjectName(QStringLiteral("SwitchEnvironmentAction"));
  change->setText(TaxpayerEnvironment::switchTitle(environment_));
  MenuRow* changeRow = menuRow(
      toProduction ? kRocket : MaterialIcons::science, toProduction ? CardColors::green : kOrange,
      TaxpayerEnvironment::switchTitle(environment_), TaxpayerEnvironment::switchSubtitle(environment_), true, true);
  // Without this link the row would show its texts but ignore hover and clicks.
  changeRow->action = change;
  change->setDefaultWidget(changeRow);
  // MenuRow triggers the action itself, which doesn't close the menu, so closing is wired by hand.
  // It is connected first and therefore runs before the switch is requested.
  connect(change, &QAction::triggered, menu, &QMenu::close);
  // The row's own subtitle is the confirmation; the choice switches at once.
  const bool switchingWhenBuilt = switching_;
  connect(change, &QAction::triggered, this, [this, switchingWhenBuilt] {
    if (!switchingWhenBuilt) requestSwitch();
  });
  menu->addAction(change);
  menu_ = menu;
  return menu;
}

void TaxpayerEnvironmentBadge::openOwnerMenu() {
  QMenu* menu = buildMenu();
  if (!menu) return;
  // popup() returns at once instead of waiting for a choice; the choice arrives through the
  // action's signal.
  menu->popup(mapToGlobal(QPoint(0, height() + 4)));
}

void TaxpayerEnvironmentBadge::requestSwitch() {
  ProviderContainer* container = ProviderScope::maybeOf(this);
  // Checked again because a switch may have begun elsewhere while the menu was open.
  if (!container || switching_) return;
  // Raised before the call, so that states published while the switch runs already find it set.
  switchStarted_ = true;
  runDetached(container->read(taxpayerProvider)->switchEnvironment());
}

}  // namespace tallora
