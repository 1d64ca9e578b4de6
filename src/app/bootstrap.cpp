#include "app/bootstrap.h"

#include "app/app.h"
#include "app/qt_translations.h"
#include "app/startup_error_view.h"
#include "core/async/detached.h"
#include "core/errors/app_errors.h"
#include "core/errors/error_hooks.h"
#include "core/json/json_reader.h"
#include "core/logging/debug_console.h"
#include "core/providers/provider_container.h"
#include "core/updater/patch_updater_service.h"
#include "features/pos/presentation/customer_display/pos_customer_display_page.h"
#include "features/billing/invoice/printing/host_pos_printer_channel.h"
#include "features/documents/presentation/invoice_related_documents_install.h"
#include "features/auth/domain/links/password_reset_link.h"
#include "platform/dotenv/dot_env.h"
#include "platform/engine/engine_binding.h"
#include "platform/engine/engine_windows.h"
#include "platform/updater/updater_client.h"
#include "platform/window_manager/window_manager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>

namespace tallora {
namespace {

const QString kCustomerDisplayType = QStringLiteral("pos_customer_display");

// Each engine owns one container for its whole life; it goes with the view.
ProviderContainer* createContainer(EngineBinding& binding) {
  auto* container = new ProviderContainer(binding.view());
  installInvoiceRelatedDocuments(*container);
  return container;
}

}  // namespace

void main(EngineBinding& binding) {
  // The first engine of the process brings the window service; the windows it
  // opens start through this same entry, each as an engine of its own.
  if (!MultiWindowService::instance()) {
    MultiWindowService::install(std::make_shared<EngineWindows>(binding.view(), binding.assetsPath(),
                                                                [](EngineBinding& next) { main(next); }));
  }
  ErrorHooks::setUiHook([](const QString& error) {
    debugLog(QStringLiteral("══╡ EXCEPTION CAUGHT BY AN EVENT HANDLER ╞══ ") + error);
    debugLog(QStringLiteral("[FATAL][UI] ") + error);
  });
  ErrorHooks::setPlatformHook([](std::exception_ptr error) {
    debugLog(QStringLiteral("[FATAL][PLATFORM] ") + describeError(error));
    return true;
  });
  runGuarded(bootstrap(binding), [](std::exception_ptr error) {
    debugLog(QStringLiteral("[FATAL][ZONE] ") + describeError(error));
  });
}

// The binding lives as long as its view: once the window has closed, neither
// the binding nor the window manager (a child of the view) may be touched, so
// every step after an await asks the view's guard first.
QCoro::Task<> bootstrap(EngineBinding& binding) {
  const QPointer<QWidget> view(binding.view());
  // Awaited in a statement of its own: gcc 12 leaks the frame of a co_await inside a condition.
  const bool isCustomerDisplay = co_await _tryBootstrapSecondaryWindow(binding);
  if (isCustomerDisplay || !view) co_return;
  co_await _bootstrapMainApplication(binding);
}

QCoro::Task<bool> _tryBootstrapSecondaryWindow(EngineBinding& binding) {
  try {
    const WindowController controller = binding.currentWindowController();
    const QString arguments = controller.arguments;
    if (arguments.trimmed().isEmpty()) co_return false;
    debugLog(QStringLiteral("[BOOTSTRAP] Window arguments: ") + arguments);

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(arguments.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
      throw FormatException(QStringLiteral("Argumentos de ventana no válidos: ") + parseError.errorString());
    }
    if (!document.isObject()) co_return false;
    const QJsonObject object = document.object();
    const QString type = object.contains(QStringLiteral("type"))
                             ? json::textForm(object.value(QStringLiteral("type")))
                             : QString();
    if (type != kCustomerDisplayType) co_return false;

    const QString rule(60, u'=');
    debugLog(rule);
    debugLog(QStringLiteral("[CUSTOMER DISPLAY] Motor secundario detectado"));
    debugLog(QStringLiteral("[CUSTOMER DISPLAY] Window ID: ") + QString::number(controller.windowId));
    debugLog(QStringLiteral("[CUSTOMER DISPLAY] Type: ") + type);
    debugLog(QStringLiteral("[CUSTOMER DISPLAY] Reproducción multimedia disponible"));
    debugLog(rule);

    DotEnv::load(binding.envFilePath());
    binding.setRootView(new PosCustomerDisplayPage(createContainer(binding)));
    debugLog(QStringLiteral("[CUSTOMER DISPLAY] Vista raíz iniciada correctamente"));
    co_return true;
  } catch (...) {
    debugLog(QStringLiteral("[BOOTSTRAP] Engine principal detectado."));
    debugLog(QStringLiteral("[BOOTSTRAP] Secondary window detection: ") + describeError(std::current_exception()));
    co_return false;
  }
}

QCoro::Task<> _bootstrapMainApplication(EngineBinding& binding) {
  try {
    DotEnv::load(binding.envFilePath());
  } catch (const DotEnvLoadError& error) {
    // Without its configuration the app cannot talk to anyone: say so in a
    // small window instead of leaving it empty, and let the zone log it.
    StartupErrorView::showIn(binding,
                             QStringLiteral("Falta el archivo de configuración de la aplicación (.env) o no se "
                                            "puede leer."),
                             error.message());
    throw;
  }

  // Tickets print through the host's printer channel, which only the main window's engine has.
  installHostPosPrinterChannel(binding);
  installQtTranslations();

  auto updater = std::make_shared<PatchUpdaterService>(std::make_shared<DesktopUpdaterClient>());
  runDetached([](std::shared_ptr<PatchUpdaterService> service) -> QCoro::Task<> {
    co_await service->checkOnStartup();
  }(updater));

  const QPointer<QWidget> view(binding.view());
  if (!view) co_return;
  auto* windowManager = new WindowManager(view, view);
  windowManager->setObjectName(QStringLiteral("windowManager"));
  co_await windowManager->ensureInitialized();
  if (!view) co_return;
  // Built first: gcc 12 destroys a braced temporary inside co_await twice.
  const WindowOptions options{
      .size = std::nullopt,
      .center = true,
      .minimumSize = QSize(1280, 800),
      .backgroundColor = QColor(Qt::transparent),
      .title = QStringLiteral("Tallora"),
      .titleBarStyle = TitleBarStyle::hidden,
      .windowButtonVisibility = false,
  };
  co_await windowManager->waitUntilReadyToShow(options);
  if (!view) co_return;
  windowManager->show();
  windowManager->focus();

  ProviderContainer* container = createContainer(binding);
  try {
    // Opened with a recovery link: its page first, whatever the session.
    const QString initialLocation =
        PasswordResetLink::locationFromArguments(binding.entryArguments()).value_or(QStringLiteral("/"));
    if (initialLocation != QLatin1String("/")) debugLog(QStringLiteral("[BOOTSTRAP] Abierto con un enlace de recuperación"));
    // Made inside the view it goes into: moving a built tree of styled widgets there would restyle all of it.
    binding.setRootView(new App(container, binding.view(), initialLocation));
  } catch (const AppError& error) {
    // The shared clients are built here: a configuration they cannot use
    // (no API_BASE_URL) ends the start-up with a message, not an empty window.
    StartupErrorView::showIn(binding, QStringLiteral("La configuración de la aplicación (.env) no es válida."),
                             error.message());
    throw;
  }
}

}  // namespace tallora
