#pragma once

#include <QFont>
#include <QString>

namespace tallora {

// Text that may hold an emoji (the dashboard's "Hola, Ana 👋") names the
// platform's colour emoji family right after its own. Otherwise Qt asks
// fontconfig about each fallback family in turn until one has the character
// (about two hundred on a desktop with the Noto fonts), once per font size,
// and keeps every answer: a megabyte of heap and a slow first paint.
QFont withEmojiFallback(QFont font);

// The colour emoji family installed here, or empty when there is none.
const QString& emojiFamily();

}  // namespace tallora
