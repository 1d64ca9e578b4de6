#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <QTest>
#include <QWidget>

namespace tallora::testing {

// Pictures of screens are for a person to look at, never for the suite: they
// are written only when TALLORA_SHOTS_DIR names a folder (made when missing).
inline QString shotsFolder() { return qEnvironmentVariable("TALLORA_SHOTS_DIR"); }

// Saves `image` as `<TALLORA_SHOTS_DIR>/<name>.png`.
inline void saveShot(const QImage& image, const QString& name) {
  const QString folder = shotsFolder();
  if (folder.isEmpty() || image.isNull()) return;
  QDir().mkpath(folder);
  image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

inline void saveShot(QWidget* widget, const QString& name) {
  if (shotsFolder().isEmpty()) return;
  saveShot(widget->grab().toImage(), name);
}

// The picture of `widget` once it shows the end of its animations: two
// pictures taken `gapMs` apart (longer than any animation on it) are the same,
// or after `limitMs` regardless. Two pictures taken back to back can both come
// before an animation's first step.
inline QImage settledPicture(QWidget* widget, int gapMs = 250, int limitMs = 3000) {
  QImage last = widget->grab().toImage();
  (void)QTest::qWaitFor(
      [&] {
        QTest::qWait(gapMs);
        QImage now = widget->grab().toImage();
        const bool settled = now == last;
        last = std::move(now);
        return settled;
      },
      limitMs);
  return last;
}

// Saves `widget` once it shows the end of its animations.
inline void saveSettledShot(QWidget* widget, const QString& name, int gapMs = 250) {
  if (shotsFolder().isEmpty()) return;
  saveShot(settledPicture(widget, gapMs), name);
}

}  // namespace tallora::testing
