/*
 * Compares utterances with fixed Spanish phrases, ignoring accents on both sides. The lists come
 * in two kinds: whole phrases for isOneOf, and prefixes for after, which end in a space so that
 * they stop at a word. In a prefix list the order counts, because after takes the first entry that
 * fits. Each list is built on its first use and returned by reference, which stays valid for the
 * rest of the run.
 */
#include "features/pos/application/voice/invoice_voice_phrases.h"

#include "features/pos/application/voice/utils/invoice_voice_text_normalizer.h"

#include <algorithm>

namespace tallora {

using namespace Qt::StringLiterals;

// The whole text has to equal a phrase: "confirmar" is a confirmation, while "confirmar factura"
// is found only among the checkouts.
bool InvoiceVoicePhrases::isOneOf(const QString& text, const QStringList& phrases) {
  const QString plain = InvoiceVoiceTextNormalizer::withoutAccents(text);
  return std::ranges::any_of(
      phrases, [&plain](const QString& phrase) { return InvoiceVoiceTextNormalizer::withoutAccents(phrase) == plain; });
}

// Returns the words behind the prefix with their accents kept: "el café" with "el " gives "café".
// None means that no prefix fits; an empty string means that one fits with nothing behind it, so
// callers may have to test for both.
std::optional<QString> InvoiceVoicePhrases::after(const QString& text, const QStringList& prefixes) {
  // Taking accents off keeps every letter where it was, so the prefix's
  // length cuts the text as written.
  const QString plain = InvoiceVoiceTextNormalizer::withoutAccents(text);
  for (const QString& prefix : prefixes) {
    if (plain.startsWith(InvoiceVoiceTextNormalizer::withoutAccents(prefix))) return text.mid(prefix.size()).trimmed();
  }
  return std::nullopt;
}

// The step grammar tests these first in each step, so none of them can serve as the name of a
// customer or product there.
const QStringList& InvoiceVoicePhrases::cancel() {
  static const QStringList phrases{u"cancelar"_s, u"cancela"_s, u"cancelalo"_s, u"cancélalo"_s,
                                   u"salir"_s,    u"cerrar"_s,  u"terminar"_s,  u"olvidalo"_s,
                                   u"olvídalo"_s, u"dejarlo"_s, u"dejalo"_s,    u"déjalo"_s};
  return phrases;
}

// Shares no phrase with confirm(), so it does not matter which of the two is tested first. Keep it
// so when adding phrases.
const QStringList& InvoiceVoicePhrases::reject() {
  static const QStringList phrases{u"no"_s,           u"negativo"_s,    u"todavia no"_s, u"todavía no"_s,
                                   u"aun no"_s,       u"aún no"_s,      u"no gracias"_s, u"no confirmar"_s,
                                   u"no confirmes"_s, u"no facturar"_s, u"no factures"_s};
  return phrases;
}

const QStringList& InvoiceVoicePhrases::confirm() {
  static const QStringList phrases{u"si"_s,        u"sí"_s,         u"correcto"_s,  u"correcta"_s,  u"confirmo"_s,
                                   u"confirmar"_s, u"de acuerdo"_s, u"esta bien"_s, u"está bien"_s, u"ok"_s,
                                   u"okay"_s,      u"dale"_s,       u"adelante"_s,  u"continua"_s,  u"continúa"_s};
  return phrases;
}

// "factura" is a checkout only on its own; with "para" and a name behind it, it is a customer
// prefix.
const QStringList& InvoiceVoicePhrases::checkout() {
  static const QStringList phrases{u"facturar"_s,          u"factura"_s,          u"emitir"_s,
                                   u"emitir factura"_s,    u"emite la factura"_s, u"emitir la factura"_s,
                                   u"genera la factura"_s, u"generar factura"_s,  u"generar la factura"_s,
                                   u"crear factura"_s,     u"crea la factura"_s,  u"confirmar factura"_s,
                                   u"procesar factura"_s,  u"finalizar factura"_s};
  return phrases;
}

const QStringList& InvoiceVoicePhrases::removeLast() {
  static const QStringList phrases{u"quita el último producto"_s, u"elimina el último producto"_s,
                                   u"quita el ultimo producto"_s, u"elimina el ultimo producto"_s};
  return phrases;
}

// Longer forms stand before the shorter ones they begin with. Were "cliente " ahead of "cliente es
// ", "cliente es ana" would leave "es ana" as the name.
const QStringList& InvoiceVoicePhrases::customerPrefixes() {
  static const QStringList phrases{
      u"factura para "_s,          u"facturar a "_s,         u"cliente es "_s,       u"cliente "_s,
      u"el cliente es "_s,         u"para el cliente "_s,    u"a nombre de "_s,      u"a nombre del cliente "_s,
      u"cambia el cliente a "_s,   u"cambiar cliente a "_s,  u"cambia cliente a "_s, u"selecciona a "_s,
      u"selecciona el cliente "_s, u"seleccionar cliente "_s,
      // The grammar's other ways to name the customer; the longer forms first.
      u"selecciona "_s,            u"factúrale a "_s,        u"factúrale "_s,        u"es para "_s,
      u"pon de cliente a "_s,      u"búscame a "_s,          u"búscame "_s,          u"busca a "_s,
      u"busca "_s,                 u"ponle a "_s,            u"pon a "_s};
  return phrases;
}

// These take the product off the sale whatever its count, unlike the decrement verbs: "borra pan"
// removes it, "quita pan" lowers it by one.
const QStringList& InvoiceVoicePhrases::removePrefixes() {
  static const QStringList phrases{u"elimina "_s, u"eliminar "_s, u"borra "_s, u"borrar "_s,
                                   u"remueve "_s, u"remover "_s,  u"saca "_s,  u"sacar "_s};
  return phrases;
}

const QStringList& InvoiceVoicePhrases::decrementPrefixes() {
  static const QStringList phrases{u"quita "_s,  u"quitar "_s,  u"resta "_s,     u"restar "_s,
                                   u"reduce "_s, u"reducir "_s, u"disminuye "_s, u"disminuir "_s};
  return phrases;
}

// "pon el precio de " also starts with the add prefix "pon ", so this list has to be tried before
// addPrefixes(). The "del" forms are separate entries because "de " does not match them.
const QStringList& InvoiceVoicePhrases::unitPricePrefixes() {
  static const QStringList phrases{
      u"cambia el precio de "_s,    u"cambiar el precio de "_s,    u"cambia precio de "_s,
      u"cambiar precio de "_s,      u"pon el precio de "_s,        u"poner el precio de "_s,
      u"establece el precio de "_s, u"establecer el precio de "_s, u"modifica el precio de "_s,
      u"modificar el precio de "_s, u"actualiza el precio de "_s,  u"actualizar el precio de "_s,
      u"cambia el precio del "_s,   u"cambia precio del "_s,       u"pon el precio del "_s};
  return phrases;
}

// What follows must still hold a product, then "a" or "en" and a count, as in "establece pan en
// 4".
const QStringList& InvoiceVoicePhrases::quantityPrefixes() {
  static const QStringList phrases{u"cambia la cantidad de "_s,
                                   u"cambiar la cantidad de "_s,
                                   u"establece "_s,
                                   u"establecer "_s,
                                   u"deja "_s,
                                   u"dejar "_s};
  return phrases;
}

const QStringList& InvoiceVoicePhrases::incrementPrefixes() {
  static const QStringList phrases{u"incrementa "_s, u"incrementar "_s, u"aumenta "_s,
                                   u"aumentar "_s,   u"suma "_s,        u"sumar "_s};
  return phrases;
}

// "pon " is also the start of a customer prefix and of price prefixes, so these are tried after
// both.
const QStringList& InvoiceVoicePhrases::addPrefixes() {
  static const QStringList phrases{u"agrega "_s, u"agregar "_s, u"añade "_s, u"añadir "_s,  u"pon "_s,
                                   u"ponme "_s,  u"quiero "_s,  u"dame "_s,  u"incluye "_s, u"incluir "_s};
  return phrases;
}

// The forms with "producto" come before the bare articles: with "el " first, "el producto pan"
// would leave "producto pan". after() removes one entry per call, not a run of them.
const QStringList& InvoiceVoicePhrases::articlePrefixes() {
  static const QStringList phrases{u"el producto "_s,
                                   u"la producto "_s,
                                   u"los productos "_s,
                                   u"las productos "_s,
                                   u"producto "_s,
                                   u"productos "_s,
                                   u"el "_s,
                                   u"la "_s,
                                   u"los "_s,
                                   u"las "_s,
                                   u"unos "_s,
                                   u"unas "_s,
                                   u"una "_s,
                                   u"un "_s};
  return phrases;
}

}  // namespace tallora
