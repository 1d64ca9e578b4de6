/*
 * Lays out a tinted row with an icon, two stacked one-line labels and a lock. The full names are
 * kept in the string members while the labels hold whatever fits, so setLocation and a resize both
 * go through elide, which cuts the label texts afresh from the stored names.
 */
#include "features/pos/presentation/widgets/pos_read_only_emission_location.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora {

PosReadOnlyEmissionLocation::PosReadOnlyEmissionLocation(QWidget* parent)
    : QFrame(parent), establishment_(new QLabel(this)), emissionPoint_(new QLabel(this)) {
  setObjectName(QStringLiteral("PosReadOnlyEmissionLocation"));
  AppTheme::setThemedStyleSheet(
      this, QStringLiteral("#PosReadOnlyEmissionLocation { background: @accentFaint; border: 1px solid @accentSoft; "
                           "border-radius: 12px; }"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(12);
  auto* icon = new QLabel(MaterialIcons::glyph(MaterialIcons::pointOfSale), this);
  icon->setFont(MaterialIcons::font(22));
  setTextColor(icon, ColorRole::accent);
  row->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  setTextStyle(establishment_, TextStyle::caption, TextWeight::bold);
  setTextLook(emissionPoint_, {.style = TextStyle::note, .color = ColorRole::onSurfaceVariant});
  for (QLabel* label : {establishment_, emissionPoint_}) {
    // Ignored with a minimum of 1 keeps a label's text out of the width calculation. Otherwise a
    // long name would force the row wider instead of being cut.
    label->setMinimumWidth(1);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(label);
  }
  row->addLayout(texts, 1);
  auto* lock = new QLabel(MaterialIcons::glyph(MaterialIcons::lock), this);
  lock->setObjectName(QStringLiteral("posLocationLock"));
  lock->setFont(MaterialIcons::font(18));
  lock->setProperty("textRole", "icon");
  lock->setToolTip(QStringLiteral("La caja fue asignada por el propietario"));
  row->addWidget(lock);
  // Fills in the fallback texts, so the box reads sensibly before a location is known.
  setLocation(std::nullopt, std::nullopt);
}

void PosReadOnlyEmissionLocation::setLocation(const std::optional<QString>& establishment,
                                              const std::optional<QString>& emissionPoint) {
  // The fallback replaces nullopt alone; an empty string that is present stays empty.
  establishmentName_ = establishment.value_or(QStringLiteral("Establecimiento no asignado"));
  emissionPointName_ = emissionPoint.value_or(QStringLiteral("Caja no asignada"));
  elide();
}

// Returns the full name, even while the label shows it cut.
QString PosReadOnlyEmissionLocation::establishmentText() const { return establishmentName_; }
QString PosReadOnlyEmissionLocation::emissionPointText() const { return emissionPointName_; }

void PosReadOnlyEmissionLocation::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  elide();
}

// One line each, with an ellipsis.
void PosReadOnlyEmissionLocation::elide() {
  for (auto [label, text] : {std::pair{establishment_, establishmentName_}, std::pair{emissionPoint_, emissionPointName_}}) {
    // A label squeezed to 10 px is still elided for 40, so some letters remain in its text.
    const int room = std::max(label->width(), 40);
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, room));
    label->setToolTip(text);
  }
}

}  // namespace tallora
