/*
 * Holds the regular expressions that recognise spoken commands, counts and money, each as a
 * constant view of its source text. Callers rely on the numbered groups, so adding or moving a
 * group changes what they read. Most command patterns are anchored at both ends and match a whole
 * phrase; those for leading or trailing words are anchored at one end so that the words can be cut
 * off. all() hands the same constants to whoever compiles them.
 */
#pragma once

#include <QList>
#include <QStringView>

namespace tallora {

// Every regular expression the voice sale's normalisers and parser run, in
// ECMAScript syntax (EcmaPattern compiles them with that meaning), case
// sensitive. One home, so a test can run each against a JavaScript engine.
struct InvoiceVoicePatterns {
  // Text forms.
  static constexpr QStringView kDigitSeparatorDigit = u"(\\d)([.,])(?=\\d)";
  static constexpr QStringView kSeparators = u"[\\-\u2010\u2011\u2012\u2013\u2014\u2015_/\\\\]+";
  // Takes in the point and the comma, so it also matches inside "1.5"; a number's own separator
  // has to be told apart before this is applied.
  static constexpr QStringView kPunctuation = u"[.,;:!?\u00a1\u00bf\"\u201c\u201d'`()\\[\\]{}]+";
  static constexpr QStringView kWhiteSpace = u"\\s+";
  static constexpr QStringView kDigits = u"\\d";

  // The step grammar.
  static constexpr QStringView kYesCheckout =
      u"^(?:si|s\u00ed)\\s+(?:factura|facturar|emitir|confirmar|genera|generar)$";
  // Names no product. "cambia la cantidad de pan a 3" does not match and is left to the quantity
  // prefixes.
  static constexpr QStringView kChangeLastQuantity = u"^cambia la cantidad a (.+)$";
  static constexpr QStringView kIdentification = u"^\\d{5,20}$";
  // The lazy first group ends at the first "a" or "en" between spaces: "pan integral a 2" gives
  // "pan integral" and "2".
  static constexpr QStringView kProductAtAmount = u"^(.+?)\\s+(?:a|en)\\s+(.+)$";
  static constexpr QStringView kProductCosts = u"^(.+?)\\s+(?:cuesta|cuestan|vale|valen)\\s+(.+)$";
  static constexpr QStringView kEndsWithMas = u"\\s+mas$";
  static constexpr QStringView kEndsWithMasAccented = u"\\s+m\u00e1s$";
  // Has to accept the endings of both patterns above, as it removes what they found.
  static constexpr QStringView kTrailingMore = u"\\s+(?:mas|m\u00e1s)$";
  // A product must follow: "cinco" alone does not match. The space after the count also settles
  // "un" against "uno".
  static constexpr QStringView kLeadingQuantity =
      u"^(\\d+(?:[.,]\\d+)?|un|una|uno|dos|tres|cuatro|cinco|seis|siete|ocho|nueve|diez|once|doce|trece|catorce|quince|dieciseis|diecisiete|dieciocho|diecinueve|veinte)\\s+(.+)$";
  // A comma or "y" before a number, or "y" before an article ("y los panes").
  static constexpr QStringView kListSplit =
      u"\\s*,\\s*(?=(?:\\d+(?:[.,]\\d+)?|un|una|uno|dos|tres|cuatro|cinco|seis|siete|ocho|nueve|diez|once|doce|trece|catorce|quince|veinte)\\b)|\\s+y\\s+(?=(?:\\d+(?:[.,]\\d+)?|un|una|uno|unos|unas|el|la|los|las|dos|tres|cuatro|cinco|seis|siete|ocho|nueve|diez|once|doce|trece|catorce|quince|veinte)\\b)";

  // Numbers and money. "dolar(?:es)?" takes the singular too ("un dólar con veinte").
  static constexpr QStringView kTensAndUnits =
      u"^(treinta|cuarenta|cincuenta|sesenta|setenta|ochenta|noventa)\\s+y\\s+(.+)$";
  static constexpr QStringView kCents = u"^(.+?)\\s+centavos?$";
  // The optional ending keeps "centavos" out of the second group: "un dolar con veinte centavos"
  // gives "un" and "veinte". kCents matches that text too, with "un dolar con veinte" as its
  // group, so the order of the two tests matters.
  static constexpr QStringView kDollarsWithCents = u"^(.+?)\\s+dolar(?:es)?\\s+con\\s+(.+?)(?:\\s+centavos?)?$";
  static constexpr QStringView kDollars = u"^(.+?)\\s+dolar(?:es)?$";
  static constexpr QStringView kDecimalWords = u"^(.+?)\\s+(?:punto|coma)\\s+(.+)$";

