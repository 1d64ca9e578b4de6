#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace tallora::testing {

// Runs the scope with the machine's local time in `zone` (an IANA name), as a
// shop there would, and puts the previous zone back at its end. Local times
// are read through the C library, which reads TZ again after tzset().
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), previous_(qgetenv("TZ")) {
    qputenv("TZ", zone);
    tzset();
  }
  ~ScopedTimeZone() {
    if (had_) {
      qputenv("TZ", previous_);
    } else {
      qunsetenv("TZ");
    }
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  bool had_;
  QByteArray previous_;
};

}  // namespace tallora::testing
