/*
 * Keeps the list of top-level windows, ties each secondary one to an engine binding that dies with
 * its view, and passes method calls between windows by channel name. A closed window's entry may
 * linger with a null view, so lookups by id go through find, which skips it. A call crosses as
 * bytes in both directions: invokeMethod encodes it, answer decodes it, runs the handler and
 * encodes the outcome, and invokeMethod decodes that. Both hops are timers owned by mailbox_, so
 * deleting the mailbox drops whatever is still queued.
 */
#include "platform/engine/engine_windows.h"

#include "platform/engine/standard_method_codec.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QTimer>

#include <memory>

namespace tallora {

EngineWindows::EngineWindows(QWidget* mainView, QString assetsPath, StartEngine start)
    : assetsPath_(std::move(assetsPath)), start_(std::move(start)), mailbox_(new QObject) {
  // Window 0 has no binding recorded here, so rootViewOf(0) is null even while its view is open.
  windows_.append(Window{0, QString(), mainView, nullptr});
}

EngineWindows::~EngineWindows() { delete mailbox_; }

// The result points into windows_, so it must not be kept across anything that appends or prunes.
const EngineWindows::Window* EngineWindows::find(qint64 windowId) const {
  for (const Window& window : windows_) {
    if (window.id == windowId && window.view) return &window;
  }
  return nullptr;
}

QWidget* EngineWindows::viewOf(qint64 windowId) const {
  const Window* window = find(windowId);
  return window ? window->view.data() : nullptr;
}

QWidget* EngineWindows::rootViewOf(qint64 windowId) const {
  const Window* window = find(windowId);
  // The binding is a raw pointer that dangles once its view is destroyed; find returning only live
  // views is what makes it usable here.
  return window && window->binding ? window->binding->rootView() : nullptr;
}

QCoro::Task<qint64> EngineWindows::createWindow(WindowConfiguration configuration) {
  const qint64 id = nextId_++;
  auto* view = new QWidget(nullptr, Qt::Window);
  view->setObjectName(QStringLiteral("EngineWindow%1").arg(id));
  // Closing the window ends its engine: its root view, container and handlers go with it.
  view->setAttribute(Qt::WA_DeleteOnClose);
  // Only the main window ends the app: an open display does not keep it running.
  view->setAttribute(Qt::WA_QuitOnClose, false);
  view->resize(kDefaultSize);
  auto* binding = new EngineBinding(view, assetsPath_, WindowController{id, configuration.arguments});
  QObject::connect(view, &QObject::destroyed, [binding] { delete binding; });
  // Listed before start_ runs, so start-up code can already find its own window by id.
  windows_.append(Window{id, configuration.arguments, view, binding});
  start_(*binding);
  if (!configuration.hiddenAtLaunch && view) view->show();
  co_return id;
}

QCoro::Task<QList<WindowController>> EngineWindows::allWindows() {
  // Entries leave the list only here; between calls, closed windows stay as null views.
  windows_.removeIf([](const Window& window) { return !window.view; });
  QList<WindowController> list;
  for (const Window& window : windows_) list.append(WindowController{window.id, window.arguments});
  co_return list;
}

QCoro::Task<> EngineWindows::show(qint64 windowId) {
  const Window* window = find(windowId);
  if (!window) throw PlatformError(QStringLiteral("La ventana %1 no está abierta.").arg(windowId));
  QWidget* view = window->view;
  view->show();
  view->raise();
  view->activateWindow();
  co_return;
}

// One handler per channel: a later registration replaces the earlier one, whoever owned it.
void EngineWindows::setHandler(const QString& channel, QObject* owner, Handler handler) {
  handlers_.insert(channel, ChannelHandler{owner, std::move(handler)});
}

void EngineWindows::clearHandler(const QString& channel, const QObject* owner) {
  const auto it = handlers_.constFind(channel);
  // If A registers a channel and B then replaces it, A's late clear leaves B's handler in place.
  // Once the owner is destroyed, anyone may clear the entry.
  if (it != handlers_.constEnd() && (!it->owner || it->owner.data() == owner)) handlers_.remove(channel);
}

QByteArray EngineWindows::answer(const QString& channel, const QByteArray& call) const {
  const StandardMethodCodec& codec = StandardMethodCodec::instance();
  const auto it = handlers_.constFind(channel);
  if (it == handlers_.constEnd() || !it->owner || !it->handler) {
    return codec.encodeErrorEnvelope(WindowChannelError::kNoHandler,
                                     QStringLiteral("Ninguna ventana atiende el canal ") + channel + QLatin1Char('.'),
                                     QVariant());
  }
  // Copied: the handler may clear itself while it runs.
  const Handler handler = it->handler;
  try {
    const MethodCall decoded = codec.decodeMethodCall(call);
    const QVariant result = handler(decoded.method, decoded.arguments);
    // Encoded inside the try, so a result the codec cannot write also becomes a codec error
    // envelope.
    return codec.encodeSuccessEnvelope(result);
  } catch (const WindowChannelError& error) {
    return codec.encodeErrorEnvelope(error.code(), error.message(), QVariant());
  } catch (const CodecError& error) {
    return codec.encodeErrorEnvelope(WindowChannelError::kCodecError, error.message(), QVariant());
  } catch (const PlatformError& error) {
    return codec.encodeErrorEnvelope(QStringLiteral("ERROR"), error.message(), QVariant());
  } catch (const std::exception& error) {
    // Must stay last: CodecError and PlatformError derive from std::exception and would lose their
    // own message and code here.
    return codec.encodeErrorEnvelope(QStringLiteral("ERROR"), QString::fromUtf8(error.what()), QVariant());
  }
}

QCoro::Task<QVariant> EngineWindows::invokeMethod(QString channel, QString method, QVariant argument) {
  const StandardMethodCodec& codec = StandardMethodCodec::instance();
  QByteArray call;
  try {
    // The encoded call is the deep copy: nothing of the caller's value crosses.
    call = codec.encodeMethodCall(MethodCall{method, argument});
  } catch (const CodecError& error) {
    // Thrown before anything is queued, so the handler never runs for an argument that cannot be
    // encoded.
    throw WindowChannelError(WindowChannelError::kCodecError, error.message());
  }

  auto reply = std::make_shared<QByteArray>();
  auto done = std::make_shared<QPromise<void>>();
  done->start();
  QFuture<void> answered = done->future();
  // Delivered on a later turn, answered on the turn after: never inside the caller's own turn.
  QTimer::singleShot(0, mailbox_, [this, channel, call, reply, done] {
    *reply = answer(channel, call);
    QTimer::singleShot(0, mailbox_, [done] { done->finish(); });
  });
  // From here only the queued lambdas hold the promise. If the mailbox is deleted first, the last
  // reference goes, the promise's destructor ends the future, and the wait below resumes instead
  // of hanging.
  done.reset();
  co_await answered;
  // The service went away before answering.
  if (reply->isEmpty()) {
    // An envelope has at least its leading byte, so empty means answer never ran. After the wait
    // only locals are used, because the service may be gone.
    throw WindowChannelError(WindowChannelError::kNoHandler,
                             QStringLiteral("El servicio de ventanas se cerró antes de responder."));
  }
  const MethodEnvelope envelope = codec.decodeEnvelope(*reply);
  if (!envelope.isSuccess) throw WindowChannelError(envelope.errorCode, envelope.errorMessage);
  co_return envelope.value;
}

}  // namespace tallora
