/*
 * Turns one utterance of a sale into an intent by two routes. parse hands the trimmed words to a
 * StepGrammar, which tries fixed phrases, then the customer, then the product commands, and takes
 * the first reading that succeeds. parseNatural strips courtesies, reads short push-to-talk
 * commands itself and passes what is left to parse, so both routes can end in the same grammar.
 * The order of the tests is part of the grammar: many phrases start alike, and an earlier reading
 * hides a later one.
 */
#include "features/pos/application/voice/invoice_voice_parser.h"

#include "core/text/ecma_pattern.h"
#include "features/pos/application/voice/invoice_voice_number_reader.h"
#include "features/pos/application/voice/invoice_voice_patterns.h"
#include "features/pos/application/voice/invoice_voice_phrases.h"
#include "features/pos/application/voice/utils/invoice_voice_command_text.h"
#include "features/pos/application/voice/utils/invoice_voice_text_normalizer.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace tallora {

namespace {

using namespace Qt::StringLiterals;
using OperationType = InvoiceVoiceProductOperationType;
using IntentType = InvoiceVoiceIntentType;
using Patterns = InvoiceVoicePatterns;

// Every pattern compiled once, looked up by its text.
QRegularExpressionMatch matchOf(QStringView pattern, const QString& text) {
  static const QHash<QString, QRegularExpression> compiled = [] {
    QHash<QString, QRegularExpression> all;
    for (const QStringView each : InvoiceVoicePatterns::all()) all.insert(each.toString(), EcmaPattern::compile(each));
    return all;
  }();
  const auto found = compiled.constFind(pattern.toString());
  // A pattern that is not listed in InvoiceVoicePatterns::all() is not in this table. The
  // assertion stops a debug build; with assertions off, found would be the end iterator, which
  // must not be read. A new pattern therefore has to be added to all() before it is used here.
  Q_ASSERT(found != compiled.cend());
  return found->match(text);
}

bool matches(QStringView pattern, const QString& text) { return matchOf(pattern, text).hasMatch(); }

// Replaces the whole match, including the spaces the pattern takes in, so a replacement brings its
// own: "ponle 3 panes" with kAddVerb and "agrega " gives "agrega 3 panes". Text without a match
// comes back unchanged.
QString removeFirst(QStringView pattern, const QString& text, const QString& replacement = QString()) {
  const QRegularExpressionMatch match = matchOf(pattern, text);
  if (!match.hasMatch()) return text;
  return text.left(match.capturedStart()) + replacement + text.mid(match.capturedEnd());
}

QString withoutArticle(const QString& words) {
  return InvoiceVoicePhrases::after(words, InvoiceVoicePhrases::articlePrefixes()).value_or(words);
}

// Leaves countSaid and countAlone at their defaults; remove() and parseNatural() set them
// afterwards where they apply.
InvoiceVoiceProductOperation operation(OperationType type, const QString& product,
                                       std::optional<double> quantity = std::nullopt,
                                       std::optional<double> unitPrice = std::nullopt) {
  return {.type = type, .productQuery = product, .quantity = quantity, .unitPrice = unitPrice};
}

// The intent's type follows from the operation's type. Lists of additions do not pass through here
// and name addProducts themselves.
InvoiceVoiceIntent productIntent(const InvoiceVoiceProductOperation& op, const QString& rawText) {
  return InvoiceVoiceIntent::products({op}, rawText, invoice_voice_product_operation_type::intentType(op.type));
}

// An optional leading quantity (digits or a number word up to "veinte") and
// the product it counts.
std::optional<InvoiceVoiceProductOperation> singleOperation(const QString& spoken, OperationType type) {
  QString words = spoken.trimmed();
  if (words.isEmpty()) return std::nullopt;
  // "un " and "una " are article prefixes too, so "un pan" is already "pan" at this point and
  // takes its count from the default of 1.
  words = withoutArticle(words);
  double quantity = 1;
  if (const QRegularExpressionMatch match = matchOf(Patterns::kLeadingQuantity, words); match.hasMatch()) {
    const auto read = InvoiceVoiceNumberReader::readQuantity(match.captured(1));
    // The negated comparison turns away NaN as well as zero, so "0 panes" is no operation at all.
    if (!read || !(*read > 0)) return std::nullopt;
    quantity = *read;
    words = match.captured(2).trimmed();
  }
  const QString product = withoutArticle(words);
  if (product.isEmpty()) return std::nullopt;
  return operation(type, product, type == OperationType::remove ? std::nullopt : std::optional(quantity));
}

// Additions split at a comma or "y" in front of a number; unreadable pieces
// drop out.
QList<InvoiceVoiceProductOperation> productList(const QString& spoken) {
  static const QRegularExpression split = EcmaPattern::compile(Patterns::kListSplit);
  static const QRegularExpression decimal = EcmaPattern::compile(Patterns::kDigitSeparatorDigit);
  // A decimal comma ("1,5 quesos") is part of its number, not a place to split.
  constexpr QChar kDecimalComma = QChar(0xE001);
  QString words = spoken.trimmed();
  // The iterator works on its own copy of the text, and the marker replaces one character by one,
  // so the positions of later matches still hold while words is edited. "1,5 quesos, 2 panes" then
  // splits into "1,5 quesos" and "2 panes", not at the first comma.
  for (auto it = decimal.globalMatch(words); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    if (match.captured(2) == u","_s) words[match.capturedStart(2)] = kDecimalComma;
  }
  QList<InvoiceVoiceProductOperation> operations;
  // A "y" without a number or article behind it is no split: "pan y queso" stays one product,
  // since it may be a name.
  for (QString piece : words.split(split)) {
    piece.replace(kDecimalComma, u',');
    // A comma that split nothing is punctuation, as everywhere else.
    const QString normal = InvoiceVoiceCommandText::normalize(piece);
    if (normal.isEmpty()) continue;
    if (const auto op = singleOperation(normal, OperationType::add)) operations << *op;
  }
  return operations;
}

// Reads one utterance for one step. Each command method returns none when the words are not its
// own, which lets read() go on to the next; an intent of type unknown ends the search instead.
class StepGrammar {
 public:
  StepGrammar(InvoiceVoiceStep step, const QString& raw)
      : step_(step),
        raw_(raw),
        text_(InvoiceVoiceCommandText::normalize(raw)),
        listText_(InvoiceVoiceCommandText::normalizeKeepingCommas(raw)) {}

