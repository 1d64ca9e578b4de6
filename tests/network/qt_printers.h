/*
 * Lets GoogleTest print Qt strings as text, found by argument lookup in QString's own global
 * namespace.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
// Items go unquoted: "a" and "b" print as [a, b], an empty list as [].
inline void PrintTo(const QStringList& texts, std::ostream* out) {
  *out << '[' << texts.join(QStringLiteral(", ")).toStdString() << ']';
}
