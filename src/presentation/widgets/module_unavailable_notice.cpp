/*
 * Gives the host a layout holding one error card with the reason, aligned to the top; the host
 * must have no layout yet, as a QWidget takes only one.
 */
#include "presentation/widgets/module_unavailable_notice.h"

#include "presentation/widgets/error_card.h"

#include <QVBoxLayout>
#include <QWidget>

namespace tallora {

void showModuleUnavailable(QWidget* host, const QString& reason) {
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* card = new ErrorCard(QMargins(12, 10, 12, 10), host);
  card->setObjectName(QStringLiteral("ModuleUnavailableNotice"));
  card->setText(reason);
  layout->addWidget(card, 0, Qt::AlignTop);
}

}  // namespace tallora
