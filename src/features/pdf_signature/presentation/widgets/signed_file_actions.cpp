/*
 * Lays out two buttons that run the callbacks given at construction, and switches them between a
 * row and a column. One box layout serves both forms: `setCompact` changes its direction, the
 * button texts, the size limits and the stretch of a leading spacer, so the buttons themselves are
 * never rebuilt.
 */
#include "features/pdf_signature/presentation/widgets/signed_file_actions.h"

#include "features/pdf_signature/presentation/widgets/pdf_signature_glyphs.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QSpacerItem>

namespace tallora {

SignedFileActions::SignedFileActions(std::function<void()> share, std::function<void()> download, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("SignedFileActions"));
  layout_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(12);
  leading_ = new QSpacerItem(0, 0);
  layout_->addSpacerItem(leading_);
  share_ = new QPushButton(MaterialIcons::icon(PdfSignatureGlyphs::share, ColorRole::accentText), QString(), this);
  download_ = new QPushButton(MaterialIcons::icon(PdfSignatureGlyphs::download, ColorRole::accentText), QString(), this);
  for (QPushButton* button : {share_, download_}) {
    button->setProperty("variant", "outlined");
    layout_->addWidget(button);
  }
  connect(share_, &QPushButton::clicked, this, [share = std::move(share)] {
    // Calling an empty `std::function` throws, so a button without a callback does nothing when
    // clicked.
    if (share) share();
  });
  connect(download_, &QPushButton::clicked, this, [download = std::move(download)] {
    if (download) download();
  });
  // `compact_` starts as true, so this call passes the early return in `setCompact` and gives the
  // buttons their first texts and sizes.
  setCompact(false);
}

void SignedFileActions::setCompact(bool compact) {
  if (compact == compact_) return;
  compact_ = compact;
  share_->setText(compact ? QStringLiteral("Compartir PDF firmado") : QStringLiteral("Compartir"));
  download_->setText(compact ? QStringLiteral("Descargar PDF firmado") : QStringLiteral("Descargar"));
  layout_->setDirection(compact ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  // Short buttons stand at the right; full-width ones need no lead.
  leading_->changeSize(0, 0, compact ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
  for (QPushButton* button : {share_, download_}) {
    if (compact) {
      // A fixed size sets both the minimum and the maximum, so each form must undo both limits the
      // other left: here the width of 200, in the other branch the height of 52.
      button->setMinimumWidth(0);
      button->setMaximumWidth(QWIDGETSIZE_MAX);
      button->setFixedHeight(52);
    } else {
      button->setFixedWidth(200);
      button->setMinimumHeight(0);
      button->setMaximumHeight(QWIDGETSIZE_MAX);
    }
  }
  // A layout does not notice `changeSize` on its spacer by itself; without this it could go on
  // using the old size.
  layout_->invalidate();
}

}  // namespace tallora
