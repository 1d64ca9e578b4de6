/*
 * Builds a two-column grid of four tiles and turns taps on them into signals, leaving the actual
 * work to whoever listens. The tiles are kept in a hash under their titles, and both the layout
 * change and the state update find them there. A title is therefore a key as well as visible text:
 * changing one in the constructor means changing it in setWide and render too.
 */
#include "features/billing/invoice/presentation/widgets/invoice_attachment_tiles.h"

#include "features/billing/invoice/presentation/widgets/invoice_card_parts.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/doc_attachment_tile.h"

#include <QGridLayout>

namespace tallora {

using namespace invoice_card;

InvoiceAttachmentTiles::InvoiceAttachmentTiles(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("InvoiceAttachmentTiles"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(10);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  const auto tile = [this, grid](int r, int c, DocAttachmentTile::Settings settings) {
    // The title is copied out before settings is moved from, because it is still needed as the
    // hash key.
    const QString title = settings.title;
    auto* made = new DocAttachmentTile(std::move(settings), this);
    // Without a minimum width of its own, a tile can shrink with its column in a narrow window.
    made->setMinimumWidth(0);
    tiles_.insert(title, made);
    grid->addWidget(made, r, c);
  };
  const auto open = [this](const QString& format) {
    // Returns a handler with its own copy of the format, since it runs long after the constructor
    // has ended.
    return [this, format] { emit documentTapped(format); };
  };
  tile(0, 0,
       {.icon = MaterialIcons::pictureAsPdf,
        .accent = ColorRole::error,
        .title = QStringLiteral("RIDE PDF"),
        .subtitle = QStringLiteral("Ver en panel"),
        .trailingIcon = MaterialIcons::fileDownload,
        .onTap = open(QStringLiteral("PDF"))});
  tile(0, 1,
       {.icon = MaterialIcons::code,
        .accent = ColorRole::accentText,
        .title = QStringLiteral("XML"),
        .subtitle = QStringLiteral("Ver en panel"),
        .trailingIcon = MaterialIcons::fileDownload,
        .onTap = open(QStringLiteral("XML"))});
  tile(1, 0, {.icon = MaterialIcons::send, .accent = ColorRole::authorized, .title = QStringLiteral("Enviar"),
              .subtitle = QStringLiteral("Reenviar correo"), .trailingIcon = MaterialIcons::send,
              .onTap = [this] { emit resendTapped(); }});
  tile(1, 1,
       {.icon = MaterialIcons::print,
        .accent = ColorRole::pending,
        .title = QStringLiteral("Ticket"),
        .subtitle = QStringLiteral("Imprimir"),
        .trailingIcon = MaterialIcons::print,
        .onTap = [this] { emit ticketTapped(); }});
}

void InvoiceAttachmentTiles::setWide(bool wide) {
  for (DocAttachmentTile* tile : {tiles_.value(QStringLiteral("RIDE PDF")), tiles_.value(QStringLiteral("XML"))}) {
    tile->setSubtitle(wide ? QStringLiteral("Ver en panel") : QStringLiteral("Descargar"));
  }
}

void InvoiceAttachmentTiles::render(const std::optional<QString>& busyAction, const QString& selectedDocument,
                                    bool showSelection) {
  // One running action takes the idle state from all four tiles. With busyAction "viewerPDF",
  // "RIDE PDF" is also passed as loading, while "XML", "Enviar" and "Ticket" are merely not idle.
  const bool idle = !busyAction.has_value();
  // An absent busyAction equals no key, so nothing loads then. The last two tiles pass an empty
  // `selected`, and the isEmpty test keeps them unmarked even when selectedDocument is empty as
  // well and the two strings would compare equal.
  const auto set = [&](const QString& title, const QString& loadingKey, const QString& selected) {
    // The narrow layout keeps the selection without showing it.
    tiles_.value(title)->setState(idle, busyAction == loadingKey,
                                  showSelection && !selected.isEmpty() && selectedDocument == selected);
  };
  set(QStringLiteral("RIDE PDF"), QStringLiteral("viewerPDF"), QStringLiteral("PDF"));
  set(QStringLiteral("XML"), QStringLiteral("viewerXML"), QStringLiteral("XML"));
  set(QStringLiteral("Enviar"), QStringLiteral("email"), QString());
  set(QStringLiteral("Ticket"), QString(), QString());
}

}  // namespace tallora
