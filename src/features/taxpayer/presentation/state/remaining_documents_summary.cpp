/*
 * Turns a company's remaining document count into the numbers, colours and Spanish texts of the
 * badge. One factory does all the deciding and the text methods read its stored results, so the
 * summary must come from there.
 */
#include "features/taxpayer/presentation/state/remaining_documents_summary.h"

#include <QtMath>

#include <algorithm>

namespace tallora {

std::optional<RemainingDocumentsSummary> RemainingDocumentsSummary::of(const std::optional<Taxpayer>& taxpayer) {
  if (!taxpayer || !taxpayer->remainingDocs) return std::nullopt;
  bool ok = false;
  // Base 10 is explicit, so "007" reads as 7; text such as "12.5" fails and gives no summary.
  const qint64 remaining = taxpayer->remainingDocs->trimmed().toLongLong(&ok, 10);
  if (!ok) return std::nullopt;

  RemainingDocumentsSummary summary;
  summary.remaining = remaining;
  // A negative count also means unlimited, whatever the plan flag says.
  summary.unlimited = taxpayer->unlimitedDocuments || remaining < 0;
  summary.limit = taxpayer->documentLimit;
  summary.planCode = taxpayer->planCode;
  if (!summary.unlimited && summary.limit && *summary.limit >= 1) {
    // The limit is at least 1 here, so the division is sound; 120 of 100 is held at 1.0. For 1 of
    // 8 the ratio is 0.125 and the percent 13.
    summary.ratio = std::clamp(static_cast<double>(remaining) / static_cast<double>(*summary.limit), 0.0, 1.0);
    // Halves round up.
    summary.percent = static_cast<int>(qFloor(*summary.ratio * 100.0 + 0.5));
  }
  if (summary.unlimited) {
    summary.countLevel = Level::green;
    summary.icon = Icon::infinity;
  } else if (remaining > 10) {
    summary.countLevel = Level::blue;
  } else if (remaining >= 1) {
    summary.countLevel = Level::amber;
  } else {
    summary.countLevel = Level::red;
    summary.icon = Icon::error;
  }
  if (summary.unlimited) {
    summary.level = Level::green;
  } else {
    // The card goes by share, not count: 40 of 1000 is 4 percent, so the card is red while the
    // ring is blue. Without a percent, 100 stands in and gives blue.
    const int p = summary.percent.value_or(100);
    summary.level = p > 20 ? Level::blue : p > 5 ? Level::amber : Level::red;
  }
  return summary;
}

QString RemainingDocumentsSummary::countText() const {
  return QString::number(remaining) + QStringLiteral(" de ") + (limit ? QString::number(*limit) : QStringLiteral("-"));
}

QString RemainingDocumentsSummary::tooltip() const {
  if (unlimited) return QStringLiteral("Disponibilidad de emisión sin límite");
  QString text = countText() + QStringLiteral(" comprobantes disponibles");
  if (percent) text += QStringLiteral(" · ") + QString::number(*percent) + u'%';
  return text;
}

QString RemainingDocumentsSummary::cardStatus(bool narrow) const {
  switch (level) {
    case Level::green: return narrow ? QStringLiteral("∞") : QStringLiteral("SIN LÍMITE");
    case Level::blue: return narrow ? QStringLiteral("OK") : QStringLiteral("DISPONIBLE");
    case Level::amber: return narrow ? QStringLiteral("BAJO") : QStringLiteral("PELIGRO");
    case Level::red: return QStringLiteral("CRÍTICO");
  }
  return {};
}

}  // namespace tallora