  InvoiceVoiceIntent read() const {
    if (text_.isEmpty()) return InvoiceVoiceIntent::unknown(raw_);
    if (InvoiceVoicePhrases::isOneOf(text_, InvoiceVoicePhrases::cancel())) return simple(IntentType::cancel);
    // While the cashier is choosing between candidates, only cancel, reject and confirm are
    // understood, so a stray product or customer name cannot start another command.
    if (step_ == InvoiceVoiceStep::resolvingCustomer || step_ == InvoiceVoiceStep::resolvingProduct) {
      if (InvoiceVoicePhrases::isOneOf(text_, InvoiceVoicePhrases::reject())) return simple(IntentType::reject);
      if (InvoiceVoicePhrases::isOneOf(text_, InvoiceVoicePhrases::confirm())) return simple(IntentType::confirm);
      return InvoiceVoiceIntent::unknown(raw_);
    }
    // Push-to-talk's checkouts too: the recogniser offers them to the sheet
    // as well ("finaliza la venta", "cobra").
    if (InvoiceVoicePhrases::isOneOf(text_, InvoiceVoicePhrases::checkout()) || matches(Patterns::kYesCheckout, text_) ||
        matches(Patterns::kNaturalCheckout, text_)) {
      return simple(IntentType::checkout);
    }
    if (InvoiceVoicePhrases::isOneOf(text_, InvoiceVoicePhrases::confirm())) return simple(IntentType::confirm);
    if (InvoiceVoicePhrases::isOneOf(text_, InvoiceVoicePhrases::reject())) return simple(IntentType::reject);
    // Has to come before the commands below: "elimina " is a remove prefix, and remove() would
    // look for a product called "último producto".
    if (InvoiceVoicePhrases::isOneOf(text_, InvoiceVoicePhrases::removeLast())) {
      return productIntent(operation(OperationType::remove, InvoiceVoiceProductOperation::kLastTarget), raw_);
    }
    if (const QRegularExpressionMatch match = matchOf(Patterns::kChangeLastQuantity, text_); match.hasMatch()) {
      const auto quantity = InvoiceVoiceNumberReader::readQuantity(match.captured(1));
      // An unreadable or zero count ends here. If it went on, waitingCustomer would take the
      // sentence as a customer's name and waitingProducts as a product.
      if (!quantity || !(*quantity > 0)) return InvoiceVoiceIntent::unknown(raw_);
      return productIntent(operation(OperationType::setQuantity, InvoiceVoiceProductOperation::kLastTarget, quantity),
                           raw_);
    }
    // The customer goes before the products because "pon a " and "ponle a " name a customer, while
    // add() would take the "pon " of "pon a" for an addition.
    if (auto intent = customer()) return *intent;
    // add() stays last for two reasons. In waitingProducts it accepts words without any verb, so
    // it would swallow the other commands, and its prefix "pon " also opens "pon el precio de pan
    // a 2", which unitPrice() must see first.
    for (const auto command : {&StepGrammar::remove, &StepGrammar::decrement, &StepGrammar::unitPrice,
                               &StepGrammar::quantity, &StepGrammar::increment, &StepGrammar::add}) {
      if (auto intent = (this->*command)()) return *intent;
    }
    // Nothing else matched, so the answer to the customer question is the name itself, passed on
    // as it was said and not in normal form.
    if (step_ == InvoiceVoiceStep::waitingCustomer) return InvoiceVoiceIntent::selectCustomer(raw_, raw_);
    if (step_ == InvoiceVoiceStep::waitingProducts) {
      const QList<InvoiceVoiceProductOperation> operations = productList(listText_);
      if (!operations.isEmpty()) return InvoiceVoiceIntent::products(operations, raw_, IntentType::addProducts);
    }
    return InvoiceVoiceIntent::unknown(raw_);
  }

