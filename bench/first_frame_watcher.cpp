#include "first_frame_watcher.h"

#include "frame_content.h"

#include <QDir>
#include <QImage>
#include <QSocketNotifier>

#include <sys/shm.h>
#include <xcb/damage.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tallora::bench {

namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> own(Reply* reply) {
  return ReplyPtr<Reply>(reply, &std::free);
}

}  // namespace

FirstFrameWatcher::FirstFrameWatcher() {
  int screenNumber = 0;
  connection_ = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection_)) {
    unavailable_ = QStringLiteral("no X display");
    return;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) {
    unavailable_ = QStringLiteral("the X display has no screen %1").arg(screenNumber);
    return;
  }
  root_ = screens.data->root;
  screenWidth_ = screens.data->width_in_pixels;
  screenHeight_ = screens.data->height_in_pixels;

  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
  if (!damage || !damage->present) {
    unavailable_ = QStringLiteral("the X server has no DAMAGE extension");
    return;
  }
  damageEventBase_ = damage->first_event;
  // The extension answers nothing else until the client has said which version it speaks.
  const auto version = own(xcb_damage_query_version_reply(
      connection_, xcb_damage_query_version(connection_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
  if (!version) {
    unavailable_ = QStringLiteral("the X server's DAMAGE extension did not answer");
    return;
  }

  static constexpr char kPidAtom[] = "_NET_WM_PID";
  const auto atom = own(xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, std::strlen(kPidAtom), kPidAtom), nullptr));
  if (!atom) {
    unavailable_ = QStringLiteral("the X server did not name _NET_WM_PID");
    return;
  }
  pidAtom_ = atom->atom;

  // Windows are read back through shared memory where the server offers it: a 1280×800 window is 4 MB, which
  // through the socket costs the X server, and so the program being timed, several milliseconds a read.
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection_, &xcb_shm_id);
  if (shm && shm->present) attachSharedMemory(std::size_t(screenWidth_) * std::size_t(screenHeight_) * 4);

  // Top-level windows are children of root: their creation, mapping, size and end are told here.
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection_);
  notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readEvents(); });
}

FirstFrameWatcher::~FirstFrameWatcher() {
  notifier_.reset();
  if (sharedMemory_.segment != 0) {
    xcb_shm_detach(connection_, sharedMemory_.segment);
    xcb_flush(connection_);
    shmdt(sharedMemory_.address);
  }
  if (connection_) xcb_disconnect(connection_);
}

void FirstFrameWatcher::follow(std::int64_t pid, const QElapsedTimer& origin, const QString& name,
                               std::function<void()> onContent) {
  finish();
  pid_ = pid;
  origin_ = origin;
  name_ = name;
  onContent_ = std::move(onContent);
}

FirstFrames FirstFrameWatcher::finish() {
  stopDamage();
  windows_.clear();
  pid_ = 0;
  onContent_ = nullptr;
  return std::exchange(seen_, FirstFrames{});
}

double FirstFrameWatcher::elapsedMs() const { return static_cast<double>(origin_.nsecsElapsed()) / 1e6; }

void FirstFrameWatcher::readEvents() {
  // Each pass also empties what xcb queued while waiting for a reply, which the socket no longer signals.
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
    handleEvent(event);
    std::free(event);
  }
  if (xcb_connection_has_error(connection_)) {
    notifier_->setEnabled(false);
    unavailable_ = QStringLiteral("the X connection was lost");
  }
}

void FirstFrameWatcher::handleEvent(const void* generic) {
  const auto* event = static_cast<const xcb_generic_event_t*>(generic);
  const std::uint8_t type = event->response_type & 0x7f;
  // Errors (type 0) come from windows that went while a request about them was on its way: nothing to do.
  if (pid_ == 0 || type == 0) return;

  if (type == damageEventBase_ + XCB_DAMAGE_NOTIFY) {
    onDamage(static_cast<const xcb_damage_notify_event_t*>(generic)->drawable, elapsedMs());
    return;
  }
  switch (type) {
    case XCB_CREATE_NOTIFY: {
      const auto* created = static_cast<const xcb_create_notify_event_t*>(generic);
      if (created->parent != root_) return;
      Window& window = windows_[created->window];
      window.x = created->x;
      window.y = created->y;
      window.width = created->width;
      window.height = created->height;
      // _NET_WM_PID may be set after the window is made: selected first, a later setting cannot be missed.
      const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
      xcb_change_window_attributes(connection_, created->window, XCB_CW_EVENT_MASK, &mask);
      checkOwner(created->window);
      return;
    }
    case XCB_PROPERTY_NOTIFY: {
      const auto* property = static_cast<const xcb_property_notify_event_t*>(generic);
      if (property->atom == pidAtom_) checkOwner(property->window);
      return;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto* configured = static_cast<const xcb_configure_notify_event_t*>(generic);
      if (const auto window = windows_.find(configured->window); window != windows_.end()) {
        window->x = configured->x;
        window->y = configured->y;
        window->width = configured->width;
        window->height = configured->height;
      }
      return;
    }
    case XCB_MAP_NOTIFY:
      if (const auto window = windows_.find(static_cast<const xcb_map_notify_event_t*>(generic)->window);
          window != windows_.end()) {
        window->mapped = true;
      }
      return;
    case XCB_UNMAP_NOTIFY:
      if (const auto window = windows_.find(static_cast<const xcb_unmap_notify_event_t*>(generic)->window);
          window != windows_.end()) {
        window->mapped = false;
      }
      return;
    case XCB_DESTROY_NOTIFY:
      // Its damage object goes with it.
      windows_.remove(static_cast<const xcb_destroy_notify_event_t*>(generic)->window);
      return;
    default:
      return;
  }
}

