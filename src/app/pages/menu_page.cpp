/*
 * Builds the menu page: a scrolling column of cards whose entries depend on the signed-in user's
 * role and name, under a translucent bar. A session change runs rebuild(), which makes a fresh
 * column and swaps it into the scroll area, unless role and name are the same as last time. Taps
 * on catalogue entries go through navigateToItem(), which pushes a route or shows a "coming soon"
 * toast. The profile card opens the account sheet, whose callbacks lead back to the page to
 * switch, add or leave an account. The provider container is looked up when the page is shown, so
 * the first column is built without a session.
 */
#include "app/pages/menu_page.h"

#include "app/router/app_router.h"
#include "core/async/detached.h"
#include "core/auth/session_notifier.h"
#include "core/auth/session_providers.h"
#include "core/config/app_version.h"
#include "core/errors/app_errors.h"
#include "core/logging/debug_console.h"
#include "core/network/user_message.h"
#include "core/permissions/role_visibility.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/auth/presentation/widgets/account_switch.h"
#include "features/auth/presentation/widgets/app_account_bottom_sheet.h"
#include "features/auth/presentation/widgets/logout_confirmation.h"
#include "presentation/navigation/app_navigation_config.h"
#include "presentation/shell/app_bottom_navigation.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/theme/tonal_palette.h"
#include "presentation/widgets/app_spacing.h"
#include "presentation/widgets/app_toast.h"

#include <QEnterEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <optional>

namespace tallora {
namespace {

// Stands in for a missing or blank full name, both on the profile card and in the key that
// rebuild() compares.
const QString kFallbackName = QStringLiteral("Usuario");

// Glyphs the shared icon table does not name.
constexpr char16_t kSecurity = 0xe32a;
constexpr char16_t kHelp = 0xe8fd;
constexpr char16_t kManageAccounts = 0xf02e;

// These are hues to derive tones from: MenuIconTile draws a tone of the colour it is given, not
// the colour itself. kRed is also used as it stands, for the label of a destructive tile.
const QColor kBlue(0x08, 0x66, 0xFF);
const QColor kGreen(0x16, 0xA3, 0x4A);
const QColor kAmber(0xF5, 0x9E, 0x0B);
const QColor kViolet(0x7C, 0x3A, 0xED);
const QColor kTeal(0x0D, 0x94, 0x88);
const QColor kRed(0xFA, 0x38, 0x3E);
const QColor kGrey(0x64, 0x74, 0x8B);
// A tile's second line and chevron, in the muted body look they have always shown.
const TextLook kMuted{TextStyle::body, std::nullopt, ColorRole::onSurfaceVariant};

// An icon on a tile of its hue: a darker tone of the hue on the light theme,
// a lighter one on the dark theme, so the icon stands out of its tile on either.
class MenuIconTile : public QLabel {
 public:
  // Corner and glyph scale with the tile by integer division: size 36 gives a radius of 9 and a
  // 20px glyph, size 34 a radius of 8 and a 19px glyph.
  MenuIconTile(char16_t icon, const QColor& color, int size, QWidget* parent)
      : QLabel(MaterialIcons::glyph(icon), parent), hue_(TonalPalette::of(color)), radius_(size / 4) {
    setObjectName(QStringLiteral("MenuIcon"));
    setFont(MaterialIcons::font(size / 2 + 2));
    setAlignment(Qt::AlignCenter);
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    applyLook();
  }

 protected:
  // A theme switch reaches the tile as a palette change, and the tones are chosen again then.
  void changeEvent(QEvent* event) override {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyLook();
  }
  // Tiles are built before they are placed in the page, so the theme read in the constructor may
  // not be the one they end up under. It is read again before they are first seen.
  void showEvent(QShowEvent* event) override {
    applyLook();
    QLabel::showEvent(event);
  }

