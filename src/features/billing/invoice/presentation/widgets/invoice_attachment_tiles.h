#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

#include <optional>

namespace tallora {

class DocAttachmentTile;

// The invoice's documents and actions, two by two: "RIDE PDF" and "XML"
// (shown in the panel on a wide window, downloaded on a narrow one),
// "Enviar" (the e-mail resend) and "Ticket" (the ticket reprint).
class InvoiceAttachmentTiles final : public QWidget {
  Q_OBJECT

 public:
  explicit InvoiceAttachmentTiles(QWidget* parent);

  DocAttachmentTile* tile(const QString& title) const { return tiles_.value(title); }
  // The documents' subtitles for the layout: "Ver en panel" or "Descargar".
  void setWide(bool wide);
  // Every tile idle only while no action runs; the running action's tile
  // spins; with `showSelection`, the chosen document's tile is marked.
  void render(const std::optional<QString>& busyAction, const QString& selectedDocument, bool showSelection);

 signals:
  // "PDF" or "XML".
  void documentTapped(const QString& format);
  void resendTapped();
  void ticketTapped();

 private:
  QHash<QString, DocAttachmentTile*> tiles_;
};

}  // namespace tallora
