/*
 * Turns the end of an awaited task into one line of text, so that a test can compare success and
 * failure alike as strings; an exception of a type `outcomeOf` does not catch passes on to the
 * caller.
 */
#pragma once

#include "core/errors/app_errors.h"
#include "core/network/api_exception.h"
#include "core/network/http/http_transport_error.h"
#include "features/taxpayer/domain/entities/taxpayer.h"
#include "support/await_task.h"

#include <QCoroTask>

namespace tallora::testing {

// A missing status code reads "null", so the line keeps its three parts.
inline QString describeApi(const ApiException& e) {
  return e.code() + QStringLiteral(" | ") + e.message() + QStringLiteral(" | ") +
         (e.statusCode() ? QString::number(*e.statusCode()) : QStringLiteral("null"));
}

// These overloads must stay above `outcomeOf`: a new one for a `QString` or `std::optional`
// result, declared below it, would not be found.
inline QString shown(const QString& value) { return value; }
inline QString shown(const Taxpayer& value) { return value.ruc; }
inline QString shown(const std::optional<QByteArray>& value) {
  return value ? QString::fromUtf8(*value) : QStringLiteral("none");
}

// How a call ended, as one line: "ok <value>" or the failure's kind and text.
template <class T>
QString outcomeOf(QCoro::Task<T> task) {
  try {
    // A void task has no value to hand to `shown`, so that branch must not be compiled for it.
    if constexpr (std::is_void_v<T>) {
      awaitTask(std::move(task));
      return QStringLiteral("ok");
    } else {
      return QStringLiteral("ok ") + shown(awaitTask(std::move(task)));
    }
  } catch (const ApiException& e) {
    return QStringLiteral("ApiException ") + describeApi(e);
  } catch (const HttpTransportError& e) {
    // An API error carried inside takes precedence; the transport kind is named only without one.
    return QStringLiteral("HttpTransportError ") +
           (e.apiException() ? describeApi(*e.apiException()) : HttpTransportError::kindName(e.kind()));
  } catch (const StateError& e) {
    return QStringLiteral("StateError ") + e.message();
  } catch (const ArgumentError& e) {
    return QStringLiteral("ArgumentError ") + e.message();
  } catch (const FormatException&) {
    return QStringLiteral("FormatException");
  }
}

}  // namespace tallora::testing