 private:
  void applyLook() {
    // The theme of what holds it: its own colour, which its sheet sets, would tell it wrong.
    const bool dark = parentWidget() ? AppTheme::themeOf(parentWidget()).dark : AppTheme::current().dark;
    // Setting a style sheet with a colour can itself raise a palette change, which leads back
    // here. Storing the value before the sheet is set ends that second call at this line.
    // shownDark_ starts empty, so the first call gets past it whichever theme is on.
    if (shownDark_ == dark) return;
    shownDark_ = dark;
    // The same ink serves twice: opaque for the glyph and at 0.12 opacity for the tile behind it.
    const QColor ink = hue_.tone(dark ? 80 : 40);
    setStyleSheet(QStringLiteral("QLabel#MenuIcon { background: %1; color: %2; border-radius: %3px; }")
                      .arg(cssColor(withAlpha(ink, 0.12)), cssColor(ink))
                      .arg(radius_));
  }

  TonalPalette hue_;
  int radius_;
  std::optional<bool> shownDark_;
};

QLabel* iconTile(char16_t icon, const QColor& color, int size, QWidget* parent) {
  return new MenuIconTile(icon, color, size, parent);
}

// The labels of a tile leave its clicks and hover to the tile.
void passClicksThrough(QWidget* tile) {
  // This reaches the labels that exist at the time of the call, at any depth, so the constructors
  // call it last. A label added afterwards would take clicks away from its tile.
  for (QLabel* label : tile->findChildren<QLabel*>()) label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// A rounded card of the theme's surface holding its entries, a hairline between two.
QFrame* card(const QList<QWidget*>& entries, QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QStringLiteral("MenuSection"));
  AppTheme::setThemedStyleSheet(
      frame, QStringLiteral("QFrame#MenuSection { background: @surface; border: 1px solid @cardBorder; border-radius: 16px; }"
                            "QFrame#MenuDivider { background: @cardBorder; border: none; }"));
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 4, 0, 4);
  column->setSpacing(0);
  for (qsizetype i = 0; i < entries.size(); ++i) {
    if (i > 0) {
      auto* divider = new QFrame(frame);
      divider->setObjectName(QStringLiteral("MenuDivider"));
      divider->setFixedHeight(1);
      auto* line = new QHBoxLayout;
      // The hairline starts where a MenuTile's text does: 16 of left margin, 36 of icon and 14 of
      // spacing make 66. Change it together with those numbers. The 1 on the right keeps it off
      // the card's border.
      line->setContentsMargins(66, 0, 1, 0);
      line->addWidget(divider);
      column->addLayout(line);
    }
    // Entries are handed over without a parent. From here the frame owns them, and they are
    // deleted with it.
    entries[i]->setParent(frame);
    column->addWidget(entries[i]);
  }
  return frame;
}

// One cell of an expandable entry's grid: the icon on a small tinted tile
// above the label (up to two lines, centred).
class GridMenuItem : public QAbstractButton {
 public:
  GridMenuItem(const QString& label, char16_t icon, const QColor& color, QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("GridMenuItem"));
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 10, 8, 10);
    column->setSpacing(6);
    column->addWidget(iconTile(icon, color, 34, this), 0, Qt::AlignHCenter);
    QLabel* caption = textLabel(label, {TextStyle::caption, TextWeight::medium}, this);
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption->setWordWrap(true);
    // Room for two lines and 2px to spare: with a line spacing of 16 the limit is 34. Without it a
    // long label would make its whole grid row taller.
    caption->setMaximumHeight(caption->fontMetrics().lineSpacing() * 2 + 2);
    column->addWidget(caption);
    passClicksThrough(this);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // At rest nothing is painted here, since the child labels draw the icon and the caption. The
    // wash shows under the pointer and is stronger while the button is held.
    if (!underMouse() && !isDown()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor wash = roleColor(ColorRole::onSurface, this);
    wash.setAlpha(isDown() ? 26 : 14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wash);
    painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 12, 12);
  }
  void enterEvent(QEnterEvent* event) override {
    QAbstractButton::enterEvent(event);
    // paintEvent() depends on where the pointer is, so entering and leaving each ask for a
    // repaint.
    update();
  }
  void leaveEvent(QEvent* event) override {
    QAbstractButton::leaveEvent(event);
    update();
  }
};

