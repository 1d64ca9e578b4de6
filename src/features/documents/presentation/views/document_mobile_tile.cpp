/*
 * Builds a list entry half from child labels and half by painting. The constructor lays out the
 * texts to the right of a reserved strip, and paintEvent draws the badge, the kind's icon and the
 * status dot into that strip. Both halves use the same constants, so a change to the badge size
 * moves the texts with it. The tile keeps its own document and sends it out with tapped when a
 * left click ends inside it.
 */
#include "features/documents/presentation/views/document_mobile_tile.h"

#include "features/documents/application/document_detail_format.h"
#include "features/documents/presentation/widgets/document_glyphs.h"
#include "features/documents/presentation/widgets/document_status_pill.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tallora {
namespace {

constexpr int kBadgeRadius = 21;
constexpr int kStatusDot = 14;
constexpr int kMargin = 14;

// A kind that no case names falls out of the switch and gets the plain description icon.
char16_t kindIcon(ElectronicDocumentKind kind) {
  switch (kind) {
    case ElectronicDocumentKind::credit:
      return document_glyphs::removeCircleOutline;
    case ElectronicDocumentKind::debit:
      return document_glyphs::addCircleOutline;
    case ElectronicDocumentKind::retention:
      return MaterialIcons::percent;
    case ElectronicDocumentKind::liquidation:
      return document_glyphs::tableChart;
    case ElectronicDocumentKind::guide:
      return MaterialIcons::localShipping;
  }
  return MaterialIcons::description;
}

}  // namespace

QString DocumentMobileTile::totalText(const QString& totalValue) { return documentMoney(totalValue); }

DocumentMobileTile::DocumentMobileTile(ElectronicDocument document, ElectronicDocumentKind kind, QWidget* parent)
    : QWidget(parent), document_(std::move(document)), kind_(kind) {
  setObjectName(QStringLiteral("DocumentMobileTile"));
  setCursor(Qt::PointingHandCursor);
  // At this height the badge of 42 pixels has 13 free above and below it.
  setMinimumHeight(68);
  auto* row = new QHBoxLayout(this);
  // The left margin keeps the texts clear of the painted badge: 14 + 42 + 12 = 68 pixels, the last
  // 12 being the gap between the two.
  row->setContentsMargins(kMargin + 2 * kBadgeRadius + 12, 10, kMargin, 10);
  row->setSpacing(10);

  auto* middle = new QVBoxLayout;
  middle->setSpacing(2);
  const QString party = document_.partyName.trimmed();
  constexpr TextLook strong{.style = TextStyle::caption, .weight = TextWeight::bold};
  constexpr TextLook muted{.color = ColorRole::onSurfaceVariant};
  auto* name = textLabel(party.isEmpty() ? QStringLiteral("Sin cliente") : party, strong, this);
  const QString number = document_.number();
  const QString singular = documentKindSingular(kind_);
  auto* kindAndNumber = textLabel(number.isEmpty() ? singular : singular + QStringLiteral(" · ") + number, muted, this);
  // A phone's width takes a long name, or the kind beside its number, on a second line.
  for (QLabel* label : {name, kindAndNumber}) {
    label->setWordWrap(true);
    middle->addWidget(label);
  }
  row->addLayout(middle, 1);

  auto* right = new QVBoxLayout;
  right->setSpacing(2);
  auto* total = textLabel(totalText(document_.totalValue), strong, this);
  total->setAlignment(Qt::AlignRight);
  right->addWidget(total);
  // The first ten characters are the yyyy-MM-dd part, so a value with a time after it still
  // parses. Text that is no date gives an invalid QDate, and the day label is left out.
  const QDate emitted = QDate::fromString(document_.emissionDate.left(10), Qt::ISODate);
  if (emitted.isValid()) {
    auto* day = textLabel(QLocale().toString(emitted, QStringLiteral("dd MMM")), muted, this);
    day->setAlignment(Qt::AlignRight);
    right->addWidget(day);
  }
  row->addLayout(right);

  // The status dot is painted; readers hear it from the tile.
  setAccessibleDescription(QStringLiteral("Estado: ") + QString(document_.status).replace(u'_', u' '));
}

void DocumentMobileTile::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  // Qt sends the release to the widget that took the press, even when the pointer has since moved
  // off it. The test against rect() lets the user call off a tap by dragging away.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit tapped(document_);
}

void DocumentMobileTile::paintEvent(QPaintEvent*) {
  const QColor colour = DocumentStatusPill::color(document_.status, this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF badge(kMargin, (height() - 2 * kBadgeRadius) / 2.0, 2 * kBadgeRadius, 2 * kBadgeRadius);
  QColor tint = colour;
  tint.setAlphaF(0.14);
  painter.setPen(Qt::NoPen);
  painter.setBrush(tint);
  painter.drawEllipse(badge);
  // Ten pixels off each side of the badge leave a square of 22 for the icon.
  MaterialIcons::paint(painter, badge.adjusted(10, 10, -10, -10), kindIcon(kind_), colour);
  // The status dot at the badge's lower right, ringed in the window colour.
  const QRectF dot(badge.right() - kStatusDot + 2, badge.bottom() - kStatusDot + 2, kStatusDot, kStatusDot);
  // The dot's box reaches 2 pixels past the badge's box to the right and below. Its ring is a pen
  // 2 pixels wide, centred on the dot's outline.
  painter.setBrush(colour);
  painter.setPen(QPen(palette().color(QPalette::Window), 2));
  painter.drawEllipse(dot);
}

}  // namespace tallora