void FirstFrameWatcher::checkOwner(std::uint32_t window) {
  const auto state = windows_.find(window);
  if (state == windows_.end() || state->ours) return;
  const auto reply = own(xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr));
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4) return;
  const std::uint32_t pid = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  if (pid != pid_) return;
  state->ours = true;
  if (!seen_.contentMs) startDamage(window, *state);
}

void FirstFrameWatcher::startDamage(std::uint32_t window, Window& state) {
  // Made as soon as the window is known to be the program's, which is before it is mapped: Qt names the pid
  // as it creates the window. A window found to be the program's only after it was drawn would go unseen
  // until it next changed.
  state.damage = xcb_generate_id(connection_);
  // One event each time the damage goes from empty to not; subtracting it in onDamage asks for the next.
  xcb_damage_create(connection_, state.damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
  xcb_flush(connection_);
}

void FirstFrameWatcher::onDamage(std::uint32_t window, double atMs) {
  const auto state = windows_.find(window);
  if (state == windows_.end() || state->damage == 0 || seen_.contentMs) return;
  xcb_damage_subtract(connection_, state->damage, XCB_NONE, XCB_NONE);
  if (!seen_.drawnMs) seen_.drawnMs = atMs;
  if (!state->mapped) return;

  // Read after the subtraction: whatever is drawn after this image raises another event.
  const std::optional<Image> image = readImage(window, *state);
  if (!image) return;
  const bool content = showsContent(image->pixels, std::size_t(image->width) * std::size_t(image->height));
  if (!content) return;

  seen_.contentMs = atMs;
  if (!saveDirectory_.isEmpty() && !saved_.contains(name_)) {
    saved_.insert(name_);
    const QImage frame(reinterpret_cast<const uchar*>(image->pixels), image->width, image->height, image->width * 4,
                       QImage::Format_RGB32);
    const QString path = QDir(saveDirectory_).filePath(name_ + QStringLiteral(".png"));
    if (!QDir().mkpath(saveDirectory_) || !frame.save(path)) {
      std::fprintf(stderr, "bench_startup: could not save %s\n", qPrintable(path));
    }
  }
  stopDamage();
  if (onContent_) onContent_();
}

std::optional<FirstFrameWatcher::Image> FirstFrameWatcher::readImage(std::uint32_t window, const Window& state) {
  // Only the part on the screen can be read: without a backing store X has no pixels for the rest.
  const int left = std::max(0, -state.x);
  const int top = std::max(0, -state.y);
  const int right = std::min(state.width, screenWidth_ - state.x);
  const int bottom = std::min(state.height, screenHeight_ - state.y);
  if (right <= left || bottom <= top) return std::nullopt;
  Image image;
  image.width = right - left;
  image.height = bottom - top;
  // Depth 24 and 32 come as 32 bits a pixel; others are not what Xvfb -screen WxHx24 gives.
  const std::size_t bytes = std::size_t(image.width) * std::size_t(image.height) * 4;

  // A window resized or unmapped on the way fails the request: its next damage reads it again.
  xcb_generic_error_t* error = nullptr;
  if (sharedMemory_.segment != 0 && bytes <= sharedMemory_.size) {
    const auto reply = own(xcb_shm_get_image_reply(
        connection_,
        xcb_shm_get_image(connection_, window, std::int16_t(left), std::int16_t(top), std::uint16_t(image.width),
                          std::uint16_t(image.height), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, sharedMemory_.segment, 0),
        &error));
    std::free(error);
    if (!reply || reply->size != bytes) return std::nullopt;
    image.pixels = static_cast<const std::uint32_t*>(sharedMemory_.address);
    return image;
  }
  auto* reply = xcb_get_image_reply(
      connection_,
      xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, std::int16_t(left), std::int16_t(top),
                    std::uint16_t(image.width), std::uint16_t(image.height), ~0u),
      &error);
  std::free(error);
  image.reply.reset(reply);
  if (!reply || std::size_t(xcb_get_image_data_length(reply)) != bytes) return std::nullopt;
  image.pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
  return image;
}

void FirstFrameWatcher::attachSharedMemory(std::size_t bytes) {
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return;
  void* address = shmat(id, nullptr, SHM_RDONLY);
  const xcb_shm_seg_t segment = xcb_generate_id(connection_);
  xcb_generic_error_t* error =
      address == reinterpret_cast<void*>(-1)
          ? nullptr
          : xcb_request_check(connection_, xcb_shm_attach_checked(connection_, segment, std::uint32_t(id), 0));
  // Both sides hold it now (or never will): it goes once the last lets go, even if this process is killed.
  shmctl(id, IPC_RMID, nullptr);
  if (address == reinterpret_cast<void*>(-1)) return;
  if (error) {
    std::free(error);
    shmdt(address);
    return;
  }
  sharedMemory_ = {segment, address, bytes};
}

void FirstFrameWatcher::stopDamage() {
  if (!connection_ || !available()) return;
  for (Window& window : windows_) {
    if (window.damage == 0) continue;
    xcb_damage_destroy(connection_, window.damage);
    window.damage = 0;
  }
  xcb_flush(connection_);
}

}  // namespace tallora::bench