// The user's card at the top: initial on an accent circle, name and "Ver perfil".
class ProfileCard : public QAbstractButton {
 public:
  ProfileCard(const QString& name, QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("MenuProfileCard"));
    setAccessibleName(name);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 14, 14);
    row->setSpacing(14);
    const QString trimmed = name.trimmed();
    // The initial skips leading spaces: " ana" gives "A". A blank name gives "U", the same letter
    // as the fallback name.
    auto* avatar = new QLabel(trimmed.isEmpty() ? QStringLiteral("U") : trimmed.left(1).toUpper(), this);
    avatar->setObjectName(QStringLiteral("MenuProfileAvatar"));
    avatar->setAlignment(Qt::AlignCenter);
    // The sheet's 26px radius is half of this side, which makes the square a circle. Change the
    // two together.
    avatar->setFixedSize(52, 52);
    AppTheme::setThemedStyleSheet(avatar,
                                  QStringLiteral("QLabel#MenuProfileAvatar { background: @accent; color: @onAccent;"
                                                 " border-radius: 26px; font-size: 22px; font-weight: 700; }"));
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(avatar);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = textLabel(name, {TextStyle::subtitle}, this);
    title->setObjectName(QStringLiteral("MenuProfileName"));
    // The label's own width is ignored, so a long name cannot widen the card past the page, where
    // horizontal scrolling is off.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(title);
    texts->addWidget(textLabel(QStringLiteral("Ver perfil"), kMuted, this));
    row->addLayout(texts, 1);
    QLabel* chevron = textLabel(MaterialIcons::glyph(MaterialIcons::chevronRight), kMuted, this);
    chevron->setFont(MaterialIcons::font(textPixelSize(kMuted.style)));
    row->addWidget(chevron);
    passClicksThrough(this);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!underMouse()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor wash = roleColor(ColorRole::onSurface, this);
    wash.setAlpha(12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wash);
    // Inset by 1 with corners of 15, to stay inside the card's 1px border and its 16px corners.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 15, 15);
  }
  void enterEvent(QEnterEvent* event) override {
    QAbstractButton::enterEvent(event);
    update();
  }
  void leaveEvent(QEvent* event) override {
    QAbstractButton::leaveEvent(event);
    update();
  }
};

}  // namespace

// ---- MenuTile ----

MenuTile::MenuTile(const QString& label, const QString& subtitle, Look look, QWidget* parent)
    : QAbstractButton(parent) {
  setObjectName(QStringLiteral("MenuTile"));
  setText(label);
  setAccessibleName(label);
  setCursor(Qt::PointingHandCursor);
  // The destructive flag wins over look.color, so such a tile can leave its colour out, as the
  // logout one does.
  const QColor color = look.destructive ? kRed : look.color;
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 11, 14, 11);
  row->setSpacing(14);
  row->addWidget(iconTile(look.icon, color, 36, this));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  QLabel* title = textLabel(label, {TextStyle::emphasis}, this);
  title->setObjectName(QStringLiteral("MenuTileLabel"));
  // As on the profile card, the text's own width must not set the width of the tile. The layout's
  // stretch gives the label what the icon and chevron leave.
  title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  if (look.destructive) title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(kRed)));
  texts->addWidget(title);
  // Without a subtitle no second label is made, so no empty line is left under the title.
  if (!subtitle.isEmpty()) {
    QLabel* line = textLabel(subtitle, kMuted, this);
    line->setObjectName(QStringLiteral("MenuTileSubtitle"));
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A phone's width takes a long one in two lines, not cut at the edge.
    line->setWordWrap(true);
    texts->addWidget(line);
  }
  row->addLayout(texts, 1);
  if (look.chevron) {
    chevron_ = textLabel(MaterialIcons::glyph(MaterialIcons::chevronRight), kMuted, this);
    chevron_->setObjectName(QStringLiteral("MenuTileChevron"));
    chevron_->setFont(MaterialIcons::font(textPixelSize(kMuted.style)));
    row->addWidget(chevron_);
  }
  passClicksThrough(this);
}

// The check covers tiles built without a chevron, where there is no label to change.
void MenuTile::setChevron(char16_t glyph) {
  if (chevron_) chevron_->setText(MaterialIcons::glyph(glyph));
}

void MenuTile::paintEvent(QPaintEvent*) {
  // Hover is tracked in hovered_, set and cleared by the enter and leave events below, and each of
  // them asks for a repaint. Unlike the grid cells, the wash fills the full rectangle, so it runs
  // from one side of the card to the other.
  if (!hovered_ && !isDown()) return;
  QPainter painter(this);
  QColor wash = roleColor(ColorRole::onSurface, this);
  wash.setAlpha(isDown() ? 22 : 10);
  painter.fillRect(rect(), wash);
}

