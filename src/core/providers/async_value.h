#pragma once

#include "core/errors/app_errors.h"

#include <QString>

#include <exception>
#include <optional>
#include <utility>

namespace tallora {

// The state of a value that arrives asynchronously: loading, data or error.
// A reload keeps the last data next to the loading flag or the new error, so a
// view can keep showing it.
template <class T>
class AsyncValue {
 public:
  static AsyncValue loading() { return AsyncValue(true, std::nullopt, nullptr); }
  static AsyncValue data(T value) { return AsyncValue(false, std::move(value), nullptr); }
  static AsyncValue error(std::exception_ptr error) { return AsyncValue(false, std::nullopt, std::move(error)); }

  AsyncValue asLoading() const { return AsyncValue(true, value_, nullptr); }
  AsyncValue withError(std::exception_ptr error) const { return AsyncValue(false, value_, std::move(error)); }

  bool isLoading() const { return loading_; }
  bool hasValue() const { return value_.has_value(); }
  bool hasError() const { return error_ != nullptr; }
  const std::optional<T>& value() const { return value_; }
  std::exception_ptr error() const { return error_; }
  // The failure's text form, empty without one.
  QString errorText() const { return error_ ? describeError(error_) : QString(); }

 private:
  AsyncValue(bool loading, std::optional<T> value, std::exception_ptr error)
      : loading_(loading), value_(std::move(value)), error_(std::move(error)) {}

  bool loading_;
  std::optional<T> value_;
  std::exception_ptr error_;
};

}  // namespace tallora
