#pragma once

#include <QtGlobal>

#include <memory>

namespace tallora {

namespace detail {
class ProviderCore;
struct Entry;
}  // namespace detail

// A watch or listen on one provider. While it lives the provider stays alive
// and its callback (if any) runs; destroying or cancelling it lets go. Safe to
// keep past the container: it then does nothing.
class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<detail::ProviderCore> core, std::weak_ptr<detail::Entry> entry, quint64 id)
      : core_(std::move(core)), entry_(std::move(entry)), id_(id) {}
  Subscription(Subscription&& other) noexcept;
  Subscription& operator=(Subscription&& other) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { cancel(); }

  void cancel();
  bool isActive() const;

 protected:
  std::weak_ptr<detail::ProviderCore> core_;
  std::weak_ptr<detail::Entry> entry_;
  quint64 id_ = 0;
};

// A subscription that can also read the provider's current value (rebuilding
// it when it was invalidated). Adds no state, so it may be stored as a plain
// `Subscription`.
template <class T>
class ProviderSubscription : public Subscription {
 public:
  using Subscription::Subscription;

  T read() const;
};

}  // namespace tallora
