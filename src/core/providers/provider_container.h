#pragma once

#include <QObject>

namespace tallora {

// Owns every provider's value for one engine.
class ProviderContainer : public QObject {
  Q_OBJECT

 public:
  explicit ProviderContainer(QObject* parent = nullptr) : QObject(parent) {}
};

}  // namespace tallora
