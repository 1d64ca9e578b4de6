/*
 * Chooses which page of the product list to show: select an establishment, loading, error, empty,
 * the desktop view or the mobile view. The constructor builds all six pages once and puts them in
 * a stack; present() then fills the texts that vary, switches pages and records the name of the
 * case shown. A line above the stack names the selected establishment whichever page is up. User
 * actions leave through the callbacks in actions_, which the two list views also receive.
 */
#include "features/product/presentation/views/products_content.h"

#include "features/product/presentation/widgets/product_list_parts.h"
#include "features/product/presentation/views/products_desktop_view.h"
#include "features/product/presentation/views/products_mobile_view.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/progress_ring.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tallora {
namespace {

// A card of at most `maxWidth`, centred in its holder.
QWidget* centredStateCard(QWidget* card, int maxWidth) {
  // The scroll area lets a card taller than the window be scrolled instead of squeezed. It is
  // returned without a parent, so the caller has to give it one; the constructor does so by adding
  // it to the stack.
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->addStretch(1);
  // As wide as the window allows, up to `maxWidth`.
  card->setMaximumWidth(maxWidth);
  card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  // With stretches of 1, 100 and 1 the card takes nearly the whole row until it reaches its
  // maximum, and the sides then share the rest. Leaving margins aside, a 306 pixel row gives the
  // card 300, while a 1000 pixel row and a maximum of 420 leave 290 on each side.
  row->addWidget(card, 100);
  row->addStretch(1);
  column->addLayout(row);
  column->addStretch(1);
  scroll->setWidget(holder);
  return scroll;
}

// The radius of 32 is half of the fixed 64 pixel side, which makes the badge a circle; the two
// must change together.
QLabel* roundBadge(char16_t glyph, ColorRole colour) {
  auto* icon = new QLabel(MaterialIcons::glyph(glyph));
  icon->setFont(MaterialIcons::font(30));
  icon->setFixedSize(64, 64);
  icon->setAlignment(Qt::AlignCenter);
  AppTheme::setThemedStyleSheet(icon, QStringLiteral("color: %1; background: %2; border-radius: 32px;")
                                          .arg(roleName(colour), roleName(softRoleOf(colour))));
  return icon;
}

// A null role leaves the "textRole" property unset, so the label keeps its default look.
QLabel* centredText(const QString& text, const char* role, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  if (role) label->setProperty("textRole", role);
  return label;
}

}  // namespace