  // The push-to-talk grammar.
  static constexpr QStringView kLeadingCourtesy = u"^(?:oye|por favor|porfa)\\s+";
  static constexpr QStringView kTrailingCourtesy = u"\\s+(?:por favor|porfa)$";
  static constexpr QStringView kLeadingGoAhead = u"^(?:ya|dale)\\s+";
  // The word boundary keeps "nopales" from being a refusal, while "no quiero pan" is one.
  static constexpr QStringView kRefusal = u"^(?:no|nunca|todavia no|aun no)\\b";
  // Anchored at the end, so "factura para" with a name is not a checkout.
  static constexpr QStringView kNaturalCheckout =
      u"^(?:(?:haz|genera|generar|crea|crear|emite|emitir|finaliza|finalizar) (?:la |una )?factura|factura(?:r)?(?: eso| esto)?|cobra(?:r)?(?: eso)?|(?:termina|terminar|finaliza|finalizar) (?:la )?venta)$";
  // The optional "a" stays out of the name in "busca a ana", and gives way in "busca ana", where
  // no space follows it.
  static constexpr QStringView kNaturalCustomer =
      u"^(?:busca(?:me)?(?: a)?|pon(?:le)? a|selecciona(?: a)?|facturale(?: a)?|es para|pon de cliente a|(?:el )?cliente es|a nombre de)\\s+(.+)$";
  static constexpr QStringView kRemoveThisAfter =
      u"^(?:ese|eso|este)(?: producto)?(?: mejor)? (?:borralo|quitalo|eliminalo|no)$";
  static constexpr QStringView kRemoveThisBefore =
      u"^(?:borrame|borra|quitale|quita|elimina) (?:ese|este|eso)(?: producto)?$";
  // Group 1 is compared with the verb lists in parseNatural; a verb added only here is read like
  // "dame", by whether a product is named.
  static constexpr QStringView kVerb =
      u"^(agregale|agrega|agregar|anade|anadir|metele|mete|ponle|ponme|pon|dame|dale|quitale|quita|restale|resta|dejale|deja|cambiale|cambia|mejor)\\s+(.+)$";
  static constexpr QStringView kLeadingTo = u"^(?:la cantidad )?(?:a|en)\\s+";
  static constexpr QStringView kLeadingOnly = u"^solo\\s+";
  static constexpr QStringView kTrailingInstead = u"\\s+(?:mejor|nomas|no mas)$";
  // Leaves "otros" and "otras" alone.
  static constexpr QStringView kAnother = u"^otr[oa]\\b";
  static constexpr QStringView kAnd = u"\\s+y\\s+";
  static constexpr QStringView kAddVerb = u"^(?:ponle|metele|mete|agregale)\\s+";
  static constexpr QStringView kEraseVerb = u"^borrame\\s+";
  static constexpr QStringView kTakeVerb = u"^quitale\\s+";
  static constexpr QStringView kThoseProducts = u"^(?:de )?(?:esos|esas|estos|estas|ese|este)(?: productos?)?$";

  // The parser's table is built from this list, so a pattern left out cannot be looked up there.
  static QList<QStringView> all() {
    return {kDigitSeparatorDigit,
            kSeparators,
            kPunctuation,
            kWhiteSpace,
            kDigits,
            kYesCheckout,
            kChangeLastQuantity,
            kIdentification,
            kProductAtAmount,
            kProductCosts,
            kEndsWithMas,
            kEndsWithMasAccented,
            kTrailingMore,
            kLeadingQuantity,
            kListSplit,
            kTensAndUnits,
            kCents,
            kDollarsWithCents,
            kDollars,
            kDecimalWords,
            kLeadingCourtesy,
            kTrailingCourtesy,
            kLeadingGoAhead,
            kRefusal,
            kNaturalCheckout,
            kNaturalCustomer,
            kRemoveThisAfter,
            kRemoveThisBefore,
            kVerb,
            kLeadingTo,
            kLeadingOnly,
            kTrailingInstead,
            kAnother,
            kAnd,
            kAddVerb,
            kEraseVerb,
            kTakeVerb,
            kThoseProducts};
  }
};

}  // namespace tallora
