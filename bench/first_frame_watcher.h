#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

struct xcb_connection_t;
class QSocketNotifier;

namespace tallora::bench {

// What the watcher saw of one started program, in milliseconds from its start.
struct FirstFrames {
  std::optional<double> drawnMs;    // first drawing into one of its windows
  std::optional<double> contentMs;  // first time one of its windows showed content
};

// Times a started program's first frames from outside it, through the X
// DAMAGE extension, so the figure does not rest on the program's own report
// of its first paint. It watches the root window for new top-level windows
// (there is no window manager on the benchmark's Xvfb, so they are children
// of root) and follows those whose _NET_WM_PID is the program's. Each damage
// event counts as a drawn frame; the window's pixels are then read back to
// tell whether it shows content (showsContent, frame_content.h).
//
// Times are taken when the event reaches this process, whose event loop is
// otherwise idle while a program starts. A frame drawn while the previous one
// is being read back (1 to 3 ms) is credited with that one's time.
class FirstFrameWatcher {
 public:
  // Connects to $DISPLAY; without a display or the extension the watcher is unavailable.
  FirstFrameWatcher();
  ~FirstFrameWatcher();
  FirstFrameWatcher(const FirstFrameWatcher&) = delete;
  FirstFrameWatcher& operator=(const FirstFrameWatcher&) = delete;

  bool available() const { return unavailable_.isEmpty(); }
  // Why the watcher cannot run, in a few words; empty when it can.
  const QString& unavailableReason() const { return unavailable_; }

  // The first frame with content of each program is written there once, as <name>.png, for a look at what
  // counted (empty: nothing saved). Saving takes time: the first start of each program, which no figure
  // counts, is the one saved.
  void saveFramesTo(const QString& directory) { saveDirectory_ = directory; }

  // Follows the windows of process `pid`, started `origin.start()` ago, until finish();
  // `onContent` runs once, at its first frame with content.
  void follow(std::int64_t pid, const QElapsedTimer& origin, const QString& name, std::function<void()> onContent);
  // Stops following and returns what was seen.
  FirstFrames finish();

 private:
  struct Window {
    bool ours = false;
    bool mapped = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::uint32_t damage = 0;  // 0 until ours
  };

  void readEvents();
  void handleEvent(const void* event);
  void checkOwner(std::uint32_t window);
  void startDamage(std::uint32_t window, Window& state);
  void onDamage(std::uint32_t window, double atMs);

  // A window's pixels on the screen, 32 bits each, in shared memory or in the reply that holds them.
  struct Image {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::unique_ptr<void, decltype(&std::free)> reply{nullptr, &std::free};  // the socket's reply, if not shared
  };
  std::optional<Image> readImage(std::uint32_t window, const Window& state);
  void attachSharedMemory(std::size_t bytes);
  void stopDamage();
  double elapsedMs() const;

  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
  int screenWidth_ = 0;
  int screenHeight_ = 0;
  std::uint32_t pidAtom_ = 0;
  std::uint8_t damageEventBase_ = 0;
  std::unique_ptr<QSocketNotifier> notifier_;
  struct SharedMemory {
    std::uint32_t segment = 0;  // 0: none, images come through the socket
    void* address = nullptr;
    std::size_t size = 0;
  } sharedMemory_;
  QString unavailable_;
  QString saveDirectory_;
  QSet<QString> saved_;

  // The program followed now (pid 0: none).
  std::int64_t pid_ = 0;
  QElapsedTimer origin_;
  QString name_;
  std::function<void()> onContent_;
  QHash<std::uint32_t, Window> windows_;
  FirstFrames seen_;
};

}  // namespace tallora::bench
