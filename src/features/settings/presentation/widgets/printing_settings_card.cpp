/*
 * Builds the receipt-printer card as one column and keeps it in step with a
 * PrintingSettingsNotifier that holds the state. User actions go to the notifier, its changed
 * signal calls render(), and render() writes the state back into the widgets, so no widget is the
 * source of a setting. Saves and refreshes are coroutines run detached, and a save may finish
 * after the card is gone. The signals are connected before the first render and refresh, so the
 * result of that refresh is drawn.
 */
#include "features/settings/presentation/widgets/printing_settings_card.h"

#include "core/async/detached.h"
#include "features/settings/presentation/notifiers/printing_settings_notifier.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/divider_line.h"
#include "features/settings/presentation/widgets/settings_status_badge.h"
#include "features/settings/presentation/widgets/settings_switch.h"
#include "features/settings/presentation/widgets/settings_switch_row.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/app_snack_bar.h"
#include "presentation/widgets/load_state_view.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {
namespace {

const TextLook kHeading{TextStyle::body, TextWeight::bold};

// Where the host program finds its printers: the Windows spooler there, CUPS
// everywhere else.
QString printerSourceLine() {
#if defined(Q_OS_WIN)
  return QStringLiteral("USB o red · impresoras instaladas en Windows");
#else
  return QStringLiteral("USB o red · impresoras instaladas en CUPS");
#endif
}

// Runs a save and shows its snack bar while the card is still there.
QCoro::Task<> saveAndTell(QPointer<PrintingSettingsCard> card, std::shared_ptr<PrintingSettingsNotifier> notifier,
                          bool test) {
  // The coroutine holds its own QPointer and shared_ptr: the save can outlive the card, so the
  // notifier must stay alive until it returns, and the card is tested again before use. An empty
  // result shows no snack bar.
  const std::optional<QString> done = co_await notifier->save(test);
  if (card && done) AppSnackBar::show(card, {.message = *done});
}

}  // namespace

