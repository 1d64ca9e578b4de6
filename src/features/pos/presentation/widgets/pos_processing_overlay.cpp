#include "features/pos/presentation/widgets/pos_processing_overlay.h"

#include "features/pos/presentation/widgets/pos_processing_indicator.h"
#include "features/pos/presentation/widgets/pos_processing_progress.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tallora {
namespace {

QLabel* centred(const QString& text, const char* name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  return label;
}

}  // namespace

PosProcessingOverlay::PosProcessingOverlay(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PosProcessingOverlay"));
  setFocusPolicy(Qt::StrongFocus);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(32, 24, 32, 24);
  auto* content = new QWidget(this);
  content->setMaximumWidth(380);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  column->addWidget(new PosProcessingIndicator(content), 0, Qt::AlignHCenter);
  column->addSpacing(8);
  column->addWidget(centred(QStringLiteral("PROCESANDO"), "PosProcessingCaption", content));
  column->addWidget(centred(QStringLiteral("Emitiendo factura"), "PosProcessingTitle", content));
  column->addWidget(
      centred(QStringLiteral("Estamos procesando la información de la factura."), "PosProcessingText", content));
  column->addSpacing(6);
  auto* progress = new PosProcessingProgress(content);
  column->addWidget(progress);
  column->addSpacing(6);

  auto* security = new QWidget(content);
  auto* securityRow = new QHBoxLayout(security);
  securityRow->setContentsMargins(0, 0, 0, 0);
  securityRow->setSpacing(6);
  securityRow->addStretch(1);
  auto* lock = new QLabel(MaterialIcons::glyph(MaterialIcons::lock), security);
  lock->setObjectName(QStringLiteral("PosProcessingSecurity"));
  lock->setFont(MaterialIcons::font(14));
  securityRow->addWidget(lock);
  securityRow->addWidget(new QLabel(QStringLiteral("No cierres la aplicación durante la emisión"), security));
  securityRow->itemAt(securityRow->count() - 1)->widget()->setObjectName(QStringLiteral("PosProcessingSecurity"));
  securityRow->addStretch(1);
  column->addWidget(security);

  outer->addStretch(1);
  outer->addWidget(content, 0, Qt::AlignHCenter);
  outer->addStretch(1);

  AppTheme::setThemedStyleSheet(this, QStringLiteral(R"(
QLabel#PosProcessingCaption { color: @authorized; font-size: 11px; font-weight: 800; letter-spacing: 2px; }
QLabel#PosProcessingTitle { color: @onSurface; font-size: 22px; font-weight: 800; }
QLabel#PosProcessingText { color: @onSurfaceVariant; font-size: 14px; }
QLabel#PosProcessingSecurity { color: @onSurfaceVariant; font-size: 12px; }
)"));
  hide();
}

// The sale stays faintly visible beneath the page colour.
void PosProcessingOverlay::paintEvent(QPaintEvent*) {
  QColor veil = AppTheme::themeOf(this).palette.color(QPalette::Window);
  veil.setAlphaF(0.88f);
  QPainter(this).fillRect(rect(), veil);
}

bool PosProcessingOverlay::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
      event->accept();
      return true;
    default:
      return QWidget::event(event);
  }
}

}  // namespace tallora
