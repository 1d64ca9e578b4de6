/*
 * Builds the list of emission points for one establishment as Qt widgets, from a state object that
 * a provider pushes in. The first time the section is shown inside a provider scope it subscribes
 * and queues a load; each state it receives then replaces the whole content with a spinner, an
 * error with retry, or a header plus one card per point. Buttons don't edit the widgets: they call
 * the notifier or open the form, and the screen changes when the next state arrives. Each card
 * keeps its own copy of a point and redraws itself when it is expanded or collapsed.
 */
#include "features/taxpayer/presentation/widgets/establishment_emission_points.h"

#include "core/async/detached.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/taxpayer/presentation/providers/establishment_providers.h"
#include "features/taxpayer/presentation/widgets/create_emission_point_form.h"
#include "presentation/layout/breakpoints.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/card_rows.h"
#include "presentation/widgets/load_state_view.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tallora {
namespace {

// One line of the sequentials table: the text shown and the two keys under which the point's
// production and test values are looked up.
struct SequenceRow {
  QString label;
  QString production;
  QString test;
};

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid. The keys mix "sec" and "seq" prefixes and go unchanged to emissionPointSequence, so a
// spelling can't be evened out here alone. The order of the entries is the order on screen.
const QList<SequenceRow>& sequenceRows() {
  static const QList<SequenceRow> rows{
      {QStringLiteral("Factura"), QStringLiteral("secInvoice"), QStringLiteral("secInvoiceTest")},
      {QStringLiteral("Liquidación de compra"), QStringLiteral("seqLiquidation"), QStringLiteral("seqLiquidationTest")},
      {QStringLiteral("Nota de crédito"), QStringLiteral("seqCredit"), QStringLiteral("seqCreditTest")},
      {QStringLiteral("Nota de débito"), QStringLiteral("secDebit"), QStringLiteral("secDebitTest")},
      {QStringLiteral("Guía de remisión"), QStringLiteral("seqRemition"), QStringLiteral("seqRemitionTest")},
      {QStringLiteral("Retención"), QStringLiteral("seqRetention"), QStringLiteral("seqRetentionTest")},
  };
  return rows;
}

// Builds one column of sequentials; the flag picks the title, glyph, colour and which key of every
// row is read. The box is returned without a parent, so the caller has to put it in a layout that
// takes ownership, as the card's rebuild does.
QWidget* sequenceSection(const EmissionPoint& point, bool production) {
  auto* box = new QWidget;
  box->setObjectName(production ? QStringLiteral("ProductionSequences") : QStringLiteral("TestSequences"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  auto* title = new QHBoxLayout;
  const ColorRole color = production ? CardColors::green : ColorRole::pending;
  title->addWidget(CardUi::glyph(production ? CardGlyphs::globe : CardGlyphs::science, 18, color, box));
  auto* texts = new QVBoxLayout;
  texts->addWidget(
      textLabel(production ? QStringLiteral("SECUENCIALES DE PRODUCCIÓN") : QStringLiteral("SECUENCIALES DE PRUEBAS"),
                {TextStyle::caption, TextWeight::bold, color}, box));
  texts->addWidget(textLabel(production ? QStringLiteral("Comprobantes emitidos en el ambiente real.")
                                        : QStringLiteral("Comprobantes emitidos en el ambiente de pruebas."),
                             {TextStyle::overline, TextWeight::regular, CardColors::grey}, box));
  title->addLayout(texts, 1);
  column->addLayout(title);
  for (const SequenceRow& row : sequenceRows()) {
    auto* line = new QHBoxLayout;
    line->addWidget(textLabel(row.label, {TextStyle::note, {}, CardColors::grey}, box), 1);
    // Trimming comes before the empty test, so a value of only spaces also shows as "No
    // disponible". For the "Factura" row the key is secInvoice in the production column and
    // secInvoiceTest in the other.
    const QString value = emissionPointSequence(point, production ? row.production : row.test).trimmed();
    QLabel* shown = textLabel(value.isEmpty() ? QStringLiteral("No disponible") : value,
                              {TextStyle::note, TextWeight::semibold}, box);
    // Starting from the label's current font keeps its other attributes and swaps only the family.
    // The style hint lets Qt choose a fixed-pitch font when no family called "monospace" is
    // installed, so the digits still line up.
    QFont font = shown->font();
    font.setFamily(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    shown->setFont(font);
    shown->setObjectName(QStringLiteral("SequenceValue"));
    line->addWidget(shown);
    column->addLayout(line);
  }
  return box;
}

}  // namespace

// Turns a status into a coloured pill. The comparison ignores case and outer spaces: " active "
// becomes "ACTIVE" and shows as a green "ACTIVO". A status that matches no branch keeps its
// upper-cased text in the default blue, and an empty one reads "SIN ESTADO" in that same blue.
QWidget* emissionPointStatus(const QString& status, QWidget* parent) {
  const QString value = status.trimmed().toUpper();
  QString label = value;
  ColorRole color = CardColors::blue;
  if (value == QLatin1String("ONLINE")) {
    color = CardColors::green;
  } else if (value == QLatin1String("OFFLINE")) {
    color = CardColors::red;
  } else if (value == QLatin1String("ACTIVE")) {
    label = QStringLiteral("ACTIVO");
    color = CardColors::green;
  } else if (value == QLatin1String("INACTIVE")) {
    label = QStringLiteral("INACTIVO");
    color = CardColors::red;
  } else if (value == QLatin1String("PENDING")) {
    label = QStringLiteral("PENDIENTE");
    color = CardColors::amber;
  } else if (value.isEmpty()) {
    label = QStringLiteral("SIN ESTADO");
  }
  QWidget* pill = CardUi::pill(label, color, 0, parent);
  pill->setObjectName(QStringLiteral("EmissionPointStatus"));
  return pill;
}

// The layout must be installed before rebuild(), which reaches it through layout(). An empty
// onEdit is allowed and leaves the edit button disabled.
EmissionPointCard::EmissionPointCard(const EmissionPoint& point, std::function<void()> onEdit, bool initiallyExpanded,
                                     QWidget* parent)
    : QFrame(parent), point_(point), onEdit_(std::move(onEdit)), expanded_(initiallyExpanded) {
  setObjectName(QStringLiteral("EmissionPointCard"));
  new QVBoxLayout(this);
  layout()->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

// Flips the flag first, because rebuild() reads it to choose the arrow, the tooltip and whether
// the sequentials exist at all.
void EmissionPointCard::_toggleExpanded() {
  expanded_ = !expanded_;
  rebuild();
}

// Discards the card's widgets and creates them again from point_ and expanded_. Pointers to its
// inner buttons or labels therefore don't outlive a toggle.
void EmissionPointCard::rebuild() {
  // takeAt hands over the layout item but not the widget in it, so both need disposing of. The
  // widget goes through deleteLater because this can run inside the clicked signal of the expand
  // button, which is a child of the header being removed; deleting it at once would destroy the
  // sender in mid-signal.
  while (QLayoutItem* item = layout()->takeAt(0)) {
    if (QWidget* widget = item->widget()) widget->deleteLater();
    delete item;
  }
  auto* header = new QWidget(this);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(16, 12, 12, 12);
  row->setSpacing(12);
  row->addWidget(CardUi::badge(CardGlyphs::pointOfSale, ColorRole::accentText, 38, header));
  auto* names = new QVBoxLayout;
  QLabel* title = textLabel(point_.displayFullName(), {TextStyle::emphasis, TextWeight::bold}, header);
  title->setObjectName(QStringLiteral("EmissionPointName"));
  QLabel* establishment = textLabel(QStringLiteral("Establecimiento ") + point_.establishmentDisplayName(),
                                    {TextStyle::caption, {}, CardColors::grey}, header);
  // Long names break over lines on a narrow window, beside the status and the buttons.
  for (QLabel* label : {title, establishment}) {
    label->setWordWrap(true);
    names->addWidget(label);
  }
  row->addLayout(names, 1);
  row->addWidget(emissionPointStatus(point_.status, header));
  auto* edit = new QPushButton(MaterialIcons::glyph(CardGlyphs::edit), header);
  edit->setObjectName(QStringLiteral("EditEmissionPointButton"));
  edit->setFont(MaterialIcons::font(20));
  edit->setFlat(true);
  // Icon buttons as wide as their icon, not a text button's least width.
  edit->setFixedSize(36, 36);
  edit->setToolTip(QStringLiteral("Editar punto de emisión"));
  edit->setEnabled(bool(onEdit_));
  connect(edit, &QPushButton::clicked, this, [this] {
    if (onEdit_) onEdit_();
  });
  row->addWidget(edit);
  auto* expand = new QPushButton(MaterialIcons::glyph(expanded_ ? CardGlyphs::expandMore : CardGlyphs::chevronRight), header);
  expand->setObjectName(QStringLiteral("ExpandEmissionPointButton"));
  expand->setFont(MaterialIcons::font(22));
  expand->setFlat(true);
  expand->setFixedSize(36, 36);
  expand->setToolTip(expanded_ ? QStringLiteral("Ocultar secuenciales") : QStringLiteral("Ver secuenciales"));
  connect(expand, &QPushButton::clicked, this, [this] { _toggleExpanded(); });
  row->addWidget(expand);
  layout()->addWidget(header);
  if (expanded_) {
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("EmissionPointSequences"));
    // The selector names the object, so the background and radius apply to this frame and not to
    // the widgets inside it; it has to match the object name set above. The @ token isn't Qt style
    // sheet syntax, which is why the text goes through the theme helper instead of setStyleSheet.
    AppTheme::setThemedStyleSheet(panel, QStringLiteral("QFrame#EmissionPointSequences { background: @accentFaint; border-radius: 12px; }"));
    // Production and test sit side by side on a wide card and stack on a narrow one. While the
    // constructor runs the card isn't visible and has no laid-out width yet, so the row form is
    // taken then; a toggle on a visible card measures its real width. The casts give both branches
    // of the conditional one common type.
    auto* sections = width() >= Breakpoints::kNarrowPage || !isVisible() ? static_cast<QBoxLayout*>(new QHBoxLayout(panel))
                                                     : static_cast<QBoxLayout*>(new QVBoxLayout(panel));
    sections->setContentsMargins(16, 14, 16, 14);
    sections->setSpacing(28);
    sections->addWidget(sequenceSection(point_, true), 1);
    sections->addWidget(sequenceSection(point_, false), 1);
    // The card's own layout has no margins, so this wrapper supplies the 12 pixel inset around the
    // tinted panel.
    auto* holder = new QWidget(this);
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(12, 0, 12, 12);
    holderLayout->addWidget(panel);
    layout()->addWidget(holder);
  }
}

EstablishmentEmissionPoints::EstablishmentEmissionPoints(const Establishment& establishment, QWidget* parent)
    : QWidget(parent), establishment_(establishment) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

// Only exactly 1 takes the singular, so zero gives "0 puntos de emisión registrados".
QString EstablishmentEmissionPoints::_buildSubtitle(int totalElements) {
  if (totalElements == 1) return QStringLiteral("1 punto de emisión registrado");
  return QString::number(totalElements) + QStringLiteral(" puntos de emisión registrados");
}

// Looks the notifier up again on each call, keyed by the establishment's id, so sections for
// different establishments work on separate state. The widget must already sit under a provider
// scope.
std::shared_ptr<EmissionPointsNotifier> EstablishmentEmissionPoints::notifier() {
  return ProviderScope::of(this).read(emissionPointsProvider(establishment_.id));
}

// Set up here and not in the constructor, because the scope is found from the widget itself, which
// may not be in its final place in the window while it is being built.
void EstablishmentEmissionPoints::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Qt sends a show event each time the widget reappears. A stored subscription marks the setup as
  // done, so hiding and showing the section neither subscribes twice nor loads again.
  if (!subscriptions_.empty()) return;
  ProviderContainer* container = ProviderScope::maybeOf(this);
  // Without a scope nothing is stored, so the next show event tries again.
  if (!container) return;
  subscriptions_.push_back(container->listenState(
      emissionPointsProvider(establishment_.id), [this](const EmissionPointsState& state) { rebuild(state); }, true));
  // The zero timer delays the load until control is back in the event loop, after the show event
  // has finished. With this widget as context, the call is dropped if the widget is destroyed
  // first.
  QTimer::singleShot(0, this, [this] { runDetached(notifier()->load()); });
}

// Opens the form to create a point when given nullopt, or to edit the given one. The saved flag
// returned by the presenter isn't used, since the list is redrawn from provider states.
void EstablishmentEmissionPoints::openForm(std::optional<EmissionPoint> point) {
  // The lambda captures nothing and takes its data as parameters, because a coroutine copies
  // parameters into its frame, while captures would die with the temporary lambda at the first
  // suspension. The QPointer turns null if the section is destroyed, so the body can check it
  // before use.
  runDetached([](QPointer<EstablishmentEmissionPoints> self, QString establishmentId,
                 std::optional<EmissionPoint> edited) -> QCoro::Task<> {
    if (!self) co_return;
    co_await CreateEmissionPointPresenter::show(self, establishmentId, edited);
  }(this, establishment_.id, std::move(point)));
}

// Draws the given state from scratch. The spinner and the full-size error appear only while there
// are no points to show; once some are loaded, a refresh or a failure leaves the list on screen.
void EstablishmentEmissionPoints::rebuild(const EmissionPointsState& state) {
  // Deletion is deferred because a state can arrive while a button inside the old content is still
  // handling its click.
  if (content_) content_->deleteLater();
  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("EmissionPointsContent"));
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 8, 0, 0);
  column->setSpacing(12);
  if (state.isLoading && state.emissionPoints.isEmpty()) {
    QProgressBar* spinner = LoadStateView::busyLine(content_, 4);
    spinner->setFixedWidth(140);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addWidget(textLabel(QStringLiteral("Cargando puntos de emisión..."),
                                {TextStyle::note, {}, CardColors::grey}, content_),
                      0, Qt::AlignHCenter);
  } else if (state.errorMessage && state.emissionPoints.isEmpty()) {
    auto* box = new QWidget(content_);
    box->setObjectName(QStringLiteral("EmissionPointsInitialError"));
    auto* inner = new QVBoxLayout(box);
    inner->addWidget(CardUi::glyph(CardGlyphs::error, 32, CardColors::red, box), 0, Qt::AlignHCenter);
    inner->addWidget(textLabel(QStringLiteral("No se pudieron cargar los puntos de emisión"),
                               {TextStyle::emphasis, TextWeight::bold}, box),
                     0, Qt::AlignHCenter);
    QLabel* message = textLabel(*state.errorMessage, {TextStyle::note, {}, CardColors::grey}, box);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    inner->addWidget(message);
    QPushButton* retry = LoadStateView::makeRetryButton(box);
    connect(retry, &QPushButton::clicked, this, [this] { runDetached(notifier()->load()); });
    inner->addWidget(retry, 0, Qt::AlignHCenter);
    column->addWidget(box);
  } else {
    // Any running operation disables both create and refresh. While a further page loads, for
    // example, the cards stay in place but neither button can be pressed.
    const bool busy = state.isLoading || state.isLoadingMore || state.isCreating || state.isUpdating;
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    QLabel* title = textLabel(QStringLiteral("Puntos de emisión"), {TextStyle::subtitle}, content_);
    QLabel* subtitle =
        textLabel(_buildSubtitle(state.totalElements), {TextStyle::note, {}, CardColors::grey}, content_);
    subtitle->setObjectName(QStringLiteral("EmissionPointsSubtitle"));
    // Beside the buttons of a narrow window the words break over lines.
    for (QLabel* label : {title, subtitle}) {
      label->setWordWrap(true);
      titles->addWidget(label);
    }
    header->addLayout(titles, 1);
    QWidget* window = this->window();
    QPushButton* create = nullptr;
    // The width is that of the top-level window, read at the moment of this rebuild: at 600 pixels
    // the button carries text, at 599 it is a bare icon whose meaning moves to the tooltip.
    if (!window || window->width() >= 600) {
      create = new QPushButton(state.isCreating ? QStringLiteral("Creando...") : QStringLiteral("Nuevo punto"), content_);
      create->setIcon(MaterialIcons::icon(CardGlyphs::add, ColorRole::onAccent));
      AppTheme::setThemedStyleSheet(create, QStringLiteral("QPushButton { background: @accent; color: @onAccent; border: none; border-radius: 10px;"
                                                           " padding: 8px 14px; font-weight: 600; }"
                                                           " QPushButton:disabled { background: @onSurfaceFaint; color: @onSurfaceDisabled; }"));
    } else {
      create = new QPushButton(MaterialIcons::glyph(CardGlyphs::add), content_);
      create->setFont(MaterialIcons::font(22));
      create->setToolTip(QStringLiteral("Nuevo punto de emisión"));
    }
    create->setObjectName(QStringLiteral("CreateEmissionPointButton"));
    create->setEnabled(!busy);
    connect(create, &QPushButton::clicked, this, [this] { openForm(std::nullopt); });
    header->addWidget(create);
    auto* refresh = new QPushButton(MaterialIcons::glyph(CardGlyphs::refresh), content_);
    refresh->setObjectName(QStringLiteral("RefreshEmissionPointsButton"));
    refresh->setFont(MaterialIcons::font(20));
    refresh->setFlat(true);
    refresh->setToolTip(QStringLiteral("Actualizar puntos de emisión"));
    refresh->setFixedSize(36, 36);
    refresh->setEnabled(!busy);
    connect(refresh, &QPushButton::clicked, this, [this] { runDetached(notifier()->refresh()); });
    header->addWidget(refresh);
    column->addLayout(header);
    if (state.emissionPoints.isEmpty()) {
      auto* empty = new QWidget(content_);
      empty->setObjectName(QStringLiteral("EmissionPointEmpty"));
      auto* inner = new QVBoxLayout(empty);
      inner->addWidget(CardUi::glyph(CardGlyphs::pointOfSale, 30, ColorRole::accentText, empty), 0, Qt::AlignHCenter);
      inner->addWidget(
          textLabel(QStringLiteral("Sin puntos de emisión"), {TextStyle::emphasis, TextWeight::bold}, empty), 0,
          Qt::AlignHCenter);
      inner->addWidget(textLabel(QStringLiteral("Este establecimiento no tiene puntos de emisión registrados."),
                                 {TextStyle::note, {}, CardColors::grey}, empty),
                       0, Qt::AlignHCenter);
      column->addWidget(empty);
    } else {
      auto* panel = new QFrame(content_);
      panel->setObjectName(QStringLiteral("EmissionPointsPanel"));
      AppTheme::setThemedStyleSheet(
          panel, QStringLiteral("QFrame#EmissionPointsPanel { background: @surface; border: 1px solid @cardBorder; border-radius: 14px; }"));
      auto* cards = new QVBoxLayout(panel);
      cards->setContentsMargins(0, 0, 0, 0);
      cards->setSpacing(0);
      // A lone point starts expanded, since there is nothing to scan past; with two or more, a
      // point without a stored choice starts collapsed.
      const bool single = state.emissionPoints.size() == 1;
      for (qsizetype i = 0; i < state.emissionPoints.size(); ++i) {
        const EmissionPoint& point = state.emissionPoints[i];
        // Separators go between cards only, so three points get two lines and a single one gets
        // none.
        if (i > 0) {
          auto* line = new QFrame(panel);
          line->setFixedHeight(1);
          AppTheme::setThemedStyleSheet(line, QStringLiteral("background: @cardBorder;"));
          cards->addWidget(line);
        }
        std::function<void()> onEdit;
        // While an update runs the callback stays empty, which the card turns into a disabled edit
        // button. The point is captured by value, because the loop variable refers into a state
        // that may be gone by the time of the click.
        if (!state.isUpdating) onEdit = [this, point] { openForm(point); };
        // A value stored in expanded_ for this id wins over the default.
        auto* card = new EmissionPointCard(point, onEdit, expanded_.value(point.id, single), panel);
        connect(card, &QObject::destroyed, this, [] {});
        const QString id = point.id;
        QPointer<EmissionPointCard> guard(card);
        card->setProperty("pointId", id);
        cards->addWidget(card);
        // Remember the expansion of each point across rebuilds.
        connect(card->findChild<QPushButton*>(QStringLiteral("ExpandEmissionPointButton")), &QPushButton::clicked, this,
                [this, id, guard] {
                  if (guard) expanded_.insert(id, guard->isExpanded());
                });
      }
      column->addWidget(panel);
      // The button exists only while the state says further pages remain; during a page load it
      // stays visible but disabled, with its text changed.
      if (!state.last) {
        auto* more = new QPushButton(state.isLoadingMore ? QStringLiteral("Cargando...") : QStringLiteral("Cargar más"), content_);
        more->setObjectName(QStringLiteral("LoadMoreEmissionPointsButton"));
        more->setEnabled(!state.isLoadingMore);
        connect(more, &QPushButton::clicked, this, [this] { runDetached(notifier()->loadMore()); });
        column->addWidget(more, 0, Qt::AlignHCenter);
      }
      // With points on screen a failure becomes a banner under the list instead of replacing it,
      // and its retry asks for the next page.
      if (state.errorMessage) {
        auto* error = new LoadStateView(LoadStateView::Form::banner, content_);
        error->setObjectName(QStringLiteral("PaginationError"));
        std::function<void()> retry;
        // While a page is already loading the retry is left empty, so the banner gets no action
        // that could start a second request.
        if (!state.isLoadingMore) retry = [this] { runDetached(notifier()->loadMore()); };
        error->showFailure(QString(), *state.errorMessage, std::move(retry));
        column->addWidget(error);
      }
    }
  }
  layout()->addWidget(content_);
  // The section is often visible already when a state arrives, and Qt doesn't show a child added
  // to a visible parent at once, so it is shown explicitly.
  content_->show();
}

}  // namespace tallora
