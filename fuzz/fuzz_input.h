#pragma once

// Helpers shared by the fuzz targets.

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace tallora::fuzz {

inline QByteArrayView bytesOf(const uint8_t* data, size_t size) {
  return QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The input read as the app reads a reply body: a JSON object, or none.
inline std::optional<QJsonObject> jsonObjectOf(const uint8_t* data, size_t size) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(bytesOf(data, size).toByteArray(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  return document.object();
}

// A broken invariant: libFuzzer keeps the input that led here.
inline void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace tallora::fuzz