void MenuTile::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  hovered_ = true;
  update();
}

void MenuTile::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  hovered_ = false;
  update();
}

// ---- ExpandableMenuTile ----

ExpandableMenuTile::ExpandableMenuTile(const QString& label, const QString& subtitle, char16_t icon,
                                       const QColor& color, const QList<Entry>& entries, QWidget* parent)
    : QWidget(parent) {
  // A MenuTile serves as the header, with a two-column grid of cells under it that starts hidden.
  // Clicks on the header go to toggle(), and those on a cell to that entry's own callback.
  setObjectName(QStringLiteral("ExpandableMenuTile"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  header_ = new MenuTile(label, subtitle, {.icon = icon, .color = color}, this);
  column->addWidget(header_);
  grid_ = new QWidget(this);
  grid_->setObjectName(QStringLiteral("MenuGrid"));
  auto* cells = new QGridLayout(grid_);
  cells->setContentsMargins(12, 0, 12, 10);
  cells->setSpacing(6);
  for (qsizetype i = 0; i < entries.size(); ++i) {
    auto* item = new GridMenuItem(entries[i].label, entries[i].icon, color, grid_);
    // The callback is copied into the connection because the entries belong to the caller and may
    // be gone by the time of a click. An entry may have none, and calling an empty std::function
    // would throw.
    connect(item, &QAbstractButton::clicked, this, [onTap = entries[i].onTap] {
      if (onTap) onTap();
    });
    // Cells fill row by row, two to a row: entry 3 lands in row 1, column 1, and six entries take
    // three rows.
    cells->addWidget(item, static_cast<int>(i / 2), static_cast<int>(i % 2));
  }
  // Equal stretch keeps both columns the same width when their labels differ in length.
  cells->setColumnStretch(0, 1);
  cells->setColumnStretch(1, 1);
  grid_->hide();
  column->addWidget(grid_);
  connect(header_, &QAbstractButton::clicked, this, &ExpandableMenuTile::toggle);
}

// The flag is flipped first, and both the chevron and the grid are then set from it, so the two
// cannot disagree.
void ExpandableMenuTile::toggle() {
  expanded_ = !expanded_;
  header_->setChevron(expanded_ ? MaterialIcons::expandMore : MaterialIcons::chevronRight);
  grid_->setVisible(expanded_);
}

// ---- MenuPage ----

MenuPage::MenuPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MenuPage"));
  AppMobileAppBar::declarePageBar(this, QWIDGETSIZE_MAX);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("MenuScroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  // The content runs under the translucent bar.
  appBar_ = new AppMobileAppBar({.title = QStringLiteral("Menú"), .showBackButton = false}, systemClock(), this);
  appBar_->setLocationPath(QStringLiteral("/menu"));
  // This needs scroll_ in place, because rebuild() reads its scroll bar and puts the content into
  // it. No container is attached yet, so the first column uses an empty role and the fallback
  // name.
  rebuild();
}

MenuPage::~MenuPage() = default;

// The page has no layout: the scroll area takes the full rectangle and the bar is laid over its
// top. The bar is raised so that the content scrolls behind it.
void MenuPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  scroll_->setGeometry(rect());
  appBar_->setGeometry(0, 0, width(), AppMobileAppBar::kHeight);
  appBar_->raise();
}

// The container is looked up from this widget, so the lookup waits until the page is shown in its
// place. If none is found, the next show tries again.
void MenuPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!accounts_.container()) attach();
}

void MenuPage::attach() {
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) return;
  // The page shows the account itself; the saved list is read when the sheet opens.
  accounts_.attach(container, [this](SessionAccountsWatch::Change change) {
    if (change == SessionAccountsWatch::Change::session) rebuild();
  });
}

