#pragma once

#include <QString>

#include <ostream>

// Readable gtest output for compared texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
