/*
 * Finds the catalogue products a cashier's words may mean and, when several fit, reads them out
 * and interprets the reply. resolve searches one page of the establishment's products, narrows the
 * rows and loads each remaining one in full. If the result is multiple, buildDisambiguationMessage
 * words the question and resolveCandidate matches the answer against the candidates. Both need the
 * same list in the same order, because a reply such as an ordinal is a position in it.
 */
#include "features/pos/application/voice/invoice_voice_product_resolver.h"

#include "core/errors/app_errors.h"
#include "features/pos/application/voice/invoice_voice_answer_words.h"
#include "features/pos/application/voice/utils/invoice_voice_text_normalizer.h"

#include <QRegularExpression>

#include <functional>

namespace tallora {
namespace {

using Normalizer = InvoiceVoiceTextNormalizer;

const QStringList kIndexLeads{QStringLiteral("opcion"), QStringLiteral("numero"), QStringLiteral("producto")};

// The one element `matches` selects; none for zero or several.
template <class T, class Matches>
std::optional<T> onlyMatch(const QList<T>& items, Matches matches) {
  // A second match ends the search with nothing, so an ambiguous answer never picks whichever
  // candidate comes first.
  std::optional<T> chosen;
  for (const T& item : items) {
    if (!matches(item)) continue;
    if (chosen) return std::nullopt;
    chosen = item;
  }
  return chosen;
}

}  // namespace

QString InvoiceVoiceProductResolver::_normalizeCode(const QString& text) {
  QString form = invoice_voice_answer_words::wordForm(text);
  // Codes are often spoken or recognised in pieces, so spaces do not count: "a 12" and "a12"
  // compare equal.
  form.remove(u' ');
  return form;
}

QString InvoiceVoiceProductResolver::_normalize(const QString& text) { return invoice_voice_answer_words::wordForm(text); }

std::optional<qsizetype> InvoiceVoiceProductResolver::_parseCandidateIndex(const QString& text) {
  // The index counts from 0, as resolveCandidate uses it directly as a list position. Ordinals are
  // tried first, then option numbers, then number words.
  if (auto index = invoice_voice_answer_words::ordinalIndex(text)) return index;
  if (auto index = invoice_voice_answer_words::optionNumberIndex(text, kIndexLeads)) return index;
  return invoice_voice_answer_words::numberWordIndex(text, {QStringLiteral("opcion"), QStringLiteral("producto")});
}

// The strings are taken by value because the coroutine suspends at each search and load, and a
// reference could outlive the caller's string by then.
QCoro::Task<InvoiceVoiceProductResolution> InvoiceVoiceProductResolver::resolve(QString establishmentId, QString words,
                                                                                bool isDirectCommand) const {
  establishmentId = establishmentId.trimmed();
  words = words.trimmed();
  const QString searchForm = Normalizer::normalizeForSearch(words);
  // Words that leave nothing to search for end here, before any request is made.
  if (establishmentId.isEmpty() || searchForm.isEmpty()) co_return InvoiceVoiceProductResolution::notFound();

  const std::optional<QString> firstSearch = words;
  ProductResult page = co_await getProducts_->execute(establishmentId, 0, firstSearch, kPageSize);
  // The second search runs only when the words as spoken found nothing and their search form
  // differs from their plain normal form.
  if (page.items.isEmpty() && searchForm != Normalizer::normalize(words)) {
    const std::optional<QString> secondSearch = searchForm;
    page = co_await getProducts_->execute(establishmentId, 0, secondSearch, kPageSize);
  }
  if (page.items.isEmpty()) co_return InvoiceVoiceProductResolution::notFound();

  const QString wordsCode = _normalizeCode(words);
  const auto mainCode = [&](const ProductSummary& row) { return _normalizeCode(row.codeMain) == wordsCode; };
  const auto auxiliaryCode = [&](const ProductSummary& row) {
    const QString code = _normalizeCode(row.codeAuxiliar);
    // A product without an auxiliary code must not match words whose own code form is empty.
    return !code.isEmpty() && code == wordsCode;
  };
  const auto select = [&](const std::function<bool(const ProductSummary&)>& matches) {
    QList<ProductSummary> selected;
    for (const ProductSummary& row : page.items) {
      if (matches(row)) selected << row;
    }
    return selected;
  };

  // A direct command treats a code match and a name match alike and gathers them all, where the
  // other path below lets the stronger kind win.
  if (isDirectCommand) {
    const QList<ProductSummary> matching = select([&](const ProductSummary& row) {
      return mainCode(row) || auxiliaryCode(row) || Normalizer::matchesSpokenQuery(row.name, words, true);
    });
    // With no match the whole page is offered as candidates. Even a single row is then returned as
    // multiple, so it is put to the cashier and not taken as certain.
    const QList<ProductSummary> rows = matching.isEmpty() ? page.items : matching;
    const QList<Product> loaded = co_await _loadProducts(rows, establishmentId);
    // A lone match is certain only if this is the last page, since a later page could hold
    // another. Otherwise it goes back as a list of one, which buildDisambiguationMessage words as
    // "¿Te refieres a …?".
    if (matching.size() == 1 && page.last && loaded.size() == 1) {
      co_return InvoiceVoiceProductResolution::found(loaded.first());
    }
    co_return InvoiceVoiceProductResolution::multiple(loaded);
  }

  // Ordered from strictest to loosest, and the first filter that selects anything decides. With
  // rows named "arroz" and "arroz integral" and no code match, the words "arroz" select only the
  // first by equality, though containment would take both.
  const QList<std::function<bool(const ProductSummary&)>> filters{
      mainCode,
      auxiliaryCode,
      [&](const ProductSummary& row) { return Normalizer::equalsForSearch(row.name, words); },
      [&](const ProductSummary& row) {
        // Containment works both ways: "arroz" is part of "arroz integral", and the longer phrase
        // "quiero arroz integral" holds the whole name.
        return Normalizer::containsForSearch(row.name, words) || Normalizer::containsForSearch(words, row.name);
      },
  };
  QList<ProductSummary> selected;
  for (const auto& filter : filters) {
    selected = select(filter);
    if (!selected.isEmpty()) break;
  }
  if (selected.isEmpty()) selected = page.items;
  const QList<Product> loaded = co_await _loadProducts(selected, establishmentId);
  // Here a lone row is enough, whether a filter chose it or the page held just one. Taking the
  // first element is sound because _loadProducts returns one product per row or throws.
  if (selected.size() == 1) co_return InvoiceVoiceProductResolution::found(loaded.first());
  co_return InvoiceVoiceProductResolution::multiple(loaded);
}

QCoro::Task<QList<Product>> InvoiceVoiceProductResolver::_loadProducts(QList<ProductSummary> rows,
                                                                      QString establishmentId) const {
  QList<Product> products;
  // Products are loaded one after another, which keeps the order of the rows. An error in any load
  // ends the whole resolution.
  for (const ProductSummary& row : rows) {
    Product product = co_await _loadProduct(row.id, establishmentId);
    products << std::move(product);
  }
  co_return products;
}

QCoro::Task<Product> InvoiceVoiceProductResolver::_loadProduct(QString productId, QString establishmentId) const {
  Product product = co_await getProduct_->execute(std::move(productId));
  // Loading goes by product id alone, so the establishment is checked afterwards; a product of
  // another one raises an error instead of reaching the sale.
  if (product.establishmentId.trimmed() != establishmentId.trimmed()) {
    throw StateError(QStringLiteral("El producto ") + product.id + QStringLiteral(" no pertenece al establecimiento ") +
                     establishmentId + QStringLiteral("."));
  }
  co_return product;
}

std::optional<Product> InvoiceVoiceProductResolver::_uniqueByCode(const QList<Product>& candidates,
                                                                  const QString& text) {
  const QString code = _normalizeCode(text);
  // An empty code would equal the empty main code of any product that has none.
  if (code.isEmpty()) return std::nullopt;
  return onlyMatch(candidates, [&](const Product& product) {
    if (_normalizeCode(product.codeMain) == code) return true;
    const QString auxiliary = _normalizeCode(product.codeAuxiliar);
    return !auxiliary.isEmpty() && auxiliary == code;
  });
}

std::optional<Product> InvoiceVoiceProductResolver::resolveCandidate(const QList<Product>& candidates,
                                                                     const QString& answer) const {
  if (candidates.isEmpty()) return std::nullopt;
  const QString form = Normalizer::normalizeForSearch(answer);
  if (form.isEmpty()) return std::nullopt;

  // A position beyond the list does not end the attempt: with three candidates, a "7" can still be
  // matched as a code or a name below.
  if (const auto index = _parseCandidateIndex(form); index && *index < candidates.size()) {
    return candidates.at(*index);
  }
  // The pattern has no accent because it runs on the normalised answer. It need not start the
  // answer but must end it: "el codigo a12" gives "a12". A code spoken with a space inside does
  // not match.
  static const QRegularExpression spokenCode(QStringLiteral("(?:codigo)\\s+([a-z0-9._-]+)$"));
  if (const QRegularExpressionMatch match = spokenCode.match(form); match.hasMatch()) {
    if (auto product = _uniqueByCode(candidates, match.captured(1))) return product;
  }
  // Next the whole answer is tried as a code, before any leading word is cut off.
  if (auto product = _uniqueByCode(candidates, form)) return product;

  // Longest first, at most one.
  static const QStringList prefixes{
      QStringLiteral("el producto "), QStringLiteral("la opcion "), QStringLiteral("producto "),
      QStringLiteral("el del "),      QStringLiteral("la del "),    QStringLiteral("opcion "),
      QStringLiteral("el de "),       QStringLiteral("la de "),     QStringLiteral("los "),
      QStringLiteral("las "),         QStringLiteral("el "),        QStringLiteral("la "),
      QStringLiteral("de ")};
  QString rest = form;
  for (const QString& prefix : prefixes) {
    // The space at the end of each prefix protects longer words: "la " does not cut "lata". Order
    // matters too, as "la de limon" must lose "la de " and leave "limon", not "de limon".
    if (rest.startsWith(prefix)) {
      rest = rest.mid(prefix.size()).trimmed();
      break;
    }
  }
  if (rest.isEmpty()) return std::nullopt;

  if (auto product = onlyMatch(candidates, [&](const Product& p) { return Normalizer::equalsForSearch(p.name, rest); })) {
    return product;
  }
  // Looser than the equality above, but still only for a single candidate: "shampoo" against
  // "shampoo dove" and "shampoo sedal" fits both, so nothing is chosen here.
  if (auto product = onlyMatch(candidates, [&](const Product& p) {
        return Normalizer::containsForSearch(p.name, rest) || Normalizer::containsForSearch(rest, p.name);
      })) {
    return product;
  }

  // These words say nothing about which product is meant; kept, they would each have to be found
  // in the name and would spoil the match.
  static const QStringList stopWords{
      QStringLiteral("el"),  QStringLiteral("la"),  QStringLiteral("los"),      QStringLiteral("las"),
      QStringLiteral("de"),  QStringLiteral("del"), QStringLiteral("un"),       QStringLiteral("una"),
      QStringLiteral("uno"), QStringLiteral("producto"), QStringLiteral("opcion"), QStringLiteral("que"),
      QStringLiteral("sea")};
  QStringList significant;
  for (const QString& word : _normalize(rest).split(u' ')) {
    const QString trimmed = word.trimmed();
    if (!trimmed.isEmpty() && !stopWords.contains(trimmed)) significant << trimmed;
  }
  // With no telling word left, the test below would hold for every candidate that has a name.
  if (significant.isEmpty()) return std::nullopt;
  // Each significant word has to be answered by some word of the name, in any order. For "dove
  // shampoo", "shampoo dove" answers both words while "shampoo sedal" lacks "dove", so the first
  // is chosen.
  return onlyMatch(candidates, [&](const Product& product) {
    const QStringList nameTokens = Normalizer::searchTokens(product.name);
    if (nameTokens.isEmpty()) return false;
    for (const QString& word : significant) {
      const bool answered = std::any_of(nameTokens.begin(), nameTokens.end(), [&](const QString& token) {
        // Either word may contain the other, so the plural "shampoos" is answered by "shampoo".
        return token == word || token.contains(word) || word.contains(token);
      });
      if (!answered) return false;
    }
    return true;
  });
}

QString InvoiceVoiceProductResolver::describeCandidate(const Product& product) {
  const QString code = product.codeMain.trimmed();
  // The code is named only when there is one, so the spoken text never ends in an empty ", código
  // ".
  return code.isEmpty() ? product.name.trimmed() : product.name.trimmed() + QStringLiteral(", código ") + code;
}

QString InvoiceVoiceProductResolver::buildDisambiguationMessage(const QList<Product>& candidates) const {
  if (candidates.isEmpty()) return QStringLiteral("No encontré productos para seleccionar.");
  if (candidates.size() == 1) return QStringLiteral("¿Te refieres a ") + describeCandidate(candidates.first()) + u'?';
  // The labels also set the limit: at most three candidates are read out, in list order, so that
  // "Primero" is position 0.
  static const QStringList labels{QStringLiteral("Primero:"), QStringLiteral("Segundo:"), QStringLiteral("Tercero:")};
  QStringList read;
  for (qsizetype i = 0; i < candidates.size() && i < labels.size(); ++i) {
    read << labels[i] + u' ' + describeCandidate(candidates[i]);
  }
  // With five candidates three are read and this ending tells of the rest, which can still be
  // chosen because resolveCandidate looks through the whole list it is given.
  const QString ending = candidates.size() > labels.size()
                             ? QStringLiteral(". Hay más resultados. Puedes decir el nombre, el código o el número de opción.")
                             : QStringLiteral(". ¿Cuál deseas seleccionar?");
  return QStringLiteral("Encontré varios productos. ") + read.join(QStringLiteral(". ")) + ending;
}

}  // namespace tallora
