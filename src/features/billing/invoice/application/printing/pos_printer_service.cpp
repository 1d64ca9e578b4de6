/*
 * Keeps the chosen receipt printer in the preferences and sends raw tickets to it over the host's
 * channel. The three print methods share one route: isAvailable() takes a fresh list from
 * discover(), the bytes are built or used as given, and send() passes them on and checks the
 * answer. Failures travel to the caller as exceptions. Users of instance() share one object,
 * created on first use and refitted in place by install() and installChannel().
 */
#include "features/billing/invoice/application/printing/pos_printer_service.h"

#include "core/async/settle.h"
#include "core/logging/debug_console.h"
#include "core/storage/preferences_service.h"
#include "features/billing/invoice/application/printing/pos_esc_ticket.h"

#include <QVariantList>

namespace tallora {
namespace {

const QString kUnconfirmed = QStringLiteral("La impresora no confirmó el trabajo de impresión.");

class UnansweredChannel final : public PosPrinterChannel {
 public:
  QCoro::Task<QVariant> listPrinters() override {
    throw PosPrinterChannelError(QStringLiteral("NOT_IMPLEMENTED"),
                                 QStringLiteral("La impresión de tickets no está disponible."));
    // Never reached, but co_return makes the function a coroutine: the exception is stored in the
    // task and surfaces at the caller's co_await instead of at the call.
    co_return QVariant();
  }
  QCoro::Task<QVariant> printBytes(QString, QByteArray) override {
    throw PosPrinterChannelError(QStringLiteral("NOT_IMPLEMENTED"),
                                 QStringLiteral("La impresión de tickets no está disponible."));
    co_return QVariant();
  }
};

// The pointer is set up on the first call, so it does not depend on the order in which static
// objects of other files are built.
std::unique_ptr<PosPrinterService>& sharedService() {
  static std::unique_ptr<PosPrinterService> service;
  return service;
}

}  // namespace

PosPrinterDevice PosPrinterDevice::fromMap(const QVariantMap& map) {
  const auto text = [&map](const char* key, const QString& fallback) {
    const auto it = map.constFind(QLatin1String(key));
    if (it == map.constEnd()) return fallback;
    // The fallback is for an absent key only; a key that is present but null gives the text
    // "null".
    return it->isNull() ? QStringLiteral("null") : it->toString();
  };
  return PosPrinterDevice{text("id", QString()), text("name", QStringLiteral("Impresora POS"))};
}

PosPrinterService::PosPrinterService(std::shared_ptr<PreferencesService> preferences,
                                     std::shared_ptr<PosPrinterChannel> channel)
    : preferences_(std::move(preferences)), channel_(std::move(channel)) {}

PosPrinterService& PosPrinterService::instance() {
  auto& service = sharedService();
  if (!service) {
    service = std::make_unique<PosPrinterService>(std::make_shared<PreferencesServiceImpl>(),
                                                  std::make_shared<UnansweredChannel>());
  }
  return *service;
}

void PosPrinterService::install(std::shared_ptr<PreferencesService> preferences,
                                std::shared_ptr<PosPrinterChannel> channel) {
  // Called for its side effect: it creates the service when there is none, so the pointer used
  // below is not null.
  instance();
  // The members are swapped inside the existing object, so references handed out earlier by
  // instance() stay valid and use the new store and channel.
  sharedService()->preferences_ = std::move(preferences);
  sharedService()->channel_ = std::move(channel);
}

void PosPrinterService::installChannel(std::shared_ptr<PosPrinterChannel> channel) {
  instance();
  sharedService()->channel_ = std::move(channel);
}

QCoro::Task<std::optional<PosPrinterSettings>> PosPrinterService::load() {
  const std::optional<QString> id = co_await preferences_->getString(PosPrinterKeys::id);
  // The id alone decides whether a printer is configured. With an id and nothing else stored, the
  // result is "Impresora POS", 80 and a cut.
  if (!id || id->trimmed().isEmpty()) co_return std::nullopt;
  const std::optional<QString> name = co_await preferences_->getString(PosPrinterKeys::name);
  const std::optional<int> paperWidth = co_await _loadPaperWidth();
  const std::optional<bool> autoCut = co_await preferences_->getBool(PosPrinterKeys::autoCut);
  co_return PosPrinterSettings{PosPrinterDevice{id->trimmed(), name.value_or(QStringLiteral("Impresora POS"))},
                               paperWidth.value_or(80), autoCut.value_or(true)};
}

QCoro::Task<std::optional<int>> PosPrinterService::_loadPaperWidth() {
  const std::optional<int> width = co_await preferences_->getInt(PosPrinterKeys::paperWidth);
  if (width) co_return width;
  // Earlier versions stored the width as text: read it once and store it as a number.
  const std::optional<QString> text = co_await preferences_->getString(PosPrinterKeys::paperWidth);
  bool ok = false;
  // `ok` stays false when there is no text, so the placeholder 0 is not taken for a width. " 58 "
  // gives 58; "58 mm" does not parse, gives none, and load() then uses 80.
  const int legacy = text ? text->trimmed().toInt(&ok) : 0;
  if (!ok) co_return std::nullopt;
  try {
    co_await preferences_->setInt(PosPrinterKeys::paperWidth, legacy);
  } catch (...) {
    // Unconverted, it is read the same way next time.
  }
  co_return legacy;
}

QCoro::Task<> PosPrinterService::save(PosPrinterSettings settings) {
  // All four writes run to their end; the first failure is reported after.
  const std::exception_ptr id = co_await settle(preferences_->setString(PosPrinterKeys::id, settings.device.id));
  const std::exception_ptr name = co_await settle(preferences_->setString(PosPrinterKeys::name, settings.device.name));
  const std::exception_ptr width = co_await settle(preferences_->setInt(PosPrinterKeys::paperWidth, settings.paperWidth));
  const std::exception_ptr cut = co_await settle(preferences_->setBool(PosPrinterKeys::autoCut, settings.autoCut));
  // The order of this list picks the failure that is reported: if the name and the cut both fail,
  // the name's is thrown. Writes that succeeded are not undone, so a failed save can leave new and
  // old values mixed.
  for (const std::exception_ptr& failure : {id, name, width, cut}) {
    if (failure) std::rethrow_exception(failure);
  }
}

QCoro::Task<bool> PosPrinterService::loadAutoPrint() {
  const std::optional<bool> enabled = co_await preferences_->getBool(PosPrinterKeys::autoPrint);
  // Automatic printing counts as on until a choice has been stored.
  co_return enabled.value_or(true);
}

QCoro::Task<> PosPrinterService::saveAutoPrint(bool enabled) {
  co_await preferences_->setBool(PosPrinterKeys::autoPrint, enabled);
}

QCoro::Task<QList<PosPrinterDevice>> PosPrinterService::discover() {
  const QVariant answer = co_await channel_->listPrinters();
  QList<PosPrinterDevice> devices;
  // An answer that cannot be read as a list gives no entries, so it ends as "no printers" rather
  // than as an error.
  for (const QVariant& entry : answer.toList()) {
    if (entry.typeId() != QMetaType::QVariantMap) continue;
    const PosPrinterDevice device = PosPrinterDevice::fromMap(entry.toMap());
    // A device without an id could be neither matched against the saved one nor printed to.
    if (!device.id.isEmpty()) devices << device;
  }
  co_return devices;
}

QCoro::Task<bool> PosPrinterService::isAvailable(PosPrinterSettings settings) {
  const QList<PosPrinterDevice> devices = co_await discover();
  for (const PosPrinterDevice& device : devices) {
    // Only the id is compared, so a printer whose shown name has changed is still found.
    if (device.id == settings.device.id) co_return true;
  }
  co_return false;
}

// Returns normally only when the host has confirmed the job. `log` is false for the test page,
// which leaves no trace in the console.
QCoro::Task<> PosPrinterService::send(QByteArray bytes, PosPrinterSettings settings, bool log) {
  if (log) {
    debugLog(QStringLiteral("[POS] Enviando %1 bytes a \"%2\" (%3 mm, corte=%4)")
                 .arg(bytes.size())
                 .arg(settings.device.name)
                 .arg(settings.paperWidth)
                 .arg(settings.autoCut ? QStringLiteral("true") : QStringLiteral("false")));
  }
  // A PosPrinterChannelError thrown here passes through unchanged; only an unconfirmed answer
  // becomes a StateError.
  const QVariant answer = co_await channel_->printBytes(settings.device.id, bytes);
  // Only an explicit true means the host handed every byte to the spooler.
  if (answer.typeId() != QMetaType::Bool || !answer.toBool()) throw StateError(kUnconfirmed);
  if (log) debugLog(QStringLiteral("[POS] Trabajo RAW entregado correctamente al sistema operativo."));
}

QCoro::Task<> PosPrinterService::printDocument(QByteArray bytes, PosPrinterSettings settings) {
  // The list is a snapshot: a printer that goes away between this check and send() shows up as a
  // failure of send().
  const bool available = co_await isAvailable(settings);
  if (!available) throw StateError(QStringLiteral("La impresora configurada no está disponible."));
  co_await send(std::move(bytes), std::move(settings), true);
}

QCoro::Task<> PosPrinterService::printInvoice(Invoice invoice, QList<PosItem> lines, PosPrinterSettings settings,
                                              PosTicketContext context) {
  // Checked before the ticket is laid out, so an absent printer costs no building work.
  const bool available = co_await isAvailable(settings);
  if (!available) throw StateError(QStringLiteral("La impresora configurada no está disponible."));
  // Has to come before the next line, which moves `settings` away.
  QByteArray ticket = PosEscTicket::build(settings.autoCut, invoice, lines, settings.paperWidth, context);
  co_await send(std::move(ticket), std::move(settings), true);
}

// Works from the settings it is given and does not read the store, so a printer can be tried
// before it is saved.
QCoro::Task<> PosPrinterService::printTest(PosPrinterSettings settings) {
  const bool available = co_await isAvailable(settings);
  if (!available) throw StateError(QStringLiteral("La impresora seleccionada no está disponible."));
  QByteArray page = PosEscTicket::buildTest(settings.autoCut, settings.paperWidth);
  co_await send(std::move(page), std::move(settings), false);
}

}  // namespace tallora
