/*
 * Paints a status text as a badge whose colour and wording are both derived from the raw status.
 * That status is set once, in the constructor; sizeHint and paintEvent each turn it into its label
 * again and share pillFont and the three constants, so the room asked for matches what is drawn.
 */
#include "features/documents/presentation/widgets/document_status_pill.h"
#include "presentation/theme/text_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tallora {
namespace {

QFont pillFont(const QFont& base) {
  return textFont(TextStyle::overline, std::nullopt, base);
}

constexpr int kDotSize = 7;
constexpr int kGap = 6;
constexpr int kPadding = 10;

}  // namespace

DocumentStatusPill::DocumentStatusPill(QString status, QWidget* parent) : QWidget(parent), status_(std::move(status)) {
  setObjectName(QStringLiteral("DocumentStatusPill"));
  setAccessibleName(displayLabel(status_));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

ColorRole DocumentStatusPill::role(const QString& status) {
  const QString s = status.trimmed().toUpper();
  if (s == u"AUTORIZADO") return ColorRole::authorized;
  if (s.contains(u"AUTORIZADO") && !s.contains(u"NO_")) return ColorRole::authorized;
  // The order decides: a failure wins over the progress test below, so "ERROR_ENVIO" is refused
  // although it contains "ENVI". The words are stems: "RECHAZ" matches "RECHAZADO" and "RECHAZADA"
  // alike.
  for (const char16_t* failed : {u"ERROR", u"RECHAZ", u"NO_AUTORIZADO", u"DEVUEL"}) {
    if (s.contains(QStringView(failed))) return ColorRole::refused;
  }
  if (s.contains(u"PROCES") || s.contains(u"ENVI") || s.contains(u"GENERADO")) return ColorRole::accentText;
  return ColorRole::pending;
}

QColor DocumentStatusPill::color(const QString& status, const QWidget* widget) {
  return roleColor(role(status), widget);
}

QString DocumentStatusPill::displayLabel(const QString& status) {
  if (status.trimmed().toUpper().replace(u' ', u'_') == u"AUTORIZADO") return QStringLiteral("AUTORIZADO");
  return QString(status).replace(u'_', u' ').toUpper();
}

QSize DocumentStatusPill::sizeHint() const {
  const QFontMetrics metrics(pillFont(font()));
  // The fixed parts add up to 10 + 7 + 6 + 10 = 33 pixels, so a label 80 pixels wide asks for 113.
  return {kPadding + kDotSize + kGap + metrics.horizontalAdvance(displayLabel(status_)) + kPadding, 24};
}

void DocumentStatusPill::paintEvent(QPaintEvent*) {
  const QColor colour = color(status_, this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // A copy, because the dot and the text below still need the opaque colour.
  QColor fill = colour;
  fill.setAlphaF(0.09);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
  painter.setBrush(colour);
  painter.drawEllipse(QRectF(kPadding, (height() - kDotSize) / 2.0, kDotSize, kDotSize));
  painter.setPen(colour);
  painter.setFont(pillFont(font()));
  painter.drawText(QRect(kPadding + kDotSize + kGap, 0, width() - kPadding - kDotSize - kGap, height()),
                   Qt::AlignLeft | Qt::AlignVCenter, displayLabel(status_));
}

}  // namespace tallora
