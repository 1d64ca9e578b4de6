#pragma once

#include <QDir>
#include <QImage>
#include <QString>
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

}  // namespace tallora::testing