// Merges the saved accounts and the current one into a list with one entry per tenant. A repeated
// tenant keeps its first position but takes the later data, and the current session wins over a
// saved copy. Saved A1, B1, A2 with current B2 gives A2, B2.
QList<Session> MenuPage::accountList(const QList<Session>& saved, const std::optional<Session>& current) {
  QList<Session> accounts;
  // Runs parallel to accounts: the tenant at an index here is the tenant of the account at that
  // index there. Both are appended together in the loop.
  QStringList keys;
  for (const Session& account : saved) {
    const qsizetype at = keys.indexOf(account.tenantId);
    if (at >= 0) {
      accounts[at] = account;
    } else {
      keys << account.tenantId;
      accounts << account;
    }
  }
  if (current) {
    const qsizetype at = keys.indexOf(current->tenantId);
    if (at >= 0) {
      accounts[at] = *current;
    } else {
      accounts << *current;
    }
  }
  return accounts;
}

// Returns a box without a parent, which the caller must put in a layout so that it gets an owner.
// An empty title leaves out the heading and its spacing.
QWidget* MenuPage::section(const QString& title, const QList<QWidget*>& entries) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("MenuSectionBox"));
  box->setProperty("sectionTitle", title);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  if (!title.isEmpty()) {
    QLabel* heading = textLabel(title, {TextStyle::body, TextWeight::bold, ColorRole::onSurfaceVariant}, box);
    heading->setObjectName(QStringLiteral("MenuSectionTitle"));
    heading->setContentsMargins(4, 0, 0, 0);
    column->addWidget(heading);
  }
  column->addWidget(card(entries, box));
  return box;
}