PrintingSettingsCard::PrintingSettingsCard(QWidget* parent)
    : QWidget(parent), notifier_(std::make_shared<PrintingSettingsNotifier>()) {
  setObjectName(QStringLiteral("PrintingSettingsCard"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);

  auto* title = new QHBoxLayout;
  title->setSpacing(12);
  auto* icon = new QLabel(MaterialIcons::glyph(MaterialIcons::print), this);
  icon->setProperty("textRole", "iconTile");
  icon->setFont(MaterialIcons::font(22));
  icon->setAlignment(Qt::AlignCenter);
  icon->setFixedSize(42, 42);
  title->addWidget(icon);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  // The headings break between words in a narrow window rather than widen the card.
  QLabel* heading = textLabel(QStringLiteral("Impresora predeterminada"), kHeading, this);
  heading->setWordWrap(true);
  titles->addWidget(heading);
  auto* line = new QLabel(printerSourceLine(), this);
  line->setProperty("textRole", "muted");
  line->setWordWrap(true);
  titles->addWidget(line);
  title->addLayout(titles, 1);
  badge_ = new SettingsStatusBadge(this);
  title->addWidget(badge_, 0, Qt::AlignVCenter);
  column->addLayout(title);
  column->addWidget(dividerLine(this));

  auto* device = new QHBoxLayout;
  QLabel* deviceHeading = textLabel(QStringLiteral("Dispositivo"), kHeading, this);
  deviceHeading->setWordWrap(true);
  device->addWidget(deviceHeading, 1);
  refresh_ = new QPushButton(MaterialIcons::icon(MaterialIcons::refresh, ColorRole::accentText), QStringLiteral("Actualizar"),
                             this);
  refresh_->setProperty("variant", "text");
  device->addWidget(refresh_);
  column->addLayout(device);
  progress_ = LoadStateView::busyLine(this, 4);
  column->addWidget(progress_);
  empty_ = new QLabel(
      QStringLiteral("No se encontraron impresoras. Empareja Bluetooth o instala la impresora USB/red y actualiza."), this);
  empty_->setObjectName(QStringLiteral("PrintersEmptyBox"));
  empty_->setWordWrap(true);
  AppTheme::setThemedStyleSheet(
      empty_, QStringLiteral("QLabel#PrintersEmptyBox { background: @accentFaint; border-radius: 12px; padding: 12px;"
                             " color: @onSurfaceVariant; }"));
  column->addWidget(empty_);
  printers_ = new QComboBox(this);
  printers_->setObjectName(QStringLiteral("ProductFormDropdownBox"));
  printers_->setMinimumHeight(44);
  // Sizing from a minimum of 10 characters rather than from the longest entry keeps a long printer
  // name from widening the card.
  printers_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  printers_->setMinimumContentsLength(10);
  column->addWidget(printers_);

  QLabel* paperHeading = textLabel(QStringLiteral("Tamaño del papel"), kHeading, this);
  paperHeading->setWordWrap(true);
  column->addWidget(paperHeading);
  auto* segments = new QHBoxLayout;
  segments->setSpacing(0);
  paper_ = new QButtonGroup(this);
  // The width in millimetres is also the button's id in the group, so idClicked delivers 58 or 80
  // directly and render() finds the segment by paper width. A further width would need its own
  // corner style below, since anything but 58 gets the right-hand end.
  for (int width : {58, 80}) {
    auto* segment = new QPushButton(QStringLiteral("%1 mm").arg(width), this);
    segment->setObjectName(QStringLiteral("PaperSegment"));
    segment->setCheckable(true);
    segment->setMinimumHeight(40);
    segment->setIcon(MaterialIcons::icon(MaterialIcons::receipt, ColorRole::accentText));
    // The two segments join into one pill: 58 rounds its left corners, 80 rounds its right ones
    // and drops its left border, so the shared edge is one pixel wide instead of two.
    AppTheme::setThemedStyleSheet(
        segment, QStringLiteral("QPushButton#PaperSegment { border: 1px solid @outlineVariant; padding: 8px 18px;"
                                " background: transparent; font-weight: 600; border-radius: 0px; }"
                                "QPushButton#PaperSegment:checked { background: @accentSoft; color: @accent; }") +
                     (width == 58 ? QStringLiteral("QPushButton#PaperSegment { border-top-left-radius: 20px;"
                                                   " border-bottom-left-radius: 20px; }")
                                  : QStringLiteral("QPushButton#PaperSegment { border-top-right-radius: 20px;"
                                                   " border-bottom-right-radius: 20px; border-left: none; }")));
    paper_->addButton(segment, width);
    segments->addWidget(segment, 1);
  }
  column->addLayout(segments);

  autoCut_ = new SettingsSwitchRow(QStringLiteral("Corte automático"), QStringLiteral("Cortar el papel después de cada ticket"),
                                   this);
  column->addWidget(autoCut_);
  autoPrint_ = new SettingsSwitchRow(QStringLiteral("Impresión automática"),
                                     QStringLiteral("Imprimir el ticket al completar una venta en el POS"), this);
  column->addWidget(autoPrint_);
  error_ = new QLabel(this);
  error_->setObjectName(QStringLiteral("PrintingSettingsError"));
  error_->setWordWrap(true);
  setTextColor(error_, ColorRole::error);
  column->addWidget(error_);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  buttons->addStretch();
  test_ = new QPushButton(MaterialIcons::icon(MaterialIcons::science, ColorRole::accentText),
                          QStringLiteral("Imprimir prueba"), this);
  test_->setProperty("variant", "outlined");
  save_ = new QPushButton(QStringLiteral("Guardar"), this);
  save_->setProperty("variant", "filled");
  buttons->addWidget(test_);
  buttons->addWidget(save_);
  column->addLayout(buttons);

  connect(refresh_, &QPushButton::clicked, this, [this] { runDetached(notifier_->refresh()); });
  // activated, idClicked and clicked report user actions, not setCurrentIndex() or setChecked(),
  // so render() can write state into these widgets without calling the notifier back. With toggled
  // instead, a redraw would be reported as a new choice.
  connect(printers_, &QComboBox::activated, this,
          [this](int index) { notifier_->selectPrinter(printers_->itemData(index).toString()); });
  connect(paper_, &QButtonGroup::idClicked, this, [this](int width) { notifier_->setPaperWidth(width); });
  connect(autoCut_->toggle(), &QAbstractButton::clicked, this, [this](bool on) { notifier_->setAutoCut(on); });
  connect(autoPrint_->toggle(), &QAbstractButton::clicked, this,
          [this](bool on) { runDetached(notifier_->setAutoPrint(on)); });
  connect(test_, &QPushButton::clicked, this, [this] { save(true); });
  connect(save_, &QPushButton::clicked, this, [this] { save(false); });
  connect(notifier_.get(), &StateNotifierBase::changed, this, &PrintingSettingsCard::render);
  render();
  runDetached(notifier_->refresh());
}

// A running save may still share ownership of the notifier, so it is disposed explicitly rather
// than left to the release of this shared_ptr.
PrintingSettingsCard::~PrintingSettingsCard() { notifier_->dispose(); }

// Gives null for a width other than 58 or 80, as the group has no button with that id. The
// downcast holds because the constructor adds nothing but QPushButtons.
QPushButton* PrintingSettingsCard::paperButton(int width) const {
  return static_cast<QPushButton*>(paper_->button(width));
}

void PrintingSettingsCard::save(bool test) { runDetached(saveAndTell(this, notifier_, test)); }

// Redraws the card from the state without comparing old and new. It must not call anything that
// changes the notifier, since the changed signal leads straight back here.
void PrintingSettingsCard::render() {
  const PrintingSettingsState& s = notifier_->state();
  badge_->setVerified(s.verified);
  refresh_->setEnabled(!s.loading);
  progress_->setVisible(s.loading);
  // While loading, both the empty box and the list are hidden; afterwards exactly one of them
  // shows, depending on whether printers were found.
  empty_->setVisible(!s.loading && s.printers.isEmpty());
  printers_->setVisible(!s.loading && !s.printers.isEmpty());
  // Clearing and refilling moves the current index several times; the blocker hides those passing
  // values from listeners of the combo box until render() returns.
  const QSignalBlocker quiet(printers_);
  printers_->clear();
  for (const PosPrinterDevice& printer : s.printers) {
    printers_->addItem(MaterialIcons::icon(MaterialIcons::print, ColorRole::onSurfaceVariant),
                       printer.name, printer.id);
  }
  // findData() matches the id stored with the item and gives -1 when the chosen printer is absent
  // from the list, which leaves the field without a selection, just as no choice does.
  printers_->setCurrentIndex(s.selected ? printers_->findData(s.selected->id) : -1);
  if (QAbstractButton* segment = paper_->button(s.paperWidth)) {
    segment->setChecked(true);
  } else {
    // A width other than the two offered selects neither.
    paper_->setExclusive(false);
    // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity is off while
    // both are cleared. A stored width of 72, for example, ends here with neither segment marked.
    for (QAbstractButton* button : paper_->buttons()) button->setChecked(false);
    paper_->setExclusive(true);
  }
  autoCut_->toggle()->setChecked(s.autoCut);
  autoPrint_->toggle()->setChecked(s.autoPrint);
  error_->setText(s.errorMessage.value_or(QString()));
  error_->setVisible(s.errorMessage.has_value());
  // Saving and test printing both need a chosen printer and no save in progress; disabling the
  // buttons also keeps a second click from starting a parallel save.
  const bool ready = s.selected.has_value() && !s.saving;
  test_->setEnabled(ready);
  save_->setEnabled(ready);
  save_->setIcon(MaterialIcons::icon(s.saving ? MaterialIcons::sync : MaterialIcons::save, ColorRole::onAccent));
}

}  // namespace tallora
