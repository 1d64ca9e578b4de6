/*
 * Shortens text for painting and keeps the record of cuts in the widget's own dynamic properties,
 * which are later read back as a list.
 */
#include "presentation/widgets/painted_elision.h"

#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace tallora {
namespace {

const QByteArray kElidedPrefix = QByteArrayLiteral("elided:");

QString noted(QWidget* widget, const QString& text, const QString& shown) {
  // The whole text is part of the name, so different texts keep separate notes and the same text
  // painted again updates its own.
  const QByteArray name = kElidedPrefix + text.toUtf8();
  const bool cut = shown != text;
  // Setting an invalid QVariant removes a dynamic property; text that fits and has no note touches
  // nothing.
  if (cut || widget->property(name.constData()).isValid()) {
    widget->setProperty(name.constData(), cut ? QVariant(shown) : QVariant());
  }
  return shown;
}

}  // namespace

QString elideToPaint(QWidget* widget, const QFontMetrics& metrics, const QString& text, int width) {
  return noted(widget, text, metrics.elidedText(text, Qt::ElideRight, width));
}

QString elideToPaint(QWidget* widget, const QFontMetricsF& metrics, const QString& text, qreal width) {
  return noted(widget, text, metrics.elidedText(text, Qt::ElideRight, width));
}

QStringList paintedElisions(const QWidget* widget) {
  QStringList texts;
  for (const QByteArray& name : widget->dynamicPropertyNames()) {
    if (name.startsWith(kElidedPrefix)) texts << QString::fromUtf8(name.mid(kElidedPrefix.size()));
  }
  return texts;
}

}  // namespace tallora