 private:
  using Reading = std::optional<InvoiceVoiceIntent>;

  InvoiceVoiceIntent simple(IntentType type) const { return InvoiceVoiceIntent::simple(raw_, type); }

  Reading customer() const {
    static const QString finalConsumer = u"consumidor final"_s;
    // The phrase counts at the start or after a space, so "factura para consumidor final" is found
    // too, and the intent carries one fixed spelling.
    if (text_ == finalConsumer || text_.contains(u' ' + finalConsumer) || text_.startsWith(finalConsumer + u' ')) {
      return InvoiceVoiceIntent::selectCustomer(u"Consumidor final"_s, raw_);
    }
    // Bare digits are an identification only when the customer was asked for; in other steps they
    // may be an amount. Groups are joined first, so "12 34 5" becomes "12345" and passes the
    // five-digit minimum.
    if (step_ == InvoiceVoiceStep::waitingCustomer) {
      const QString digits = QString(text_).remove(u' ');
      if (matches(Patterns::kIdentification, digits)) return InvoiceVoiceIntent::selectCustomer(digits, raw_);
    }
    if (const auto rest = InvoiceVoicePhrases::after(text_, InvoiceVoicePhrases::customerPrefixes())) {
      return InvoiceVoiceIntent::selectCustomer(*rest, raw_);
    }
    return std::nullopt;
  }

  Reading remove() const {
    const auto rest = InvoiceVoicePhrases::after(text_, InvoiceVoicePhrases::removePrefixes());
    if (!rest) return std::nullopt;
    // A count stays part of the product's words: "elimina dos panes" looks for "dos panes" and
    // records 2 in countSaid.
    const QString product = withoutArticle(*rest);
    if (product.isEmpty()) return std::nullopt;
    InvoiceVoiceProductOperation removal = operation(OperationType::remove, product);
    // The product's words are not read for a count, but one said there is kept.
    if (const QRegularExpressionMatch count = matchOf(Patterns::kLeadingQuantity, *rest); count.hasMatch()) {
      removal.countSaid = InvoiceVoiceNumberReader::readQuantity(count.captured(1));
    }
    return productIntent(removal, raw_);
  }

