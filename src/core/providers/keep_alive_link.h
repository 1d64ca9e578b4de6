#pragma once

#include <QtGlobal>

#include <memory>

namespace tallora {

namespace detail {
class ProviderCore;
struct Entry;
}  // namespace detail

// Keeps an auto-dispose provider alive after its last watcher went, until
// `close` is called or the provider is invalidated. Dropping the link without
// closing it keeps the provider for the container's life. Copies share one link.
class KeepAliveLink {
 public:
  KeepAliveLink(std::weak_ptr<detail::ProviderCore> core, std::weak_ptr<detail::Entry> entry, quint64 generation)
      : core_(std::move(core)), entry_(std::move(entry)), generation_(generation),
        open_(std::make_shared<bool>(true)) {}

  void close();

 private:
  std::weak_ptr<detail::ProviderCore> core_;
  std::weak_ptr<detail::Entry> entry_;
  quint64 generation_;
  std::shared_ptr<bool> open_;
};

}  // namespace tallora
