#pragma once

#include <QStringList>

namespace tallora {

// The phrases of the step grammar, lower case as its normal form is, each
// list in the order it is tried. Sets are compared with the whole utterance;
// prefixes end in a space, so they take whole words followed by more.
struct InvoiceVoicePhrases {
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
