/*
 * Lays out a titled card around a content widget that the caller supplies and the card then owns.
 */
#include "features/reports/presentation/widgets/reports_section_card.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tallora {

ReportsSectionCard::ReportsSectionCard(const QString& title, const QString& subtitle, QWidget* content,
                                       QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("ReportsSectionCard"));
  // The selector names the object because QLabel is a QFrame too; a bare QFrame rule would also
  // style the labels inside.
  AppTheme::setThemedStyleSheet(
      this, QStringLiteral("QFrame#ReportsSectionCard { background: @surfaceLow; border-radius: 16px; }"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 18, 20, 20);
  column->setSpacing(4);
  auto* heading = new QLabel(title, this);
  heading->setObjectName(QStringLiteral("ReportsSectionCardTitle"));
  setTextStyle(heading, TextStyle::title);
  column->addWidget(heading);
  auto* line = new QLabel(subtitle, this);
  line->setProperty("textRole", "muted");
  column->addWidget(line);
  column->addSpacing(14);
  // Ownership passes to the card, which deletes the content with itself. The pointer must not be
  // null.
  content->setParent(this);
  column->addWidget(content);
}

}  // namespace tallora
