#pragma once

#include "features/billing/invoice/application/printing/pos_printer_channel.h"
#include "features/billing/invoice/application/printing/pos_ticket_context.h"
#include "features/billing/invoice/domain/entities/invoice.h"
#include "features/billing/invoice/domain/entities/pos_item.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace tallora {

class PreferencesService;

struct PosPrinterDevice {
  QString id;    // the system name the host prints to
  QString name;  // shown to the user

  // Members of other kinds are turned into text; "id" missing gives "",
  // "name" missing "Impresora POS".
  static PosPrinterDevice fromMap(const QVariantMap& map);
  bool operator==(const PosPrinterDevice&) const = default;
};

struct PosPrinterSettings {
  PosPrinterDevice device;
  int paperWidth = 80;
  bool autoCut = true;
};

namespace PosPrinterKeys {
inline const QString id = QStringLiteral("pos_printer.id");
inline const QString name = QStringLiteral("pos_printer.name");
inline const QString paperWidth = QStringLiteral("pos_printer.paper_width");
inline const QString autoCut = QStringLiteral("pos_printer.auto_cut");
inline const QString autoPrint = QStringLiteral("pos_printer.auto_print");
}  // namespace PosPrinterKeys

// The app's one gateway to receipt printers: the saved printer, the host's
// printer list, and raw ticket bytes sent over the printer channel. Nothing is
// cached: every print lists the printers again.
class PosPrinterService {
 public:
  PosPrinterService(std::shared_ptr<PreferencesService> preferences, std::shared_ptr<PosPrinterChannel> channel);

  // The shared service; `install` gives it its store and channel (the app does
  // at start-up). Before that it uses the default preferences file and a
  // channel that answers "NOT_IMPLEMENTED".
  static PosPrinterService& instance();
  static void install(std::shared_ptr<PreferencesService> preferences, std::shared_ptr<PosPrinterChannel> channel);
  // Keeps the store and replaces the channel.
  static void installChannel(std::shared_ptr<PosPrinterChannel> channel);

  QCoro::Task<std::optional<PosPrinterSettings>> load();
  QCoro::Task<> save(PosPrinterSettings settings);
  QCoro::Task<bool> loadAutoPrint();
  QCoro::Task<> saveAutoPrint(bool enabled);
  QCoro::Task<QList<PosPrinterDevice>> discover();
  QCoro::Task<bool> isAvailable(PosPrinterSettings settings);

  // Each fails with a StateError when the printer is not listed, with the
  // host's PosPrinterChannelError, or with a StateError when the host does not
  // confirm the job.
  QCoro::Task<> printDocument(QByteArray bytes, PosPrinterSettings settings);
  QCoro::Task<> printInvoice(Invoice invoice, QList<PosItem> lines, PosPrinterSettings settings,
                             PosTicketContext context);
  QCoro::Task<> printTest(PosPrinterSettings settings);

 private:
  QCoro::Task<> send(QByteArray bytes, PosPrinterSettings settings, bool log);
  QCoro::Task<std::optional<int>> _loadPaperWidth();

  std::shared_ptr<PreferencesService> preferences_;
  std::shared_ptr<PosPrinterChannel> channel_;
};

}  // namespace tallora
