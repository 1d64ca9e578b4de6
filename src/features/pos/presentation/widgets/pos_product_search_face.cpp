/*
 * Shows one of three messages in a single set of labels: an invitation, a running search or an
 * empty result. The public methods pass through setFace, which rewrites icon, spinner, title and
 * text together, so nothing of the previous face remains.
 */
#include "features/pos/presentation/widgets/pos_product_search_face.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/progress_ring.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tallora {

PosProductSearchFace::PosProductSearchFace(QWidget* parent)
    : QWidget(parent),
      icon_(new QLabel(this)),
      spinner_(new ProgressRing(28, AppTheme::accent(), this)),
      title_(new QLabel(this)),
      text_(new QLabel(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 18, 16, 18);
  layout->setSpacing(6);
  icon_->setObjectName(QStringLiteral("posFaceIcon"));
  icon_->setFont(MaterialIcons::font(26));
  // Half of 52 is the 26 px radius in the style sheet below, which makes the background a circle.
  icon_->setFixedSize(52, 52);
  icon_->setAlignment(Qt::AlignCenter);
  title_->setObjectName(QStringLiteral("posFaceTitle"));
  text_->setObjectName(QStringLiteral("posFaceText"));
  setTextStyle(title_, TextStyle::emphasis);
  setTextStyle(text_, TextStyle::note);
  text_->setWordWrap(true);
  // The text can hold what the user typed. As plain text, a query such as "<b>" is shown literally
  // and not read as markup.
  for (QLabel* label : {title_, text_}) {
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
  }
  // Icon and spinner share the top place: setFace hides one of them, and a hidden widget takes no
  // room in the layout.
  layout->addWidget(icon_, 0, Qt::AlignHCenter);
  layout->addWidget(spinner_, 0, Qt::AlignHCenter);
  layout->addWidget(title_);
  layout->addWidget(text_);
  AppTheme::setThemedStyleSheet(this, QStringLiteral(R"(
QLabel#posFaceIcon { color: @accent; background: @accentSoft; border-radius: 26px; }
QLabel#posFaceTitle { color: @onSurface; }
QLabel#posFaceText { color: @onSurfaceVariant; }
)"));
  showInitial();
}

void PosProductSearchFace::showInitial() {
  setFace(MaterialIcons::inventory2, QStringLiteral("Busca un producto"),
          QStringLiteral("Escribe el nombre, código o utiliza el escáner."), false);
}

void PosProductSearchFace::showLoading() { setFace(0, QStringLiteral("Buscando productos..."), QString(), true); }

void PosProductSearchFace::showEmpty(const QString& query) {
  setFace(MaterialIcons::searchOff, QStringLiteral("Sin resultados"),
          QStringLiteral("No encontramos \"") + query + u'"', false);
}

// Goes by the labels' contents, not their visibility, so it also answers before the widget is on
// screen. While loading it is the title alone, without a line break.
QString PosProductSearchFace::text() const {
  return text_->text().isEmpty() ? title_->text() : title_->text() + u'\n' + text_->text();
}

// A glyph of 0 stands for no icon and comes with `loading`, when the icon is hidden anyway.
void PosProductSearchFace::setFace(char16_t glyph, const QString& title, const QString& text, bool loading) {
  icon_->setText(glyph ? MaterialIcons::glyph(glyph) : QString());
  icon_->setVisible(!loading);
  spinner_->setVisible(loading);
  title_->setText(title);
  text_->setText(text);
  // An empty label left visible would still take its line and spacing.
  text_->setVisible(!text.isEmpty());
}

}  // namespace tallora