  Reading decrement() const {
    return prefixedOperation(InvoiceVoicePhrases::decrementPrefixes(), OperationType::decrement);
  }

  Reading increment() const {
    return prefixedOperation(InvoiceVoicePhrases::incrementPrefixes(), OperationType::increment);
  }

  // Shared by decrement() and increment(). Without a count the operation is for 1: "quita pan"
  // takes one off, "suma 2 panes" puts two more on.
  Reading prefixedOperation(const QStringList& prefixes, OperationType type) const {
    const auto rest = InvoiceVoicePhrases::after(text_, prefixes);
    if (!rest) return std::nullopt;
    const auto op = singleOperation(*rest, type);
    if (!op) return std::nullopt;
    return productIntent(*op, raw_);
  }

  // Two forms are read: a command prefix followed by the product and "a" or "en" with the price,
  // or a plain statement such as "pan cuesta 2". Failing the second form returns none, as those
  // words did not ask for a price change.
  Reading unitPrice() const {
    if (const auto rest = InvoiceVoicePhrases::after(text_, InvoiceVoicePhrases::unitPricePrefixes())) {
      if (auto intent = productAtPrice(Patterns::kProductAtAmount, *rest)) return intent;
      // A price change whose price cannot be read is not understood, never an addition.
      return InvoiceVoiceIntent::unknown(raw_);
    }
    return productAtPrice(Patterns::kProductCosts, text_);
  }

  Reading productAtPrice(QStringView pattern, const QString& words) const {
    const QRegularExpressionMatch match = matchOf(pattern, words);
    if (!match.hasMatch()) return std::nullopt;
    const QString product = withoutArticle(match.captured(1).trimmed());
    const auto amount = InvoiceVoiceNumberReader::readMoney(match.captured(2));
    // A price of zero is accepted, unlike a quantity of zero.
    if (product.isEmpty() || !amount || !(*amount >= 0)) return std::nullopt;
    return productIntent(operation(OperationType::setUnitPrice, product, std::nullopt, amount), raw_);
  }

  // Needs the product first and the count after "a" or "en": "deja pan en 3" sets "pan" to 3, and
  // "deja 3 panes" is none.
  Reading quantity() const {
    const auto rest = InvoiceVoicePhrases::after(text_, InvoiceVoicePhrases::quantityPrefixes());
    if (!rest) return std::nullopt;
    const QRegularExpressionMatch match = matchOf(Patterns::kProductAtAmount, *rest);
    if (!match.hasMatch()) return std::nullopt;
    const QString product = withoutArticle(match.captured(1).trimmed());
    const auto amount = InvoiceVoiceNumberReader::readQuantity(match.captured(2));
    if (product.isEmpty() || !amount || !(*amount > 0)) return std::nullopt;
    return productIntent(operation(OperationType::setQuantity, product, amount), raw_);
  }

  Reading add() const {
    auto words = InvoiceVoicePhrases::after(text_, InvoiceVoicePhrases::addPrefixes());
    // The same words with their commas, where the list splits.
    std::optional<QString> listWords = InvoiceVoicePhrases::after(listText_, InvoiceVoicePhrases::addPrefixes());
    // Without an add verb, bare words are additions only while products are being asked for.
    if (!words) {
      if (step_ != InvoiceVoiceStep::waitingProducts) return std::nullopt;
      words = text_;
      listWords = listText_;
    }
    // "2 panes más" raises a product by 2 instead of adding a list, so the ending is taken off
    // before the count is read.
    if (matches(Patterns::kEndsWithMas, *words) || matches(Patterns::kEndsWithMasAccented, *words)) {
      const auto op = singleOperation(removeFirst(Patterns::kTrailingMore, *words).trimmed(), OperationType::increment);
      if (!op) return std::nullopt;
      return productIntent(*op, raw_);
    }
    // listText_ may lack the prefix that text_ has, as when a comma directly follows the verb; the
    // words without commas are used then.
    const QList<InvoiceVoiceProductOperation> operations = productList(listWords.value_or(*words));
    if (operations.isEmpty()) return std::nullopt;
    return InvoiceVoiceIntent::products(operations, raw_, IntentType::addProducts);
  }

