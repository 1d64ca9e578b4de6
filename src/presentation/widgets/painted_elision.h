#pragma once

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>

class QWidget;

namespace tallora {

// Text a widget paints into `width`, shortened with "…" when it does not fit.
// What was cut is noted on the widget (a dynamic property "elided:<text>"
// holding the shortened form, cleared once the text fits again), so a check of
// a screen finds painted text a user cannot read whole as it finds labels.
QString elideToPaint(QWidget* widget, const QFontMetrics& metrics, const QString& text, int width);
QString elideToPaint(QWidget* widget, const QFontMetricsF& metrics, const QString& text, qreal width);

// The texts `widget` last painted shortened, whole.
QStringList paintedElisions(const QWidget* widget);

}  // namespace tallora
