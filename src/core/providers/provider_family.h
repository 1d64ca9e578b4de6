#pragma once

#include "core/providers/provider.h"

#include <QString>

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>

namespace tallora {

// Providers keyed by an argument: each distinct argument (by == and qHash) is
// its own provider with its own value. Options apply to every member.
//
//   inline const ProviderFamily<std::shared_ptr<PointsNotifier>, QString> pointsProvider{
//       QStringLiteral("pointsProvider"),
//       [](Ref& ref, const QString& id) { return std::make_shared<PointsNotifier>(id); }};
//   container.read(pointsProvider(QStringLiteral("est-1")));
template <class T, class Arg>
class ProviderFamily {
 public:
  using Create = std::function<T(Ref&, const Arg&)>;

  ProviderFamily(QString name, Create create, ProviderOptions options = {})
      : definition_(std::make_shared<Definition>(Definition{std::move(name), options, std::move(create)})) {}

  Provider<T> operator()(const Arg& arg) const {
    auto meta = std::make_shared<detail::ProviderMeta>();
    meta->name = definition_->name + QStringLiteral("(") + describe(arg) + QStringLiteral(")");
    meta->options = definition_->options;
    meta->build = [definition = definition_, arg](Ref& ref) -> std::shared_ptr<detail::ValueBox> {
      return std::make_shared<detail::TypedValue<T>>(definition->create(ref, arg));
    };
    return Provider<T>(detail::ProviderKey{definition_.get(), std::make_shared<detail::TypedArg<Arg>>(arg)},
                       std::move(meta));
  }

  const QString& name() const { return definition_->name; }
  const void* origin() const { return definition_.get(); }

 private:
  struct Definition {
    QString name;
    ProviderOptions options;
    Create create;
  };

  static QString describe(const Arg& arg) {
    if constexpr (std::is_arithmetic_v<Arg>) {
      return QString::number(arg);
    } else if constexpr (std::is_enum_v<Arg>) {
      return QString::number(static_cast<std::underlying_type_t<Arg>>(arg));
    } else if constexpr (std::convertible_to<const Arg&, QString>) {
      return QString(arg);
    } else {
      return QStringLiteral("…");
    }
  }

  std::shared_ptr<const Definition> definition_;
};

}  // namespace tallora