void MenuPage::rebuild() {
  // With no session the role is empty, which is neither owner nor cashier below: the
  // administration section is left out and the taxes entry is shown.
  const QString role = accounts_.current() ? RoleVisibility::normalize(accounts_.current()->role) : QString();
  const QString fullName = accounts_.current() ? accounts_.current()->fullName.trimmed() : QString();
  const QString name = fullName.isEmpty() ? kFallbackName : fullName;
  // Role and name are what the column takes from the session, so an equal pair means nothing to
  // redraw. Anything else taken from the session here must join this key, or it would go stale.
  // The account sheet needs no entry in it, because it reads the session when it opens.
  if (builtFor_ == std::pair(role, name)) return;
  builtFor_ = std::pair(role, name);
  const bool owner = role == QLatin1String("OWNER");
  const bool cashier = role == QLatin1String("CASHIER");

  // Read before the old content is taken out, and put back at the end so that the page does not
  // jump to the top.
  const int scrolled = scroll_->verticalScrollBar()->value();
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("MenuContent"));
  content->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(content);
  // Room for the bar above, and for the tabs below.
  column->setContentsMargins(AppSpacing::pageHorizontal, AppMobileAppBar::kHeight + 24, AppSpacing::pageHorizontal,
                             AppSpacing::pageBottom + AppBottomNavigation::kHeight);
  column->setSpacing(22);

  auto* profile = new ProfileCard(name, nullptr);
  profileCard_ = profile;
  // A click handler cannot await, so the sheet's coroutine is started detached.
  connect(profile, &QAbstractButton::clicked, this, [this] { runDetached(openAccountSheet()); });
  column->addWidget(card({profile}, content));

  // Makes a tile without a parent and ties its click to the page. It is up to card() to give the
  // tile an owner.
  const auto tile = [this](const QString& label, const QString& subtitle, char16_t icon, const QColor& color,
                           std::function<void()> onTap) {
    auto* entry = new MenuTile(label, subtitle, {.icon = icon, .color = color});
    connect(entry, &QAbstractButton::clicked, this, std::move(onTap));
    return entry;
  };
  // Returns a callback holding its own copy of the id, since it runs long after this function has
  // ended.
  const auto item = [this](const QString& id) { return [this, id] { navigateToItem(id); }; };

  if (owner) {
    column->addWidget(section(QStringLiteral("Administración"),
                              {tile(QStringLiteral("Usuarios y accesos"), QStringLiteral("Roles, estados y acceso a la empresa"),
                                    kManageAccounts, kViolet, [this] { push(QStringLiteral("/administration/users")); })}));
  }

  const auto company = AppNavigationConfig::findById(QStringLiteral("my_company"));
  QList<QWidget*> companyEntries{tile(company ? company->label : QStringLiteral("Mi empresa"),
                                      QStringLiteral("Información y datos de la empresa"), MaterialIcons::business, kBlue,
                                      item(QStringLiteral("my_company")))};
  // The test is for the cashier and not for the owner, so any other role sees the taxes entry too.
  if (!cashier) {
    companyEntries << tile(QStringLiteral("Impuestos"), QStringLiteral("Impuestos de acuerdo al SRI"), MaterialIcons::percent,
                           kGreen, item(QStringLiteral("taxes")));
  }
  column->addWidget(section(QStringLiteral("Empresa"), companyEntries));

  const auto grid = [this](const QList<std::pair<QString, std::pair<QString, char16_t>>>& entries) {
    QList<ExpandableMenuTile::Entry> cells;
    for (const auto& [id, look] : entries) {
      // Each cell copies its id, because the list it comes from is a temporary that is gone before
      // a tap.
      cells.append(ExpandableMenuTile::Entry{look.first, look.second, [this, id = id] { navigateToItem(id); }});
    }
    return cells;
  };
  QList<QWidget*> managementEntries{
      tile(QStringLiteral("Clientes"), QStringLiteral("Gestiona al cliente y sus ventas"), MaterialIcons::people, kTeal,
           item(QStringLiteral("customers"))),
       new ExpandableMenuTile(QStringLiteral("Inventario"), QStringLiteral("Productos, categorías y existencias"),
                              MaterialIcons::inventory2, kAmber,
                              grid({{QStringLiteral("categories"), {QStringLiteral("Categorías"), MaterialIcons::category}},
                                    {QStringLiteral("products"), {QStringLiteral("Productos"), MaterialIcons::inventory}}})),
       new ExpandableMenuTile(
           QStringLiteral("Facturación"), QStringLiteral("Comprobantes electrónicos"), MaterialIcons::description, kBlue,
           grid({{QStringLiteral("invoices"), {QStringLiteral("Facturas"), MaterialIcons::receipt}},
                 {QStringLiteral("credit_notes"), {QStringLiteral("Notas de crédito"), MaterialIcons::noteAdd}},
                 {QStringLiteral("debit_notes"), {QStringLiteral("Notas de débito"), MaterialIcons::description}},
                 {QStringLiteral("purchase_settlements"), {QStringLiteral("Liquidaciones de compra"), MaterialIcons::shoppingCart}},
                 {QStringLiteral("withholdings"), {QStringLiteral("Retenciones"), MaterialIcons::requestQuote}},
                 {QStringLiteral("remission_guides"), {QStringLiteral("Guías de remisión"), MaterialIcons::localShipping}}})),
      tile(QStringLiteral("Reportes"), QStringLiteral("RIDE y tickets en PDF"), MaterialIcons::assessment,
           kViolet, item(QStringLiteral("reports")))};
  column->addWidget(section(QStringLiteral("Gestión"), managementEntries));

  column->addWidget(section(
      QStringLiteral("Preferencias"),
      {tile(QStringLiteral("Configuración"), QStringLiteral("Preferencias de Tallora"), MaterialIcons::settings, kGrey,
            [this] { push(QStringLiteral("/settings")); }),
       tile(QStringLiteral("Privacidad y seguridad"), QStringLiteral("Acceso, sesiones y protección de datos"), kSecurity,
            kGreen, [this] { showComingSoon(QStringLiteral("Privacidad y seguridad")); }),
       tile(QStringLiteral("Ayuda y soporte"), QStringLiteral("Centro de ayuda y asistencia"), kHelp, kAmber,
            [this] { showComingSoon(QStringLiteral("Ayuda y soporte")); })}));

  // Leaving has a section to itself, with an empty title and so no heading.
  auto* logoutTile = new MenuTile(QStringLiteral("Cerrar sesión"), QString(),
                                  {.icon = MaterialIcons::logout, .destructive = true, .chevron = false});
  connect(logoutTile, &QAbstractButton::clicked, this, &MenuPage::logout);
  column->addWidget(section(QString(), {logoutTile}));

  auto* footer = new QVBoxLayout;
  footer->setSpacing(2);
  for (const QString& line : {QStringLiteral("Tallora"), QStringLiteral("Versión ") + AppVersion::number()}) {
    QLabel* label = textLabel(line, {TextStyle::body, TextWeight::medium, ColorRole::onSurfaceVariant}, content);
    label->setObjectName(QStringLiteral("MenuFooter"));
    label->setAlignment(Qt::AlignHCenter);
    footer->addWidget(label);
  }
  column->addLayout(footer);
  // Takes up the spare height of a tall window, so the sections stay together at the top.
  column->addStretch(1);

  // Taking the old content out first stops setWidget() from deleting it on the spot. The rebuild
  // may have been set off by one of its own tiles, and deleteLater() lets that handler finish. On
  // the first build there is nothing to take. Expandable tiles are made anew, so an open one comes
  // back closed.
  QWidget* old = scroll_->takeWidget();
  if (old) old->deleteLater();
  scroll_->setWidget(content);
  content_ = content;
  scroll_->verticalScrollBar()->setValue(scrolled);
}

