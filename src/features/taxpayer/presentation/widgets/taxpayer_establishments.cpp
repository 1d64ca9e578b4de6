/*
 * Lists the company's establishments as a strip of chips and shows the selected one's details with
 * its emission points. The first show inside a provider scope subscribes to the establishments
 * state and queues an initial load. From then on, each published state makes rebuild() replace the
 * whole content with a loading, error, empty or list view. Clicks change nothing here directly:
 * they call the notifier, whose next state redraws the view. The selection, the paging and the
 * busy flags therefore live in that state and not in the widgets.
 */
#include "features/taxpayer/presentation/widgets/taxpayer_establishments.h"

#include "core/async/detached.h"
#include "core/auth/session_providers.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/taxpayer/presentation/providers/establishment_providers.h"
#include "features/taxpayer/presentation/widgets/establishment_emission_points.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/card_rows.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/role_gated.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tallora {
namespace {

// Looks the notifier up at the moment of use instead of keeping it. It needs a provider scope
// around the widget, which showEvent() has checked before anything that calls this is set up.
std::shared_ptr<EstablishmentsNotifier> notifierOf(QWidget* widget) {
  return ProviderScope::of(widget).read(establishmentsProvider);
}

QWidget* informationTile(char16_t icon, ColorRole color, const QString& label, const QString& value, bool multiline) {
  auto* tile = new QWidget;
  tile->setObjectName(QStringLiteral("EstablishmentInformationTile"));
  auto* row = new QHBoxLayout(tile);
  row->setContentsMargins(16, 12, 16, 12);
  row->setSpacing(14);
  // `multiline` moves only the badge, to the top beside a long text such as the address; the value
  // wraps in either case.
  const Qt::Alignment align = multiline ? Qt::AlignTop : Qt::AlignVCenter;
  row->addWidget(CardUi::badge(icon, color, 36, tile), 0, align);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(textLabel(label, {TextStyle::caption, {}, CardColors::grey}, tile));
  // A value of spaces counts as missing and reads "No disponible", so callers may pass an empty
  // string for an absent field.
  const QString trimmed = value.trimmed();
  QLabel* shown = textLabel(trimmed.isEmpty() ? QStringLiteral("No disponible") : trimmed,
                            {TextStyle::body, TextWeight::semibold}, tile);
  shown->setObjectName(QStringLiteral("InformationValue"));
  shown->setWordWrap(true);
  texts->addWidget(shown);
  row->addLayout(texts, 1);
  return tile;
}

QWidget* profileHeader(const Establishment& establishment) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("EstablishmentProfileHeader"));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(14);
  QLabel* circle = CardUi::glyph(CardGlyphs::store, 22, ColorRole::onAccent, box);
  circle->setFixedSize(44, 44);
  // The radius is half the fixed 44 pixels, which makes the square a circle; change both together.
  AppTheme::setThemedStyleSheet(circle, QStringLiteral("background: @accent; color: @onAccent; border-radius: 22px;"));
  row->addWidget(circle);
  auto* names = new QVBoxLayout;
  // A long name breaks over lines on a narrow window, beside the status.
  for (QLabel* label : {textLabel(establishment.displayName(), {TextStyle::emphasis, TextWeight::bold}, box),
                        textLabel(establishment.displayCode(), {TextStyle::caption, {}, CardColors::grey}, box)}) {
    label->setWordWrap(true);
    names->addWidget(label);
  }
  row->addLayout(names, 1);
  row->addWidget(establishmentStatus(establishment.status, box));
  return box;
}

// Wraps a loading, error or empty panel with 40 pixels above and below. The layout makes `inner` a
// child of the new box, so the caller has nothing to delete.
QWidget* centred(QWidget* inner) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 40, 0, 40);
  column->addWidget(inner, 0, Qt::AlignCenter);
  return box;
}

}  // namespace

QWidget* establishmentStatus(const QString& status, QWidget* parent) {
  // Trimming and upper-casing come before the comparison: " online " becomes "ONLINE" in green,
  // "offline" becomes "OFFLINE" in red, and a blank status becomes "DESCONOCIDO", also in red.
  const QString value = status.trimmed().toUpper();
  QWidget* pill = CardUi::pill(value.isEmpty() ? QStringLiteral("DESCONOCIDO") : value,
                                  value == QLatin1String("ONLINE") ? CardColors::green : CardColors::red, 0, parent);
  pill->setObjectName(QStringLiteral("EstablishmentStatus"));
  return pill;
}