  InvoiceVoiceStep step_;
  QString raw_;
  QString text_;
  // Used only where a product list is split; phrases and commands are tested on text_.
  QString listText_;
};

}  // namespace

InvoiceVoiceIntent InvoiceVoiceParser::parse(InvoiceVoiceStep step, const QString& utterance) const {
  const QString raw = utterance.trimmed();
  if (raw.isEmpty()) return InvoiceVoiceIntent::unknown(raw);
  return StepGrammar(step, raw).read();
}

// Runs from the most definite forms to the loosest: refusal, checkout, customer, removal of the
// line on screen, then a verb with a count. Accents are expected to be gone, as the verbs below
// are written without them.
InvoiceVoiceIntent InvoiceVoiceParser::parseNatural(bool isCustomerStep, const QString& utterance) const {
  QString command = InvoiceVoiceTextNormalizer::normalizeSpeech(utterance);
  command = removeFirst(Patterns::kLeadingCourtesy, command);
  command = removeFirst(Patterns::kTrailingCourtesy, command);
  // Needs a word behind it, so "dale 2 panes" becomes "2 panes" while "dale" alone survives and is
  // a confirmation in the step grammar.
  command = removeFirst(Patterns::kLeadingGoAhead, command).trimmed();

  // Comes before any command is looked for. A plain "no" ends here as unknown too and does not
  // reach the grammar's reject.
  if (matches(Patterns::kRefusal, command)) return InvoiceVoiceIntent::unknown(utterance);
  if (matches(Patterns::kNaturalCheckout, command)) return InvoiceVoiceIntent::simple(utterance, IntentType::checkout);
  // The conversation's ways of naming the customer are push-to-talk's too:
  // its grammar offers them, and "selecciona el cliente ana paredes" read
  // below would search "el cliente ana paredes" and find nobody.
  if (const auto rest = InvoiceVoicePhrases::after(command, InvoiceVoicePhrases::customerPrefixes());
      rest && !rest->isEmpty()) {
    return InvoiceVoiceIntent::selectCustomer(*rest, utterance);
  }
  if (const QRegularExpressionMatch match = matchOf(Patterns::kNaturalCustomer, command); match.hasMatch()) {
    return InvoiceVoiceIntent::selectCustomer(match.captured(1), utterance);
  }
  // From here on the words may be products, which the customer step does not take. The intent's
  // raw text is then the cleaned command.
  if (isCustomerStep) return parse(InvoiceVoiceStep::waitingCustomer, command);
  // Tested before the verbs, as "quita ese" would otherwise go to the step grammar and take one
  // off a product named "ese".
  if (matches(Patterns::kRemoveThisAfter, command) || matches(Patterns::kRemoveThisBefore, command)) {
    return productIntent(operation(OperationType::remove, InvoiceVoiceProductOperation::kCurrentTarget), utterance);
  }

  QString verb;
  QString rest = command;
  if (const QRegularExpressionMatch match = matchOf(Patterns::kVerb, command); match.hasMatch()) {
    verb = match.captured(1);
    rest = match.captured(2);
  }
  // The order lets these endings peel one after another: "dejale en solo 3 mejor" has the rest "en
  // solo 3 mejor", then "solo 3 mejor", "3 mejor" and "3".
  rest = removeFirst(Patterns::kLeadingTo, rest);
  rest = removeFirst(Patterns::kLeadingOnly, rest);
  rest = removeFirst(Patterns::kTrailingInstead, rest).trimmed();
  // Read after kTrailingInstead has removed "no mas"; otherwise "3 no mas" would end in " mas" and
  // count as three more.
  const bool more = rest.endsWith(u" mas"_s);
  if (more) rest = rest.chopped(4).trimmed();
  // "otro pan" says one more, a count alone does not.
  const bool another = matches(Patterns::kAnother, rest);
  // "otra leche" becomes "uno leche", which the loop below reads as 1 and "leche".
  rest = removeFirst(Patterns::kAnother, rest, u"uno"_s);

  // The longest leading run of words that reads as a quantity.
  const QStringList words = rest.split(u' ', Qt::SkipEmptyParts);
  std::optional<double> quantity;
  QString product;
  // Starting from the longest run keeps compound numbers whole: "treinta y cinco panes" gives 35
  // and "panes", where the shortest run would stop at 30.
  for (qsizetype count = words.size(); count > 0 && !quantity; --count) {
    quantity = InvoiceVoiceNumberReader::readQuantity(words.first(count).join(u' '));
    if (quantity) product = words.sliced(count).join(u' ');
  }

  static const QStringList settingVerbs{u"dejale"_s, u"cambiale"_s, u"mejor"_s};
  // No count, or several products in one sentence, is work for the step grammar. The setting verbs
  // are left out, as they have no single count to set.
  if (!quantity || matches(Patterns::kAnd, product)) {
    if (settingVerbs.contains(verb)) return InvoiceVoiceIntent::unknown(utterance);
    // The grammar knows "agrega", "borra" and "quita" but not these forms. At most one rewrite
    // applies, and it starts from command so that the words peeled off above are kept: "agregale 2
    // panes y 3 leches" becomes a list of two additions.
    QString rewritten = removeFirst(Patterns::kAddVerb, command, u"agrega "_s);
    rewritten = removeFirst(Patterns::kEraseVerb, rewritten, u"borra "_s);
    rewritten = removeFirst(Patterns::kTakeVerb, rewritten, u"quita "_s);
    // In waitingConfirmation bare words are neither a customer nor a product, so "pan" without a
    // verb stays unknown.
    return parse(InvoiceVoiceStep::waitingConfirmation, rewritten);
  }
  if (!(*quantity > 0) || !std::isfinite(*quantity)) return InvoiceVoiceIntent::unknown(utterance);

  // "3" and "3 de esos" both mean the line on screen; "3 panes" names its own product.
  const bool current = product.isEmpty() || matches(Patterns::kThoseProducts, product);
  const QString target = current ? InvoiceVoiceProductOperation::kCurrentTarget : product;
  static const QStringList decreasing{u"quitale"_s, u"quita"_s, u"restale"_s, u"resta"_s};
  static const QStringList setting{u"dejale"_s, u"deja"_s, u"cambiale"_s, u"cambia"_s, u"mejor"_s};
  static const QStringList adding{u"agregale"_s, u"agrega"_s, u"agregar"_s, u"anade"_s,
                                  u"anadir"_s,   u"metele"_s, u"mete"_s};
  // The verb decides first, then "mas", then whether a product was named. "quita 2" lowers the
  // current line by 2, "dejale 3" sets it to 3, "2 mas" raises it by 2 and a bare "3" sets it to
  // 3, while "3 panes" and "dame 3 panes" are additions.
  OperationType type = OperationType::add;
  if (decreasing.contains(verb)) {
    type = OperationType::decrement;
  } else if (setting.contains(verb)) {
    type = OperationType::setQuantity;
  } else if (more || adding.contains(verb)) {
    type = current ? OperationType::increment : OperationType::add;
  } else {
    type = current ? OperationType::setQuantity : OperationType::add;
  }
  InvoiceVoiceProductOperation op = operation(type, target, quantity);
  // True for "3 panes", where nothing but the count tells what is wanted; false for "dame 3
  // panes", "3 panes mas" and "otro pan".
  op.countAlone = verb.isEmpty() && !current && !more && !another;
  return productIntent(op, utterance);
}

}  // namespace tallora