ProductsContent::ProductsContent(ProductListActions actions, QWidget* parent)
    : QWidget(parent),
      actions_(std::move(actions)),
      place_(textLabel(QString(), {.style = TextStyle::note, .color = ColorRole::onSurfaceVariant}, this)),
      stack_(new QStackedWidget(this)) {
  setObjectName(QStringLiteral("ProductsContent"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  place_->setObjectName(QStringLiteral("ProductsPlaceLine"));
  place_->setContentsMargins(16, 10, 16, 0);
  place_->setWordWrap(true);
  // Hidden until present() finds an establishment to name.
  place_->hide();
  column->addWidget(place_);
  column->addWidget(stack_);

  // The pages start without a parent and are kept in members; the loop at the end of the
  // constructor adds them to the stack, which then owns them.
  auto* select = new QWidget;
  auto* selectColumn = new QVBoxLayout(select);
  selectColumn->setSpacing(10);
  selectColumn->addWidget(roundBadge(MaterialIcons::storefront, ColorRole::accentText), 0, Qt::AlignHCenter);
  auto* selectTitle = centredText(QStringLiteral("Selecciona un establecimiento"), "title", select);
  selectColumn->addWidget(selectTitle);
  selectColumn->addWidget(centredText(QStringLiteral("Utiliza el botón de establecimiento en la parte superior para "
                                                     "seleccionar el catálogo que deseas consultar."),
                                      "muted", select));
  select_ = centredStateCard(select, 420);
  select_->setObjectName(QStringLiteral("ProductSelectEstablishmentState"));

  auto* loading = new QFrame;
  loading->setProperty("card", true);
  auto* loadingColumn = new QVBoxLayout(loading);
  loadingColumn->setContentsMargins(28, 28, 28, 28);
  loadingColumn->setSpacing(10);
  loadingColumn->addWidget(new ProgressRing(28, AppTheme::accent(), loading), 0, Qt::AlignHCenter);
  auto* loadingIcon = new QLabel(MaterialIcons::glyph(MaterialIcons::inventory2), loading);
  loadingIcon->setFont(MaterialIcons::font(28));
  AppTheme::setThemedStyleSheet(loadingIcon, QStringLiteral("color: @accent;"));
  loadingColumn->addWidget(loadingIcon, 0, Qt::AlignHCenter);
  loadingColumn->addWidget(centredText(QStringLiteral("Cargando productos..."), "title", loading));
  loadingColumn->addWidget(centredText(QStringLiteral("Estamos obteniendo la información del catálogo."), "muted", loading));
  loading_ = centredStateCard(loading, 420);
  loading_->setObjectName(QStringLiteral("ProductLoadingState"));

  auto* error = new QFrame;
  error->setProperty("card", true);
  auto* errorColumn = new QVBoxLayout(error);
  errorColumn->setContentsMargins(28, 28, 28, 28);
  errorColumn->setSpacing(12);
  errorColumn->addWidget(roundBadge(MaterialIcons::errorOutline, ColorRole::error), 0, Qt::AlignHCenter);
  errorColumn->addWidget(centredText(QStringLiteral("No pudimos cargar la información"), "title", error));
  // Left empty here and kept in a member, because present() fills in the current error each time
  // this page is shown.
  errorMessage_ = centredText(QString(), "muted", error);
  errorMessage_->setObjectName(QStringLiteral("ProductErrorMessage"));
  errorColumn->addWidget(errorMessage_);
  QPushButton* retry = LoadStateView::makeRetryButton(error, "filled");
  retry->setObjectName(QStringLiteral("ProductRetry"));
  errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
  error_ = centredStateCard(error, 480);
  error_->setObjectName(QStringLiteral("ProductErrorState"));
  // The callback is optional, and calling an empty std::function would throw.
  connect(retry, &QPushButton::clicked, this, [this] {
    if (actions_.retry) actions_.retry();
  });

  auto* empty = new QFrame;
  empty->setProperty("card", true);
  auto* emptyColumn = new QVBoxLayout(empty);
  emptyColumn->setContentsMargins(28, 28, 28, 28);
  emptyColumn->setSpacing(12);
  // One page serves both an empty catalogue and a search without matches, so its icon, texts and
  // button are members that present() sets for each case.
  emptyIcon_ = roundBadge(MaterialIcons::inventory2, ColorRole::accentText);
  emptyColumn->addWidget(emptyIcon_, 0, Qt::AlignHCenter);
  emptyTitle_ = centredText(QString(), "title", empty);
  emptyTitle_->setObjectName(QStringLiteral("ProductEmptyTitle"));
  emptyText_ = centredText(QString(), "muted", empty);
  emptyText_->setObjectName(QStringLiteral("ProductEmptyText"));
  clearSearch_ = new QPushButton(QStringLiteral("Limpiar búsqueda"), empty);
  clearSearch_->setObjectName(QStringLiteral("ProductClearSearch"));
  clearSearch_->setProperty("variant", "outlined");
  clearSearch_->setIcon(MaterialIcons::icon(MaterialIcons::close, ColorRole::onSurfaceVariant));
  emptyColumn->addWidget(emptyTitle_);
  emptyColumn->addWidget(emptyText_);
  emptyColumn->addWidget(clearSearch_, 0, Qt::AlignHCenter);
  empty_ = centredStateCard(empty, 480);
  empty_->setObjectName(QStringLiteral("ProductEmptyState"));
  connect(clearSearch_, &QPushButton::clicked, this, [this] {
    if (actions_.clearSearch) actions_.clearSearch();
  });

  // Both list views exist from the start, so going from narrow to wide only switches the page and
  // builds nothing.
  desktop_ = new ProductsDesktopView(actions_);
  mobile_ = new ProductsMobileView(actions_);
  // The casts are needed because a braced list in a range-for must hold a single type. The order
  // does not matter, as pages are chosen by pointer and not by index.
  for (QWidget* view : {select_, loading_, error_, empty_, static_cast<QWidget*>(desktop_), static_cast<QWidget*>(mobile_)}) {
    stack_->addWidget(view);
  }
}

QWidget* ProductsContent::currentView() const { return stack_->currentWidget(); }

// The name is recorded beside the page because the page alone does not tell the case: the empty
// page is shown both as "empty" and as "search-empty".
void ProductsContent::showView(QWidget* view, const QString& name) {
  shown_ = name;
  stack_->setCurrentWidget(view);
}

// Settles the page by a chain of early returns, so the order of the tests is the rule. The wide
// layout leaves it after choosing between the error page and the desktop view. The narrow one
// checks selection, first load, failure and emptiness before it comes to the list.
void ProductsContent::present(const ProductsState& state, const EstablishmentsState& establishments, bool mayManage,
                              bool narrow) {
  const QString search = state.search.value_or(QString()).trimmed();
  const bool hasSearch = !search.isEmpty();
  // This looks at the id alone, while the line above the stack needs the establishment itself. If
  // an id is set but the lookup gives nothing, the line is hidden and the catalogue still counts
  // as selected.
  const bool selected =
      establishments.selectedEstablishmentId && !establishments.selectedEstablishmentId->trimmed().isEmpty();
  const auto showError = [&] {
    errorMessage_->setText(state.error.value_or(QString()));
    showView(error_, QStringLiteral("error"));
  };
  const auto showEmpty = [&](bool searching) {
    emptyIcon_->setText(MaterialIcons::glyph(searching ? MaterialIcons::search : MaterialIcons::inventory2));
    emptyTitle_->setText(searching ? QStringLiteral("No encontramos productos") : QStringLiteral("Aún no hay productos"));
    // The search text is joined with + and not put in through arg(), so a percent sign typed by
    // the user stays as it is.
    emptyText_->setText(searching ? QStringLiteral("No existen productos que coincidan con “") + search +
                                        QStringLiteral("”.")
                                  : QStringLiteral("Agrega tu primer producto o servicio para comenzar a administrar "
                                                   "el catálogo de este establecimiento."));
    // The button appears only for a search and only when there is a callback behind it.
    clearSearch_->setVisible(searching && actions_.clearSearch);
    showView(empty_, searching ? QStringLiteral("search-empty") : QStringLiteral("empty"));
  };
  const std::optional<Establishment> place = establishments.selectedEstablishment();
  place_->setVisible(place.has_value());
  if (place) {
    const QString name = place->displayName();
    const QString code = place->code.trimmed();
    // The code is added only when it says something new. Name "Matriz" with code "001" gives
    // "Catálogo de Matriz · 001"; name "Matriz 001" already contains the code and stays as it is.
    place_->setText(QStringLiteral("Catálogo de ") + name +
                    (code.isEmpty() || name.contains(code) ? QString() : QStringLiteral(" · ") + code));
  }
  if (!narrow) {
    // A failure with nothing to show gets the error view with its retry,
    // never an empty table that reads "0 productos" as if the catalogue were
    // empty. Rows on screen stay on screen.
    if (state.hasError() && !state.hasItems() && !state.isLoading) return showError();
    // Having no selection, a first load or an empty catalogue is left to the desktop view on wide
    // windows; the separate pages for those serve the narrow layout.
    desktop_->present(state, establishments, mayManage);
    showView(desktop_, QStringLiteral("desktop"));
    return;
  }
  // Comes first because, without a selection, rows or errors still in the state belong to no
  // chosen catalogue.
  if (!selected) return showView(select_, QStringLiteral("select-establishment"));
  // Only a load with no rows to show takes over the page; with rows present, the list stays up
  // while it reloads.
  if (state.isLoading && !state.hasItems()) return showView(loading_, QStringLiteral("loading"));
  // A failure during a search falls through to the last lines, which end on the same error page.
  if (state.hasError() && !state.hasItems() && !hasSearch) return showError();
  if (!state.isLoading && !state.hasError() && !state.hasItems() && !hasSearch) return showEmpty(false);
  // Rows win over a failure: if a refresh fails, the list stays on screen, and mobile_ receives
  // the state with its error.
  if (state.hasItems()) {
    mobile_->present(state, mayManage);
    showView(mobile_, QStringLiteral("mobile"));
    return;
  }
  // What is left here is a finished search without rows: loading has returned above, and so have
  // both cases without a search text. The text quoted on the empty page is therefore never blank.
  if (!state.hasError()) return showEmpty(true);
  showError();
}

}  // namespace tallora
