/*
 * Turns the dashboard's raw values into the texts its widgets show. Money and quantities go to the
 * shared formatters, while growth, movement labels and dates are composed here. The functions are
 * static and hold no state beyond one constant table of labels.
 */
#include "features/dashboard/presentation/state/dashboard_format.h"

#include "core/money/money_text.h"

#include <QHash>


namespace tallora {

QString DashboardFormat::money(double amount) { return MoneyText::format(amount); }

QString DashboardFormat::quantity(double value) { return QuantityText::format(value); }

QString DashboardFormat::growth(double percent) {
  // QString::number writes the minus itself, so only the plus is added: 0 gives "+0.0%". The sign
  // is chosen before rounding, so -0.04 gives "-0.0%".
  return (isPositiveGrowth(percent) ? QStringLiteral("+") : QString()) + QString::number(percent, 'f', 1) + u'%';
}

QString DashboardFormat::movementLabel(const QString& type) {
  // Built once, on the first call. The keys must be in capitals because the type is raised to
  // capitals before the lookup: "sale" finds "SALE", and an unknown or empty type gets the general
  // label.
  static const QHash<QString, QString> labels{
      {QStringLiteral("IN"), QStringLiteral("Ingreso de inventario")},
      {QStringLiteral("PURCHASE"), QStringLiteral("Compra registrada")},
      {QStringLiteral("ADJUSTMENT_IN"), QStringLiteral("Ajuste positivo")},
      {QStringLiteral("OUT"), QStringLiteral("Salida de inventario")},
      {QStringLiteral("ADJUSTMENT_OUT"), QStringLiteral("Ajuste negativo")},
      {QStringLiteral("SALE"), QStringLiteral("Venta registrada")},
      {QStringLiteral("ADJUSTMENT"), QStringLiteral("Ajuste de existencias")},
  };
  return labels.value(type.toUpper(), QStringLiteral("Movimiento de inventario"));
}

QString DashboardFormat::shortDate(const QDateTime& time) {
  // The server sends UTC: the shop reads its own clock, as the invoice list does.
  const QDateTime local = time.toLocalTime();
  return local.toString(QStringLiteral("dd/MM")) + QStringLiteral(" · ") + local.toString(QStringLiteral("HH:mm"));
}

}  // namespace tallora
