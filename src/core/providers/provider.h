#pragma once

#include "core/providers/provider_core.h"

#include <QString>

#include <functional>
#include <memory>

namespace tallora {

// A typed recipe for one value that a ProviderContainer creates on first use
// and keeps until it is invalidated or disposed. Usually defined once as a
// constant; copies name the same provider.
//
//   inline const Provider<std::shared_ptr<CounterNotifier>> counterProvider{
//       QStringLiteral("counterProvider"),
//       [](Ref& ref) { return std::make_shared<CounterNotifier>(ref.read(stepProvider)); }};
template <class T>
class Provider {
 public:
  using ValueType = T;
  using Create = std::function<T(Ref&)>;

  Provider(QString name, Create create, ProviderOptions options = {}) {
    auto meta = std::make_shared<detail::ProviderMeta>();
    meta->name = std::move(name);
    meta->options = options;
    meta->build = [create = std::move(create)](Ref& ref) -> std::shared_ptr<detail::ValueBox> {
      return std::make_shared<detail::TypedValue<T>>(create(ref));
    };
    key_.origin = meta.get();
    meta_ = std::move(meta);
  }

  const QString& name() const { return meta_->name; }
  const ProviderOptions& options() const { return meta_->options; }

  const detail::ProviderKey& key() const { return key_; }
  const detail::ProviderMeta& meta() const { return *meta_; }

 private:
  template <class, class>
  friend class ProviderFamily;

  Provider(detail::ProviderKey key, std::shared_ptr<const detail::ProviderMeta> meta)
      : key_(std::move(key)), meta_(std::move(meta)) {}

  detail::ProviderKey key_;
  std::shared_ptr<const detail::ProviderMeta> meta_;
};

}  // namespace tallora
