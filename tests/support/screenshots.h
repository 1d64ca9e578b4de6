#pragma once

#include <QAbstractAnimation>
#include <QDir>
#include <QImage>
#include <QString>
#include <QTest>
#include <QWidget>

#include <algorithm>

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

// Whether an animation of `widget`'s tree that ends is still running (one
// that loops for ever, a spinner, is never waited for).
inline bool animating(QWidget* widget) {
  const QList<QAbstractAnimation*> animations = widget->findChildren<QAbstractAnimation*>();
  return std::any_of(animations.begin(), animations.end(), [](const QAbstractAnimation* animation) {
    return animation->state() == QAbstractAnimation::Running && animation->totalDuration() >= 0;
  });
}

// The picture of `widget` once it shows the end of its animations. Those of
// its own tree end on their clock however busy the machine is, so they are
// waited for first; then two pictures taken `gapMs` apart (longer than any
// animation on it) are the same, or `limitMs` passes. On a loaded machine two
// pictures alone can match while an animation is still between its steps.
inline QImage settledPicture(QWidget* widget, int gapMs = 250, int limitMs = 3000) {
  (void)QTest::qWaitFor([widget] { return !animating(widget); }, 30000);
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
