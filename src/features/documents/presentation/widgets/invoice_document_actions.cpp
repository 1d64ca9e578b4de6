/*
 * Offers the creation of the documents related to an invoice, either from the button's menu or
 * from a bottom sheet. Both list allDocumentKinds with the same kindRow and end in
 * openDocumentCreate, which waits for the form and then opens the detail of what was created. The
 * flows are coroutines: they own a copy of the invoice and watch their widget through a QPointer,
 * since it may be deleted while they wait.
 */
#include "features/documents/presentation/widgets/invoice_document_actions.h"

#include "core/async/detached.h"
#include "features/documents/presentation/widgets/document_form_presenter.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/theme_roles.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_bottom_sheet.h"
#include "presentation/widgets/app_menu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace tallora {
namespace {

// Tells the kinds apart at a glance; no state behind the hues.
std::pair<ColorRole, ColorRole> kindRoles(ElectronicDocumentKind kind) {
  // The pair is glyph first, tile second, and documentKindIcon unpacks it in that order.
  switch (kind) {
    case ElectronicDocumentKind::credit: return {ColorRole::documentCredit, ColorRole::documentCreditTile};
    case ElectronicDocumentKind::debit: return {ColorRole::documentDebit, ColorRole::documentDebitTile};
    case ElectronicDocumentKind::retention: return {ColorRole::documentRetention, ColorRole::documentRetentionTile};
    case ElectronicDocumentKind::liquidation:
      return {ColorRole::documentLiquidation, ColorRole::documentLiquidationTile};
    case ElectronicDocumentKind::guide: return {ColorRole::documentGuide, ColorRole::documentGuideTile};
  }
  // Reached only by a value outside the listed kinds, which a cast from an integer can produce; it
  // gets the accent colours.
  return {ColorRole::accentText, ColorRole::accentSoft};
}

// One entry of the menu or the sheet: icon, label, "Crear …" and a chevron.
QWidget* kindRow(ElectronicDocumentKind kind, int iconSide) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("DocumentKindRow"));
  row->setMinimumHeight(48);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(12, 4, 12, 4);
  layout->addWidget(documentKindIcon(kind, iconSide));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  auto* label = new QLabel(documentKindSingular(kind));
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  auto* action = new QLabel(QStringLiteral("Crear ") + documentKindSingular(kind).toLower());
  setTextLook(action, {.style = TextStyle::overline, .weight = TextWeight::regular, .color = ColorRole::onSurfaceVariant});
  texts->addWidget(label);
  texts->addWidget(action);
  // The stretch gives the texts all the spare width and so pushes the chevron to the right edge.
  layout->addLayout(texts, 1);
  auto* chevron = new QLabel(MaterialIcons::glyph(MaterialIcons::chevronRight));
  chevron->setFont(MaterialIcons::font(18));
  setTextColor(chevron, ColorRole::onSurfaceVariant);
  layout->addWidget(chevron);
  return row;
}

}  // namespace

QWidget* documentKindIcon(ElectronicDocumentKind kind, int side) {
  const auto [glyph, tile] = kindRoles(kind);
  auto* icon = new QLabel(MaterialIcons::glyph(MaterialIcons::description));
  icon->setObjectName(QStringLiteral("DocumentKindIcon"));
  icon->setFont(MaterialIcons::font(18));
  // Only the tile follows `side` (34 in the menu, 38 in the sheet); the glyph stays at 18.
  icon->setFixedSize(side, side);
  icon->setAlignment(Qt::AlignCenter);
  // In the theme of the window it shows in, and again after a switch.
  AppTheme::setThemedStyleSheet(
      icon, QStringLiteral("background:%1;color:%2;border-radius:10px").arg(roleName(tile), roleName(glyph)));
  return icon;
}

