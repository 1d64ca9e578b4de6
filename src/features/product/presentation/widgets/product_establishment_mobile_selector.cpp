/*
 * Lists the establishments to choose from, or shows a loading, error or empty state in their
 * place. present stores the state and build replaces the whole content from it; a change between
 * light and dark runs build again on the stored copy. Taps on a tile, the retry button and the
 * load-more button only call the callbacks given at construction. The widget doesn't change the
 * selection itself, so a new highlight appears when the owner presents a new state.
 */
#include "features/product/presentation/widgets/product_establishment_mobile_selector.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/progress_ring.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tallora {
namespace {

// One establishment; a tap anywhere calls `onTap`.
class EstablishmentTile : public QFrame {
 public:
  EstablishmentTile(std::function<void()> onTap, QWidget* parent) : QFrame(parent), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Counts only if the left button is released inside the tile, so dragging off it cancels the
    // tap. The callback may lead to a rebuild that discards this tile; build uses deleteLater,
    // which keeps the tile valid for the base call that follows.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
    QFrame::mouseReleaseEvent(event);
  }

 private:
  std::function<void()> onTap_;
};

// Builds the shared look of the error and empty states. The box has no parent yet: build adds it
// to column_, which takes it over. Its layout must stay a QVBoxLayout, because the error branch
// casts to that type to append the retry button.
QWidget* centredState(char16_t glyph, ColorRole colour, const QString& title, const QString& text) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(24, 32, 24, 32);
  column->setSpacing(8);
  auto* icon = new QLabel(MaterialIcons::glyph(glyph), box);
  icon->setFont(MaterialIcons::font(36));
  AppTheme::setThemedStyleSheet(icon, QStringLiteral("color: %1;").arg(roleName(colour)));
  auto* heading = new QLabel(title, box);
  setTextStyle(heading, TextStyle::emphasis, TextWeight::bold);
  heading->setAlignment(Qt::AlignCenter);
  heading->setWordWrap(true);
  auto* line = new QLabel(text, box);
  line->setProperty("textRole", "muted");
  line->setAlignment(Qt::AlignCenter);
  line->setWordWrap(true);
  column->addWidget(icon, 0, Qt::AlignHCenter);
  column->addWidget(heading);
  column->addWidget(line);
  return box;
}

}  // namespace

// A blank name falls back to the code: "001" gives "Establecimiento 001".
QString ProductEstablishmentMobileSelector::title(const Establishment& e) {
  const QString name = e.name.trimmed();
  return name.isEmpty() ? QStringLiteral("Establecimiento ") + e.code : name;
}

// A missing trade name and a blank one are treated alike. Code "001" gives "Código 001" without
// one, and "001 · Centro" with the trade name "Centro".
QString ProductEstablishmentMobileSelector::subtitle(const Establishment& e) {
  const QString trade = e.tradeName.value_or(QString()).trimmed();
  return trade.isEmpty() ? QStringLiteral("Código ") + e.code : e.code + QStringLiteral(" · ") + trade;
}

// Sets up only the empty column; the content comes from build.
ProductEstablishmentMobileSelector::ProductEstablishmentMobileSelector(
    std::function<void(const Establishment&)> onSelected, std::function<void()> onRefresh,
    std::function<void()> onLoadMore, QWidget* parent)
    : QWidget(parent),
      onSelected_(std::move(onSelected)),
      onRefresh_(std::move(onRefresh)),
      onLoadMore_(std::move(onLoadMore)),
      column_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("ProductEstablishmentMobileSelector"));
  column_->setContentsMargins(0, 0, 0, 0);
}

void ProductEstablishmentMobileSelector::present(const EstablishmentsState& state) {
  // Kept as a copy so that the theme handlers below can rebuild without asking the owner for the
  // state again.
  state_ = state;
  build();
}

// Built before joining a window, the rows took the default palette's colours.
void ProductEstablishmentMobileSelector::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Rebuilds only when the content was made for the other mode, so showing the widget again
  // normally keeps its rows and scroll position.
  if (AppTheme::themeOf(this).dark != builtDark_) build();
}

void ProductEstablishmentMobileSelector::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A hidden widget skips the rebuild here, as showEvent makes the same comparison when it
  // appears. Comparing the mode also ignores palette changes that don't switch between light and
  // dark.
  if (event->type() == QEvent::PaletteChange && isVisible() && AppTheme::themeOf(this).dark != builtDark_) build();
}

