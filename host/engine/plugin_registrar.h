#pragma once

#include <QString>

class QWidget;

namespace tallora::host {

class BinaryMessenger;

// What a platform plugin gets from the engine when it registers: its key, the
// engine's messenger for its channels and the view the app draws into.
class PluginRegistrar {
 public:
  PluginRegistrar(QString key, BinaryMessenger& messenger, QWidget* view)
      : key_(std::move(key)), messenger_(messenger), view_(view) {}

  const QString& key() const { return key_; }
  BinaryMessenger& messenger() const { return messenger_; }
  QWidget* view() const { return view_; }

 private:
  QString key_;
  BinaryMessenger& messenger_;
  QWidget* view_;
};

}  // namespace tallora::host
