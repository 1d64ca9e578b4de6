/*
 * Builds a bottom sheet around a product picker and, where a camera is available, a button that
 * scans into it. A scan opens the scanner page over a frame source, waits for one code and passes
 * it to the picker, which treats it like a typed one. The sheet closes from its close button or on
 * the first product added, and show() waits for that. Scans run detached from the sheet, so they
 * must cope with the picker disappearing meanwhile.
 */
#include "features/pos/presentation/widgets/pos_product_picker_presenter.h"

#include "core/async/detached.h"
#include "core/providers/provider_scope.h"
#include "features/pos/presentation/scanner/pos_product_scanner_page.h"
#include "features/pos/presentation/scanner/pos_scanner_camera.h"
#include "features/pos/presentation/widgets/pos_product_picker.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_bottom_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora {

bool PosProductPickerPresenter::canScan(QWidget* context) {
  // No context, no container and no camera all mean the same to the caller: scanning is not
  // offered.
  ProviderContainer* container = context ? ProviderScope::maybeOf(context) : nullptr;
  if (!container) return false;
  const auto camera = container->read(posScannerCameraProvider);
  // The callback itself may be unset, so it is tested before it is called.
  return camera && camera->available && camera->available();
}

QCoro::Task<> PosProductPickerPresenter::scanInto(QWidget* context, QWidget* picker) {
  ProviderContainer* container = context ? ProviderScope::maybeOf(context) : nullptr;
  if (!container) co_return;
  const auto camera = container->read(posScannerCameraProvider);
  if (!camera || !camera->open) co_return;
  // A weak pointer, because the sheet can be closed while the scanner is open. A widget that is
  // not a product picker gives null here and ends the call before the camera is touched.
  const QPointer<PosProductPicker> target(qobject_cast<PosProductPicker*>(picker));
  // Checked before the camera opens, so no scan begins while a product is still being added.
  if (!target || target->isAdding()) co_return;
  std::unique_ptr<PosFrameSource> source = camera->open();
  // Opening can yield no source; the scan then ends without showing the page.
  if (!source) co_return;
  QCoro::Task<std::optional<QString>> scanning = PosProductScannerPage::open(context, std::move(source));
  const std::optional<QString> code = co_await std::move(scanning);
  // The picker is checked again after the wait. Leaving the page without a code, or reading only
  // spaces, submits nothing.
  if (!target || !code || code->trimmed().isEmpty()) co_return;
  target->submitCode(code->trimmed());
}

QCoro::Task<> PosProductPickerPresenter::show(QWidget* context, bool autoOpenScanner) {
  if (!context) co_return;
  const bool scan = canScan(context);
  // The builder captures only the two flags by value, so it holds no reference into this
  // coroutine. Everything it creates hangs from content and goes with it.
  QCoro::Task<QVariant> sheet = AppBottomSheet::show(context, [scan, autoOpenScanner]() -> QWidget* {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("PosProductPickerSheet"));
    content->setMinimumHeight(420);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 8, 20, 24);
    layout->setSpacing(12);
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(textLabel(QStringLiteral("Agregar productos"), {.style = TextStyle::title}, content));
    titles->addWidget(textLabel(QStringLiteral("Busca o escanea un producto"),
                                {.style = TextStyle::note, .color = ColorRole::onSurfaceVariant}, content));
    header->addLayout(titles, 1);
    auto* close = new QToolButton(content);
    close->setIcon(MaterialIcons::icon(MaterialIcons::close, ColorRole::accentText));
    close->setToolTip(QStringLiteral("Cerrar"));
    close->setAutoRaise(true);
    close->setProperty("variant", "icon");
    header->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(header);
    auto* row = new QHBoxLayout;
    auto* picker = new PosProductPicker(content);
    row->addWidget(picker, 1);
    if (scan) {
      auto* scanButton = new QToolButton(content);
      scanButton->setObjectName(QStringLiteral("PosPickerScanButton"));
      scanButton->setIcon(MaterialIcons::icon(MaterialIcons::qrCodeScanner, ColorRole::onAccent));
      scanButton->setIconSize(QSize(24, 24));
      scanButton->setFixedSize(48, 48);
      scanButton->setToolTip(QStringLiteral("Escanear producto"));
      AppTheme::setThemedStyleSheet(scanButton,
                                    QStringLiteral("QToolButton { background: @accent; border: none; border-radius: 14px; }"));
      row->addWidget(scanButton, 0, Qt::AlignTop);
      // With content as the context, the connection ends when the sheet's content is destroyed.
      QObject::connect(scanButton, &QToolButton::clicked, content,
                       [content, picker] { runDetached(scanInto(content, picker)); });
      if (autoOpenScanner) {
        // content has no parent while this builder runs, and scanInto() needs to find the
        // container from it. The zero timer puts the scan off until control is back in the event
        // loop, and it is dropped if content is destroyed first.
        QTimer::singleShot(0, content, [content, picker] { runDetached(scanInto(content, picker)); });
      }
    }
    // The field stays under the title while the results come and go; the spare height is below.
    layout->addLayout(row);
    layout->addStretch(1);
    // The cashier types or scans straight away: the search takes the keys from the start.
    content->setFocusProxy(picker->field());
    QObject::connect(close, &QToolButton::clicked, content, [content] { AppBottomSheet::close(content); });
    // One addition ends the sheet, so adding several products means opening it again for each.
    QObject::connect(picker, &PosProductPicker::productAdded, content, [content] { AppBottomSheet::close(content); });
    return content;
  });
  co_await std::move(sheet);
}

}  // namespace tallora
