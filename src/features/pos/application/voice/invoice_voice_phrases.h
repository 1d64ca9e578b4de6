#pragma once

#include <QStringList>

#include <optional>

namespace tallora {

// The phrases of the step grammar, lower case as its normal form is, each
// list in the order it is tried. Sets are compared with the whole utterance;
// prefixes end in a space, so they take whole words followed by more.
// Words reach the grammar with their accents (typed, or from a recogniser)
// or without them (push-to-talk's speech form): a phrase is compared with
// both sides' accents taken off, so "anadir" says "añadir".
struct InvoiceVoicePhrases {
  // Whether `text` is one of `phrases`.
  static bool isOneOf(const QString& text, const QStringList& phrases);
  // The words after the first of `prefixes` that `text` starts with,
  // trimmed and as written in `text`; none when it starts with none.
  static std::optional<QString> after(const QString& text, const QStringList& prefixes);

  static const QStringList& cancel();
  static const QStringList& reject();
  static const QStringList& confirm();
  static const QStringList& checkout();
  // Each removes the sale's last line.
  static const QStringList& removeLast();
  static const QStringList& customerPrefixes();
  static const QStringList& removePrefixes();
  static const QStringList& decrementPrefixes();
  static const QStringList& unitPricePrefixes();
  static const QStringList& quantityPrefixes();
  static const QStringList& incrementPrefixes();
  static const QStringList& addPrefixes();
  // "el producto ", "la ", …: at most one is dropped in front of a product.
  static const QStringList& articlePrefixes();
};

}  // namespace tallora