InvoiceDocumentActions::InvoiceDocumentActions(InvoiceDetail invoice, QWidget* parent)
    : QToolButton(parent), invoice_(std::move(invoice)), menu_(new AppMenu(this)) {
  setObjectName(QStringLiteral("InvoiceDocumentActions"));
  setText(MaterialIcons::glyph(0xe5d3));
  setFont(MaterialIcons::font(22));
  setToolTip(QStringLiteral("Generar o consultar documentos relacionados"));
  setAutoRaise(true);
  setProperty("variant", "icon");
  for (const ElectronicDocumentKind kind : allDocumentKinds()) {
    auto* action = new QWidgetAction(menu_);
    action->setDefaultWidget(kindRow(kind, 34));
    // The menu shows the default widget instead of this text, which leaves the action with a
    // readable name for code that looks through the menu.
    action->setText(documentKindSingular(kind));
    // The invoice is passed by value, so the detached coroutine keeps its own copy and doesn't
    // depend on invoice_ once the button is gone.
    connect(action, &QAction::triggered, this, [this, kind] { runDetached(openDocumentCreate(this, invoice_, kind)); });
    menu_->addAction(action);
  }
  connect(this, &QToolButton::clicked, this, [this] { menu_->popup(mapToGlobal(QPoint(0, height() + 8))); });
}

void pushElectronicDocumentDetail(QWidget* context, ElectronicDocumentKind kind, const QString& invoiceId,
                                  const QString& documentId) {
  // Without a navigator around `context` nothing happens, and the caller isn't told.
  if (AppNavigator* navigator = AppNavigator::of(context)) {
    navigator->pushNamed(documentKindDetailRoute(kind),
                         {{QStringLiteral("invoiceId"), invoiceId}, {QStringLiteral("documentId"), documentId}});
  }
}

QCoro::Task<> openDocumentCreate(QWidget* context, InvoiceDetail invoice, ElectronicDocumentKind kind) {
  // Taken before the wait: the raw pointer can't tell whether the widget was deleted while the
  // form was open, and this one turns null.
  const QPointer<QWidget> screen(context);
  const std::optional<ElectronicDocument> created = co_await DocumentFormPresenter::show(context, invoice, kind);
  // The order matters: `screen` must be known to be alive before its window is asked. When the
  // window is no longer visible, the created document stays as it is and only the navigation is
  // left out.
  if (!created || !screen || !screen->window()->isVisible()) co_return;
  pushElectronicDocumentDetail(screen, kind, invoice.id, created->id);
}

QCoro::Task<> showRelatedDocumentsSheet(QWidget* context, InvoiceDetail invoice) {
  const QPointer<QWidget> screen(context);
  // The builder captures nothing, so the sheet's contents don't depend on this coroutine's
  // variables; the choice comes back through the variant alone.
  const QVariant chosen = co_await AppBottomSheet::show(context, []() -> QWidget* {
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("RelatedDocumentsSheet"));
    auto* layout = new QVBoxLayout(sheet);
    // The overlay gives the sheet its drag handle.
    layout->setContentsMargins(16, 4, 16, 12);
    auto* title = new QLabel(QStringLiteral("Documentos relacionados"));
    setTextStyle(title, TextStyle::title, TextWeight::heavy);
    auto* subtitle = new QLabel(QStringLiteral("Generar a partir de esta factura"));
    setTextLook(subtitle, {.style = TextStyle::caption, .color = ColorRole::onSurfaceVariant});
    layout->addWidget(title);
    layout->addWidget(subtitle);
    for (const ElectronicDocumentKind kind : allDocumentKinds()) {
      auto* button = new QPushButton;
      button->setObjectName(QStringLiteral("RelatedDocumentEntry"));
      button->setFlat(true);
      // A push button reckons its size from its own text and icon, not from a layout inside it.
      // The 56 pixels leave room for the row, which needs at least 48.
      button->setMinimumHeight(56);
      auto* inner = new QVBoxLayout(button);
      inner->setContentsMargins(0, 0, 0, 0);
      QWidget* row = kindRow(kind, 38);
      // The row covers the whole button and would take the clicks itself; this lets them, and
      // those on its labels, through to the button.
      row->setAttribute(Qt::WA_TransparentForMouseEvents);
      inner->addWidget(row);
      // The kind travels as an int inside the variant and is cast back after the wait, so both
      // casts must change together.
      QObject::connect(button, &QPushButton::clicked, sheet,
                       [sheet, kind] { AppBottomSheet::close(sheet, static_cast<int>(kind)); });
      layout->addWidget(button);
    }
    layout->addSpacing(12);
    return sheet;
  });
  // The validity test has to come first: toInt() on an invalid variant gives 0, which the cast
  // below would take for a chosen kind.
  if (!chosen.isValid() || !screen) co_return;
  co_await openDocumentCreate(screen, invoice, static_cast<ElectronicDocumentKind>(chosen.toInt()));
}

}  // namespace tallora