// Outside a router the call does nothing.
void MenuPage::push(const QString& location) {
  if (AppRouter* router = AppRouter::of(this)) router->push(location);
}

// An item with a route is opened. One whose route is missing or empty shows the toast with its
// label, and an id the configuration does not know shows the toast with the id itself.
void MenuPage::navigateToItem(const QString& itemId) {
  const auto item = AppNavigationConfig::findById(itemId);
  if (item && item->route && !item->route->isEmpty()) {
    push(*item->route);
    return;
  }
  showComingSoon(item ? item->label : itemId);
}

void MenuPage::showComingSoon(const QString& label) {
  AppToast::show(this, label + QStringLiteral(" estará disponible próximamente."));
}

QCoro::Task<> MenuPage::openAccountSheet() {
  const QPointer<MenuPage> self(this);
  // The sheet may be asked for before any show has found a container, so one more try is made.
  // Without a container there are no accounts to list, and the sheet stays closed.
  if (!accounts_.container()) attach();
  if (!accounts_.container()) co_return;
  QString fullName = accounts_.current() ? accounts_.current()->fullName : QString();
  std::optional<QString> tenant;
  if (accounts_.current()) tenant = accounts_.current()->tenantId;
  QList<Session> accounts = accountList(accounts_.saved(), accounts_.current());
  // The sheet stays open across the await, and the page may be destroyed meanwhile. The callbacks
  // therefore hold the guarded pointer and do nothing once the page is gone.
  std::function<void(const Session&)> onSelect = [self](const Session& chosen) {
    if (self) self->chooseAccount(chosen);
  };
  std::function<void()> onAdd = [self] {
    if (self) runDetached(self->addAccount());
  };
  std::function<void()> onLogout = [self] {
    if (self) self->logout();
  };
  std::function<void()> onProfile = [self] {
    if (self) self->push(QStringLiteral("/profile"));
  };
  // Nothing after this await touches the page, so no check of self is needed here.
  co_await AppAccountBottomSheet::show(std::move(accounts), std::move(tenant), this, std::move(fullName),
                                       std::move(onSelect), std::move(onAdd), std::move(onLogout),
                                       std::move(onProfile));
}

void MenuPage::chooseAccount(const Session& chosen) {
  if (accounts_.container()) runDetached(AccountSwitch::run(this, *accounts_.container(), chosen));
}

// The active account is saved first, so that signing in to another company
// keeps it among the saved accounts.
QCoro::Task<> MenuPage::addAccount() {
  const QPointer<MenuPage> self(this);
  const QPointer<ProviderContainer> container(accounts_.container());
  if (!container) co_return;
  const auto session = container->read(sessionProvider);
  // Copied out of the state, so the value being saved stays the same if the session changes during
  // the await.
  if (const std::optional<Session> current = session->state().session) {
    try {
      co_await session->saveSession(*current);
    } catch (...) {
      debugLog(QStringLiteral("[AUTH] No se pudo guardar la cuenta actual: ") + describeError(std::current_exception()));
      if (self) AppToast::show(self, userMessageOf(std::current_exception()));
      // A failed save ends here, before the login page: going on could lose the active account
      // once another one signs in.
      co_return;
    }
  }
  // The page may have been destroyed while the save was running, and the router is looked up from
  // it.
  if (!self) co_return;
  if (AppRouter* router = AppRouter::of(self)) router->go(QStringLiteral("/login?addAccount=true"));
}

// Reached both from the logout tile and from the account sheet. Without a container there is no
// session to end, and nothing is shown.
void MenuPage::logout() {
  if (accounts_.container()) runDetached(LogoutConfirmation::show(this, *accounts_.container()));
}

}  // namespace tallora
