/*
 * Finds the customer meant by spoken words: it fetches one page of customers and narrows it down
 * here by identification and name. When resolve() ends in several candidates,
 * buildDisambiguationMessage() words the question and resolveCandidate() reads the answer. Those
 * two must get the same list in the same order, because an answer such as "la segunda" is a
 * position in it. Names are compared in their word form and, outside direct commands,
 * identifications by their digits alone.
 */
#include "features/pos/application/voice/invoice_voice_customer_resolver.h"

#include "features/pos/application/voice/invoice_voice_answer_words.h"
#include "features/pos/application/voice/invoice_voice_number_reader.h"
#include "features/pos/application/voice/utils/invoice_voice_text_normalizer.h"

#include <QRegularExpression>

#include <functional>

namespace tallora {
namespace {

using Normalizer = InvoiceVoiceTextNormalizer;

// The one customer `matches` selects; none for zero or several.
template <class Matches>
std::optional<Customer> only(const QList<Customer>& customers, Matches matches) {
  std::optional<Customer> chosen;
  for (const Customer& customer : customers) {
    if (!matches(customer)) continue;
    // A second match means the words do not single anyone out, so the caller can go on to its next
    // rule.
    if (chosen) return std::nullopt;
    chosen = customer;
  }
  return chosen;
}

QList<Customer> select(const QList<Customer>& customers, const std::function<bool(const Customer&)>& matches) {
  QList<Customer> selected;
  for (const Customer& customer : customers) {
    if (matches(customer)) selected << customer;
  }
  return selected;
}

}  // namespace

QString InvoiceVoiceCustomerResolver::_normalize(const QString& text) {
  return invoice_voice_answer_words::wordForm(text);
}

QString InvoiceVoiceCustomerResolver::_normalizeIdentification(const QString& text) {
  QString digits;
  for (const QChar c : text) {
    // Keeps the digits 0 to 9 only, so "171234-5" and "171234 5" both become "1712345".
    if (c >= u'0' && c <= u'9') digits += c;
  }
  return digits;
}

bool InvoiceVoiceCustomerResolver::_looksLikeIdentification(const QString& digits) {
  // The last test refuses text with anything but digits in it: "12 345" has a fitting length but
  // does not pass.
  return digits.size() >= 5 && digits.size() <= 20 && _normalizeIdentification(digits) == digits;
}

bool InvoiceVoiceCustomerResolver::_isFinalConsumerQuery(const QString& form) {
  static const QStringList phrases{QStringLiteral("consumidor final"), QStringLiteral("el consumidor final"),
                                   QStringLiteral("para consumidor final"), QStringLiteral("para el consumidor final")};
  // The whole form must be one of the phrases; other words around them make it an ordinary search.
  return phrases.contains(form);
}

std::optional<qsizetype> InvoiceVoiceCustomerResolver::_parseCandidateIndex(const QString& form) {
  // "segunda", "numero 2", "2" and "opcion dos" all give 1. Number words are taken alone or after
  // "opcion" only, so "numero dos" gives none. The index may lie past the candidates, which
  // resolveCandidate() checks.
  if (auto index = invoice_voice_answer_words::ordinalIndex(form)) return index;
  static const QStringList leads{QStringLiteral("opcion"), QStringLiteral("numero"), QStringLiteral("cliente")};
  if (auto index = invoice_voice_answer_words::optionNumberIndex(form, leads)) return index;
  return invoice_voice_answer_words::numberWordIndex(form, {QStringLiteral("opcion")});
}

std::optional<QString> InvoiceVoiceCustomerResolver::_extractIdentificationSuffix(const QString& form) {
  // Open at the start and closed at the end: "el que termina en 4567" gives "4567". A single
  // digit, or more than eight, is no ending.
  static const QRegularExpression spoken(QStringLiteral("(?:termina|terminada|terminado)\\s+en\\s+(\\d{2,8})$"));
  static const QRegularExpression bare(QStringLiteral("^\\d{2,8}$"));
  if (const QRegularExpressionMatch match = spoken.match(form); match.hasMatch()) return match.captured(1);
  if (bare.match(form).hasMatch()) return form;
  return std::nullopt;
}

QCoro::Task<InvoiceVoiceCustomerResolution> InvoiceVoiceCustomerResolver::resolve(QString words,
                                                                                  bool isDirectCommand) const {
  // An identification said digit by digit is looked up by its digits.
  if (const auto digits = InvoiceVoiceNumberReader::spokenDigits(words); digits && _looksLikeIdentification(*digits)) {
    // From here on the digits replace the words, both in the search and in the comparisons.
    words = *digits;
  }
  const QString form = _normalize(words);
  if (form.isEmpty()) co_return InvoiceVoiceCustomerResolution::notFound();

  // The search gets the words with their accents and capitals; the normalized form serves the
  // comparisons made here.
  const std::optional<QString> search = words.trimmed();
  CustomerResult page = co_await getCustomers_->call(0, search, kPageSize);
  if (isDirectCommand && page.customers.isEmpty()) {
    // "juan perez" finds nobody: "juan" may; a short first word is too vague.
    const QStringList tokens = Normalizer::tokens(words);
    if (tokens.size() >= 2 && tokens.first().size() >= 4) {
      const std::optional<QString> firstWord = tokens.first();
      // Only the page is replaced. The matching below still uses all the words, so a customer
      // found by the first word alone is offered as a candidate and not taken as the answer.
      page = co_await getCustomers_->call(0, firstWord, kPageSize);
    }
  }
  if (page.customers.isEmpty()) co_return InvoiceVoiceCustomerResolution::notFound();

  const bool finalConsumerQuery = _isFinalConsumerQuery(form);
  if (isDirectCommand) {
    const QList<Customer> matching = select(page.customers, [&](const Customer& customer) {
      return Normalizer::equals(customer.identification, words) ||
             Normalizer::matchesSpokenQuery(customer.name, words, false) ||
             (finalConsumerQuery && customer.isFinalConsumer());
    });
    // A single match is final only on the last page, since a later page could hold another.
    // Otherwise it goes out as a list of one, which is worded as "¿Te refieres a …?".
    if (matching.size() == 1 && page.last) co_return InvoiceVoiceCustomerResolution::found(matching.first());
    // When nothing on the page matches the words, the whole page is offered.
    co_return InvoiceVoiceCustomerResolution::multiple(matching.isEmpty() ? page.customers : matching);
  }

  const QString digits = _normalizeIdentification(form);
  // Ordered from the strictest evidence to the loosest: identification, final consumer, exact
  // name. The filters refer to locals of this call and must not outlive it.
  QList<std::function<bool(const Customer&)>> filters;
  if (_looksLikeIdentification(digits)) {
    filters << [&](const Customer& customer) { return _normalizeIdentification(customer.identification) == digits; };
  }
  if (finalConsumerQuery) filters << [](const Customer& customer) { return customer.isFinalConsumer(); };
  filters << [&](const Customer& customer) { return _normalize(customer.name) == form; };
  // The first filter that selects anyone decides, with one customer or several; the next is tried
  // only after an empty selection.
  for (const auto& filter : filters) {
    const QList<Customer> selected = select(page.customers, filter);
    if (selected.size() == 1) co_return InvoiceVoiceCustomerResolution::found(selected.first());
    if (!selected.isEmpty()) co_return InvoiceVoiceCustomerResolution::multiple(selected);
  }
  // No filter applied, so the search result itself counts: a lone customer is taken, more are
  // offered.
  if (page.customers.size() == 1) co_return InvoiceVoiceCustomerResolution::found(page.customers.first());
  co_return InvoiceVoiceCustomerResolution::multiple(page.customers);
}

std::optional<Customer> InvoiceVoiceCustomerResolver::resolveCandidate(const QList<Customer>& candidates,
                                                                       const QString& answer) const {
  if (candidates.isEmpty()) return std::nullopt;
  const QString form = _normalize(answer);
  if (form.isEmpty()) return std::nullopt;

  // A position past the end is not an error: "45" among three candidates is index 44, so it goes
  // on to be tried as the ending of an identification.
  if (const auto index = _parseCandidateIndex(form); index && *index < candidates.size()) {
    return candidates.at(*index);
  }
  const QString digits = _normalizeIdentification(form);
  // From here each rule must point to exactly one candidate; with none or several, the next and
  // looser one is tried.
  if (_looksLikeIdentification(digits)) {
    if (auto customer = only(candidates, [&](const Customer& c) {
          return _normalizeIdentification(c.identification) == digits;
        })) {
      return customer;
    }
  }
  if (const auto suffix = _extractIdentificationSuffix(form)) {
    if (auto customer = only(candidates, [&](const Customer& c) {
          return _normalizeIdentification(c.identification).endsWith(*suffix);
        })) {
      return customer;
    }
  }

  QString rest = form;
  // Longer openings come first because the loop stops at the first that fits: with "el " ahead,
  // "el cliente juan" would leave "cliente juan" and miss the name.
  static const QStringList articles{QStringLiteral("el cliente "), QStringLiteral("la cliente "),
                                    QStringLiteral("cliente "), QStringLiteral("el "), QStringLiteral("la ")};
  for (const QString& article : articles) {
    if (rest.startsWith(article)) {
      rest = rest.mid(article.size()).trimmed();
      break;
    }
  }
  if (auto customer = only(candidates, [&](const Customer& c) { return _normalize(c.name) == rest; })) {
    return customer;
  }
  // Works both ways: "perez" is part of "juan perez", and "juan perez por favor" contains it. Two
  // such names leave the answer open, and none is returned.
  return only(candidates, [&](const Customer& c) {
    const QString name = _normalize(c.name);
    return name.contains(rest) || rest.contains(name);
  });
}

// Tells at most the last four digits, enough to tell namesakes apart: "1712345678" is told as
// "5678". Without digits the name stands alone.
QString InvoiceVoiceCustomerResolver::describeCandidate(const Customer& customer) {
  if (customer.isFinalConsumer()) return QStringLiteral("Consumidor final");
  const QString digits = _normalizeIdentification(customer.identification);
  if (digits.isEmpty()) return customer.name.trimmed();
  return customer.name.trimmed() + QStringLiteral(", identificación terminada en ") + digits.right(4);
}

QString InvoiceVoiceCustomerResolver::buildDisambiguationMessage(const QList<Customer>& candidates) const {
  if (candidates.isEmpty()) return QStringLiteral("No encontré clientes para seleccionar.");
  if (candidates.size() == 1) return QStringLiteral("¿Te refieres a ") + describeCandidate(candidates.first()) + u'?';
  static const QStringList labels{QStringLiteral("Primero:"), QStringLiteral("Segundo:"), QStringLiteral("Tercero:")};
  QStringList read;
  // Reads at most three, in list order, so the spoken ordinals agree with the positions
  // resolveCandidate() counts. Those left unread can still be chosen: "cuarto" picks the fourth of
  // five.
  for (qsizetype i = 0; i < candidates.size() && i < labels.size(); ++i) {
    read << labels[i] + u' ' + describeCandidate(candidates[i]);
  }
  const QString ending =
      candidates.size() > labels.size()
          ? QStringLiteral(". Hay más resultados. Puedes decir el nombre, la identificación o el número de opción.")
          : QStringLiteral(". ¿Cuál deseas seleccionar?");
  return QStringLiteral("Encontré varios clientes. ") + read.join(QStringLiteral(", ")) + ending;
}

}  // namespace tallora