TaxpayerEstablishments::TaxpayerEstablishments(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TaxpayerEstablishments"));
  // Holds no widgets yet; rebuild() puts the current content in it.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

void TaxpayerEstablishments::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A later show keeps the existing subscription and doesn't queue another load. If no scope was
  // found, the list is still empty and the next show tries again.
  if (!subscriptions_.empty()) return;
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) return;
  subscriptions_.push_back(container->listenState(
      establishmentsProvider, [this](const EstablishmentsState& state) { rebuild(state); }, true));
  // After the first frame: load only when nothing is listed or loading.
  QTimer::singleShot(0, this, [this] {
    // The state is read when the timer fires, not when the widget was shown, so a load begun in
    // between is noticed. A list already held by the notifier is reused as it is.
    const auto notifier = notifierOf(this);
    if (!notifier->state().isLoading && notifier->state().establishments.isEmpty()) runDetached(notifier->load());
  });
}

// Builds the content for one state from nothing. The three full-page views require an empty list,
// so once establishments are listed a refresh or a failure leaves them on screen. Anything that
// must outlast a rebuild belongs in the state, because the old widgets are discarded.
void TaxpayerEstablishments::rebuild(const EstablishmentsState& state) {
  // A click on a chip or button inside the old content can lead here while its signal is still
  // being delivered. Deferring the deletion keeps that sender alive until it returns.
  if (content_) content_->deleteLater();
  content_ = new QWidget(this);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);
  const QPointer<TaxpayerEstablishments> self(this);
  // Tested before the error, so a retry that still carries the previous message shows the progress
  // line.
  if (state.isLoading && state.establishments.isEmpty()) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("EstablishmentsLoading"));
    auto* inner = new QVBoxLayout(box);
    QProgressBar* spinner = LoadStateView::busyLine(box, 4);
    spinner->setFixedWidth(140);
    inner->addWidget(spinner, 0, Qt::AlignHCenter);
    inner->addWidget(
        textLabel(QStringLiteral("Cargando establecimientos..."), {TextStyle::note, {}, CardColors::grey}, box), 0,
        Qt::AlignHCenter);
    column->addWidget(centred(box));
  } else if (state.hasError() && state.establishments.isEmpty()) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("EstablishmentError"));
    auto* inner = new QVBoxLayout(box);
    inner->addWidget(CardUi::glyph(CardGlyphs::error, 36, CardColors::red, box), 0, Qt::AlignHCenter);
    inner->addWidget(textLabel(QStringLiteral("No pudimos cargar los establecimientos"), {TextStyle::subtitle}, box), 0,
                     Qt::AlignHCenter);
    const QString message = state.errorMessage.value_or(QString()).trimmed();
    QLabel* text =
        textLabel(message.isEmpty() ? QStringLiteral("Ocurrió un error al obtener los establecimientos.") : message,
                  {TextStyle::note, {}, CardColors::grey}, box);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    inner->addWidget(text);
    QPushButton* retry = LoadStateView::makeRetryButton(box);
    retry->setObjectName(QStringLiteral("RetryButton"));
    // Calls the same load() as the first show; the button itself goes away with the rebuild that
    // the next state brings.
    connect(retry, &QPushButton::clicked, this, [this] { runDetached(notifierOf(this)->load()); });
    inner->addWidget(retry, 0, Qt::AlignHCenter);
    // Only the failure of an empty list takes the whole page; with establishments listed the
    // message appears in the banner at the bottom.
    column->addWidget(centred(box));
  } else if (state.establishments.isEmpty()) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("EstablishmentEmpty"));
    auto* inner = new QVBoxLayout(box);
    inner->addWidget(CardUi::glyph(CardGlyphs::store, 36, ColorRole::accentText, box), 0, Qt::AlignHCenter);
    inner->addWidget(textLabel(QStringLiteral("No existen establecimientos"), {TextStyle::subtitle}, box), 0,
                     Qt::AlignHCenter);
    inner->addWidget(textLabel(QStringLiteral("Este contribuyente no tiene establecimientos disponibles."),
                               {TextStyle::note, {}, CardColors::grey}, box),
                     0, Qt::AlignHCenter);
    column->addWidget(centred(box));
  } else {
    auto* top = new QHBoxLayout;
    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("EstablishmentTabs"));
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(8);
    for (const Establishment& establishment : state.establishments) {
      // With no selection the optional is empty and equals no id, so no chip is marked.
      const bool selected = state.selectedEstablishmentId == establishment.id;
      auto* chip = new QPushButton(chips);
      chip->setObjectName(QStringLiteral("EstablishmentTabItem"));
      chip->setProperty("establishmentId", establishment.id);
      chip->setCheckable(true);
      chip->setChecked(selected);
      chip->setCursor(Qt::PointingHandCursor);
      auto* chipLayout = new QHBoxLayout(chip);
      chipLayout->setContentsMargins(12, 6, 12, 6);
      chipLayout->setSpacing(6);
      // The icon and the texts are child widgets with their own colour, so the selected look has
      // to be passed to them as well as set in the chip's style sheet.
      const ColorRole color = selected ? ColorRole::accentText : CardColors::grey;
      chipLayout->addWidget(CardUi::glyph(CardGlyphs::store, 16, color, chip));
      chipLayout->addWidget(textLabel(establishment.code, {TextStyle::note, TextWeight::bold, color}, chip));
      chipLayout->addWidget(textLabel(QStringLiteral("·"), {TextStyle::note, {}, color}, chip));
      chipLayout->addWidget(textLabel(establishment.displayName(), {TextStyle::note, TextWeight::medium, color}, chip));
      if (establishment.isOnline()) {
        auto* dot = new QFrame(chip);
        dot->setObjectName(QStringLiteral("OnlineDot"));
        dot->setFixedSize(8, 8);
        AppTheme::setThemedStyleSheet(dot, QStringLiteral("background: @authorized; border-radius: 4px;"));
        chipLayout->addWidget(dot);
      }
      // A QPushButton sizes itself from its own text and icon, which are empty here, and not from
      // a layout placed inside it. Without this minimum the labels would be squeezed. It has to
      // follow the last widget added, the online dot included.
      chip->setMinimumSize(chipLayout->sizeHint());
      if (selected) {
        // The QPushButton selector keeps the border and the background off the labels inside the
        // chip.
        AppTheme::setThemedStyleSheet(
            chip, QStringLiteral("QPushButton { background: @accentSoft; border: 1.5px solid @accent; border-radius: 16px; }"));
      } else {
        AppTheme::setThemedStyleSheet(
            chip, QStringLiteral("QPushButton { background: transparent; border: 1px solid @outlineVariant; border-radius: 16px; }"));
      }
      // The handler outlives this loop and the state passed in, so it captures its own copy of the
      // id and not a reference to the list's element.
      const QString id = establishment.id;
      connect(chip, &QPushButton::clicked, this, [this, id] { notifierOf(this)->selectEstablishment(id); });
      chipRow->addWidget(chip);
    }
    // Takes up the spare width, so that a few chips stay together at the left instead of spreading
    // out.
    chipRow->addStretch(1);
    auto* chipScroll = new QScrollArea;
    chipScroll->setWidgetResizable(true);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setObjectName(QStringLiteral("EstablishmentTabsStrip"));
    chipScroll->setWidget(chips);
    // Measured after the chips are in place, since the hint comes from them. Chips 32 pixels high
    // give a strip of 46. The height is fixed because the vertical bar is off and the strip is
    // meant to scroll sideways only.
    chipScroll->setFixedHeight(chips->sizeHint().height() + 14);
    top->addWidget(chipScroll, 1);
    auto* refresh = new QPushButton(state.isRefreshing ? QStringLiteral("…") : MaterialIcons::glyph(CardGlyphs::refresh));
    refresh->setObjectName(QStringLiteral("RefreshEstablishmentsButton"));
    // The refresh symbol needs the icon font, while the "…" shown during a refresh is ordinary
    // text and keeps the normal one.
    if (!state.isRefreshing) refresh->setFont(MaterialIcons::font(20));
    refresh->setFlat(true);
    refresh->setToolTip(QStringLiteral("Actualizar establecimientos"));
    // Disabled during a refresh, so a second click can't start another one.
    refresh->setEnabled(!state.isRefreshing);
    connect(refresh, &QPushButton::clicked, this, [this] { runDetached(notifierOf(this)->refresh()); });
    top->addWidget(refresh, 0, Qt::AlignTop);
    column->addLayout(top);
    // Loading more keeps the button on screen, disabled and reading "Cargando...", whatever the
    // page numbers say. Otherwise they decide: with 3 pages, page 0 offers more because 0 + 1 < 3,
    // while page 2 doesn't because 2 + 1 = 3.
    if (state.hasMorePages() || state.isLoadingMore) {
      auto* more = new QPushButton(state.isLoadingMore ? QStringLiteral("Cargando...") : QStringLiteral("Cargar más establecimientos"));
      more->setObjectName(QStringLiteral("LoadMoreEstablishmentsButton"));
      more->setIcon(MaterialIcons::icon(CardGlyphs::expandMore, ColorRole::accentText));
      more->setFlat(true);
      more->setEnabled(!state.isLoadingMore);
      connect(more, &QPushButton::clicked, this, [this] { runDetached(notifierOf(this)->loadMore()); });
      column->addWidget(more, 0, Qt::AlignLeft);
    }
    auto* divider = new QFrame;
    divider->setFixedHeight(1);
    AppTheme::setThemedStyleSheet(divider, QStringLiteral("background: @cardBorder;"));
    column->addWidget(divider);
    // Without a selected establishment the details and the emission points are left out, and the
    // chips remain for choosing one.
    if (const auto selected = state.selectedEstablishment()) {
      column->addWidget(new TaxpayerCompanySection(
          QStringLiteral("INFORMACIÓN"),
          {profileHeader(*selected),
           informationTile(CardGlyphs::numbers, CardColors::blue, QStringLiteral("Código del establecimiento"), selected->code, false),
           informationTile(CardGlyphs::store, CardColors::amber, QStringLiteral("Nombre"), selected->name, false),
           informationTile(CardGlyphs::domain, CardColors::violet, QStringLiteral("Nombre comercial"),
                           selected->tradeName.value_or(QString()), false),
           informationTile(CardGlyphs::place, CardColors::teal, QStringLiteral("Dirección"), selected->address, true)}));
      // The builder below captures this copy by value, so it doesn't depend on `selected`, which
      // ends with this block, whenever the gate calls it.
      const Establishment establishment = *selected;
      auto* gate = new RoleGated([establishment](QWidget* parent, bool allowed) -> QWidget* {
        // The builder returns a widget in both cases, here an empty one. The emission points
        // section is created only past this line, so a role that isn't allowed never gets one that
        // could load data.
        if (!allowed) return new QWidget(parent);
        auto* box = new QWidget(parent);
        auto* inner = new QVBoxLayout(box);
        inner->setContentsMargins(0, 8, 0, 0);
        auto* line = new QFrame(box);
        line->setFixedHeight(1);
        AppTheme::setThemedStyleSheet(line, QStringLiteral("background: @cardBorder;"));
        inner->addWidget(line);
        auto* points = new EstablishmentEmissionPoints(establishment, box);
        // The id makes the name distinct for each establishment: id "7" gives "emission-points-7".
        points->setObjectName(QStringLiteral("emission-points-") + establishment.id);
        inner->addWidget(points);
        return box;
      });
      const auto& session = ProviderScope::of(this).read(sessionProvider)->state().session;
      // The gate gets the role as it stands at this rebuild, or none without a session. The
      // normalised role is used here, not the stored text.
      gate->setSessionRole(session ? std::optional<QString>(session->normalizedRole()) : std::nullopt);
      column->addWidget(gate);
    }
    // Reached with establishments listed, for example after a refresh or a further page has
    // failed. The message survives state updates until it is cleared, so the banner comes back
    // with each rebuild until then.
    if (state.hasError()) {
      auto* inline_ = new QFrame;
      inline_->setObjectName(QStringLiteral("InlineError"));
      // The selector matches the object name set above and confines the fill and the rounding to
      // this frame. Renaming the frame without changing the selector would lose the look.
      AppTheme::setThemedStyleSheet(inline_, QStringLiteral("QFrame#InlineError { background: @refusedSoft; border-radius: 10px; }"));
      auto* row = new QHBoxLayout(inline_);
      row->addWidget(CardUi::glyph(CardGlyphs::error, 18, CardColors::red, inline_));
      QLabel* text = textLabel(state.errorMessage.value_or(QStringLiteral("No se pudo completar la operación.")),
                               {TextStyle::note, TextWeight::medium, CardColors::red}, inline_);
      text->setWordWrap(true);
      row->addWidget(text, 1);
      column->addWidget(inline_);
    }
  }
  layout()->addWidget(content_);
  // A child created under a parent that is already visible starts hidden, so the new content is
  // shown explicitly.
  content_->show();
}

}  // namespace tallora