void ProductEstablishmentMobileSelector::build() {
  const EstablishmentsState& state = state_;
  // The old content may be handling the click that led here.
  if (content_) {
    column_->removeWidget(content_);
    content_->hide();
    content_->deleteLater();
    content_ = nullptr;
  }
  // Loading and error take over the content only when there are no rows. If a reload fails with
  // rows already present, they stay on screen.
  const bool none = state.establishments.isEmpty();
  const AppThemeData& theme = AppTheme::themeOf(this);
  // Recorded on each build, as both theme handlers compare against it to decide whether the
  // content is out of date.
  builtDark_ = theme.dark;
  if (state.isLoading && none) {
    shown_ = QStringLiteral("loading");
    content_ = new QWidget;
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 40, 0, 40);
    column->addWidget(new ProgressRing(28, AppTheme::accent(), content_), 0, Qt::AlignCenter);
  } else if (state.hasError() && none) {
    shown_ = QStringLiteral("error");
    content_ = centredState(MaterialIcons::errorOutline, ColorRole::error,
                            QStringLiteral("No se pudieron cargar los establecimientos"),
                            state.errorMessage.value_or(QStringLiteral("No fue posible obtener los establecimientos.")));
    QPushButton* retry = LoadStateView::makeRetryButton(content_);
    retry->setObjectName(QStringLiteral("EstablishmentRetry"));
    static_cast<QVBoxLayout*>(content_->layout())->addWidget(retry, 0, Qt::AlignHCenter);
    connect(retry, &QPushButton::clicked, this, [this] {
      if (onRefresh_) onRefresh_();
    });
  } else if (none) {
    shown_ = QStringLiteral("empty");
    content_ = centredState(MaterialIcons::storefront, ColorRole::onSurfaceVariant,
                            QStringLiteral("Sin establecimientos"),
                            QStringLiteral("No existen establecimientos disponibles."));
  } else {
    shown_ = QStringLiteral("rows");
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(6);
    const QString accent = roleName(ColorRole::accentText);
    for (const Establishment& establishment : state.establishments) {
      // With no selection the first test fails before the optional is read, and no tile is
      // highlighted.
      const bool selected = state.selectedEstablishmentId && *state.selectedEstablishmentId == establishment.id;
      // The tile's handler holds its own copy of the establishment, so it doesn't refer into
      // state_, which the next present overwrites.
      auto* tile = new EstablishmentTile(
          [this, establishment] {
            if (onSelected_) onSelected_(establishment);
          },
          list);
      tile->setObjectName(QStringLiteral("establishment-") + establishment.id);
      tile->setProperty("selected", selected);
      // The rule names this tile because QLabel is also a QFrame: a plain QFrame selector would
      // paint the background behind the labels inside too. The object name therefore has to be set
      // before this line.
      AppTheme::setThemedStyleSheet(tile, selected ? QStringLiteral("QFrame#%1 { background: @accentSoft; border-radius: 12px; }")
                                         .arg(tile->objectName())
                                   : QString());
      auto* row = new QHBoxLayout(tile);
      row->setContentsMargins(10, 8, 10, 8);
      row->setSpacing(12);
      auto* icon = new QLabel(MaterialIcons::glyph(MaterialIcons::storefront), tile);
      icon->setObjectName(QStringLiteral("icon"));
      icon->setFont(MaterialIcons::font(22));
      icon->setFixedSize(42, 42);
      icon->setAlignment(Qt::AlignCenter);
      AppTheme::setThemedStyleSheet(icon, selected ? QStringLiteral("color: @accentText; background: @accentSoft; border-radius: 12px;")
                                                   : QStringLiteral("color: @onSurfaceVariant; background: @surface; border-radius: 12px;"));
      auto* texts = new QVBoxLayout;
      texts->setSpacing(2);
      auto* name = new QLabel(title(establishment), tile);
      name->setObjectName(QStringLiteral("title"));
      // Lets a long name be cut off in a narrow window; otherwise the label's minimum would follow
      // its text and widen the row.
      name->setMinimumWidth(10);
      setTextStyle(name, TextStyle::caption, selected ? TextWeight::bold : TextWeight::semibold);
      if (selected) AppTheme::setThemedStyleSheet(name, QStringLiteral("color: %1;").arg(accent));
      auto* sub = new QLabel(subtitle(establishment), tile);
      sub->setObjectName(QStringLiteral("subtitle"));
      sub->setMinimumWidth(10);
      sub->setProperty("textRole", "muted");
      texts->addWidget(name);
      texts->addWidget(sub);
      row->addWidget(icon);
      row->addLayout(texts, 1);
      if (selected) {
        auto* check = new QLabel(MaterialIcons::glyph(MaterialIcons::checkCircle), tile);
        check->setFont(MaterialIcons::font(20));
        AppTheme::setThemedStyleSheet(check, QStringLiteral("color: %1;").arg(accent));
        row->addWidget(check);
      }
      rows->addWidget(tile);
    }
    // Pages count from 0, so with 3 pages the button shows on page 0 (1 < 3) and page 1 (2 < 3)
    // but not on page 2 (3 < 3). It is also left out when the state says this is the last page or
    // reports no pages.
    const bool more = !state.last && state.totalPages >= 1 && state.page + 1 < state.totalPages;
    if (more) {
      auto* loadMore = new QPushButton(list);
      loadMore->setObjectName(QStringLiteral("EstablishmentLoadMore"));
      loadMore->setProperty("variant", "outlined");
      if (state.isLoadingMore) {
        loadMore->setText(QStringLiteral("Cargando..."));
        // Disabled while more rows load, so repeated taps don't ask for the same page again.
        loadMore->setEnabled(false);
      } else {
        loadMore->setText(QStringLiteral("Cargar más establecimientos"));
        loadMore->setIcon(MaterialIcons::icon(MaterialIcons::expandMore, ColorRole::accentText));
      }
      connect(loadMore, &QPushButton::clicked, this, [this] {
        if (onLoadMore_) onLoadMore_();
      });
      rows->addWidget(loadMore);
    }
    // Takes up the spare height, so a short list stays at the top at its natural row height.
    rows->addStretch(1);
    scroll->setWidget(list);
    content_ = scroll;
  }
  // Adding the content to the column also makes it a child of this widget, which then owns it.
  column_->addWidget(content_);
}

}  // namespace tallora
