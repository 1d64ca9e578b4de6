/*
 * Builds the screen on which a company supplies its missing signature and logo. Once shown under a
 * provider container the page subscribes to the taxpayer state; follow stores the state and calls
 * rebuild, and resizeEvent calls it too when the width crosses kWideFrom. rebuild compares a key
 * of what is shown with the last one and replaces body_ only when they differ. The two upload
 * views outlive a body: they are detached before the old one goes, and pendingSteps places them in
 * the new one. The free functions build the cards and keep no state.
 */
#include "features/taxpayer/presentation/pages/taxpayer_configuration_page.h"

#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"
#include "features/taxpayer/presentation/widgets/taxpayer_configuration_views.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/card_rows.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/window/desktop_window_buttons.h"
#include "presentation/window/desktop_window_drag_area.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace tallora {
namespace {

// The scroll area takes ownership of content, so callers may pass a widget without a parent. Its
// layout must be set before this call, since QScrollArea does not show a widget whose layout
// arrives later.
QWidget* scrolling(QWidget* content, QWidget* parent) {
  auto* area = new QScrollArea(parent);
  // Lets the content follow the viewport's width; the word-wrapped labels inside then reflow
  // instead of scrolling sideways.
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidget(content);
  // The second selector reaches the content itself, which sits inside the area's viewport. Both
  // need to be transparent for the page's background to show through.
  area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
  return area;
}

QWidget* header(QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(14);
  row->addWidget(CardUi::badge(CardGlyphs::settings, ColorRole::accentText, 48, box), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  QLabel* heading = textLabel(QStringLiteral("Configura tu empresa"), {TextStyle::headline}, box);
  // Larger than any step of the scale: the one screen a new company starts on.
  QFont headingFont = heading->font();
  headingFont.setPixelSize(24);
  heading->setFont(headingFont);
  texts->addWidget(heading);
  QLabel* line = textLabel(QStringLiteral("Completa la configuración necesaria antes de comenzar a utilizar Tallora."),
                           {TextStyle::body, {}, CardColors::grey}, box);
  // Without wrapping, the full sentence would set the minimum width of the column and the narrow
  // layout could not shrink below it.
  line->setWordWrap(true);
  texts->addWidget(line);
  row->addLayout(texts, 1);
  box->setObjectName(QStringLiteral("TaxpayerConfigurationHeader"));
  return box;
}

// Shows the same progress three ways: a count, a bar and a percentage. With one of two
// requirements met, completed is 1 and ratio 0.5, which gives "1 de 2", a bar value of 500 and
// "50% completado".
QWidget* progress(int completed, int total, double ratio, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("TaxpayerConfigurationProgress"));
  auto* column = new QVBoxLayout(box);
  column->setSpacing(8);
  auto* top = new QHBoxLayout;
  top->addWidget(textLabel(QStringLiteral("Progreso de configuración"), {TextStyle::body, TextWeight::semibold}, box),
                 1);
  QLabel* count = textLabel(QString::number(completed) + QStringLiteral(" de ") + QString::number(total),
                            {TextStyle::body, TextWeight::semibold, ColorRole::accentText}, box);
  count->setObjectName(QStringLiteral("ProgressCount"));
  top->addWidget(count);
  column->addLayout(top);
  auto* bar = new QProgressBar(box);
  bar->setRange(0, 1000);
  // The bar counts in thousandths because QProgressBar takes whole numbers. The clamp keeps the
  // value in range, as setValue ignores one outside it.
  bar->setValue(int(std::clamp(ratio, 0.0, 1.0) * 1000));
  bar->setTextVisible(false);
  bar->setFixedHeight(8);
  AppTheme::setThemedStyleSheet(bar, QStringLiteral("QProgressBar { background: @accentSoft; border: none; border-radius: 4px; }"
                                                     "QProgressBar::chunk { background: @accent; border-radius: 4px; }"));
  column->addWidget(bar);
  QLabel* percent = textLabel(QString::number(std::lround(ratio * 100)) + QStringLiteral("% completado"),
                              {TextStyle::caption, {}, CardColors::grey}, box);
  percent->setObjectName(QStringLiteral("ProgressPercent"));
  column->addWidget(percent);
  // The object name set above belongs to the inner box, not to the surface returned here. A lookup
  // by that name finds the box.
  return new TaxpayerConfigurationSurface(box, 16, ColorRole::accent, parent);
}

QWidget* errorView(const QString& message, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("TaxpayerConfigurationError"));
  auto* column = new QVBoxLayout(box);
  column->setAlignment(Qt::AlignCenter);
  column->addWidget(CardUi::glyph(CardGlyphs::error, 40, CardColors::red, box), 0, Qt::AlignHCenter);
  QLabel* title = textLabel(QStringLiteral("No pudimos cargar tu empresa"), {TextStyle::subtitle}, box);
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);
  QLabel* text = textLabel(message, {TextStyle::note, {}, CardColors::grey}, box);
  text->setObjectName(QStringLiteral("ErrorMessage"));
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  column->addWidget(text);
  return box;
}

QWidget* statusBadge(bool done, QWidget* parent) {
  return done ? CardUi::pill(QStringLiteral("Completado"), CardColors::green, 0, parent)
              : CardUi::pill(QStringLiteral("Pendiente"), CardColors::grey, 0, parent);
}

// Lists both requirements whether met or not, unlike pendingSteps, which shows only the missing
// ones.
QWidget* requirementsCard(bool hasSignature, bool hasLogo, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("RequirementsCard"));
  auto* column = new QVBoxLayout(box);
  column->setSpacing(10);
  column->addWidget(textLabel(QStringLiteral("Requisitos"), {TextStyle::emphasis, TextWeight::bold}, box));
  // Captures by reference, which is fine as long as it is called only inside this function: box
  // and column are locals.
  const auto addRow = [&](char16_t icon, const QString& label, bool done) {
    auto* row = new QHBoxLayout;
    row->addWidget(CardUi::glyph(icon, 20, done ? ColorRole::accentText : CardColors::grey, box));
    row->addWidget(textLabel(label, {TextStyle::body, TextWeight::medium}, box), 1);
    row->addWidget(statusBadge(done, box));
    column->addLayout(row);
  };
  addRow(CardGlyphs::key, QStringLiteral("Firma electrónica"), hasSignature);
  addRow(CardGlyphs::image, QStringLiteral("Logo de la empresa"), hasLogo);
  return new TaxpayerConfigurationSurface(box, 16, ColorRole::accent, parent);
}

QWidget* configurationStatus(bool isComplete, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("ConfigurationStatus"));
  auto* column = new QVBoxLayout(box);
  column->setSpacing(8);
  const ColorRole color = isComplete ? CardColors::green : CardColors::amber;
  auto* top = new QHBoxLayout;
  top->addWidget(CardUi::glyph(isComplete ? CardGlyphs::verified : CardGlyphs::shield, 26, color, box));
  top->addWidget(
      textLabel(isComplete ? QStringLiteral("Requisitos completados") : QStringLiteral("Configuración requerida"),
                {TextStyle::emphasis, TextWeight::bold}, box),
      1);
  column->addLayout(top);
  QLabel* line = textLabel(
      isComplete
          ? QStringLiteral(
                "La firma electrónica y el logo están configurados. Tallora está verificando el estado de tu empresa.")
          : QStringLiteral("Configura la firma electrónica y el logo antes de acceder a los módulos de Tallora."),
      {TextStyle::note, {}, CardColors::grey}, box);
  line->setWordWrap(true);
  column->addWidget(line);
  // With both requirements met the user has nothing left to do here, so a busy line and a waiting
  // text are added in place of further instructions.
  if (isComplete) {
    auto* waiting = new QHBoxLayout;
    QProgressBar* spinner = LoadStateView::busyLine(box, 4);
    spinner->setFixedWidth(16);
    waiting->addWidget(spinner);
    waiting->addWidget(textLabel(QStringLiteral("Esperando confirmación del servidor..."),
                                 {TextStyle::caption, TextWeight::medium, CardColors::green}, box),
                       1);
    column->addLayout(waiting);
  }
  return new TaxpayerConfigurationSurface(box, 16, color, parent);
}

// One numbered step: indicator, title and description, a divider and its content.
QWidget* configurationStep(int number, const QString& title, const QString& description, QWidget* content,
                           ColorRole accent, QWidget* parent) {
  // Starts without a parent and is handed to the surface at the end, once its layout is filled.
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  auto* top = new QHBoxLayout;
  top->setSpacing(12);
  QLabel* indicator = textLabel(QString::number(number), {TextStyle::emphasis, TextWeight::bold, accent}, box);
  indicator->setObjectName(QStringLiteral("StepNumber"));
  indicator->setAlignment(Qt::AlignCenter);
  // The 32 pixel square and the 16 pixel radius below belong together: half the side makes the
  // badge a circle. Change one and the other has to follow.
  indicator->setFixedSize(32, 32);
  AppTheme::setThemedStyleSheet(indicator, QStringLiteral("background: %1; color: %2; border-radius: 16px;")
                                               .arg(CardUi::tint(accent), roleName(accent)));
  top->addWidget(indicator, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  QLabel* heading = textLabel(title, {TextStyle::subtitle}, box);
  heading->setObjectName(QStringLiteral("StepTitle"));
  texts->addWidget(heading);
  QLabel* line = textLabel(description, {TextStyle::note, {}, CardColors::grey}, box);
  line->setWordWrap(true);
  texts->addWidget(line);
  top->addLayout(texts, 1);
  column->addLayout(top);
  auto* divider = new QFrame(box);
  divider->setFixedHeight(1);
  AppTheme::setThemedStyleSheet(divider, QStringLiteral("background: @divider;"));
  column->addWidget(divider);
  // Moves the upload view into this step. It arrives without a parent, either just created or
  // detached by rebuild, and from here on would be destroyed with the step unless detached again.
  content->setParent(box);
  column->addWidget(content);
  auto* surface = new TaxpayerConfigurationSurface(box, 18, accent, parent);
  // The number is the position among the steps now on screen, not a fixed identity: the logo is
  // step 2 while the signature is missing and step 1 once it is there.
  surface->setProperty("step", number);
  surface->setObjectName(QStringLiteral("TaxpayerConfigurationStep"));
  return surface;
}

}  // namespace

// Sets up only what stays for the page's lifetime: the outer column and the window title bar. The
// body is added below the bar by rebuild, which relies on this layout being a QVBoxLayout.
TaxpayerConfigurationPage::TaxpayerConfigurationPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TaxpayerConfigurationPage"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* titleBar = new QWidget(this);
  titleBar->setObjectName(QStringLiteral("ConfigurationWindowTitleBar"));
  titleBar->setFixedHeight(36);
  auto* bar = new QHBoxLayout(titleBar);
  bar->setContentsMargins(0, 0, 0, 0);
  bar->setSpacing(0);
  bar->addWidget(new DesktopWindowDragArea(new QWidget, nullptr, titleBar), 1);
  bar->addWidget(new DesktopWindowButtons(nullptr, titleBar));
  column->addWidget(titleBar);
}

void TaxpayerConfigurationPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A page can be shown many times, but one subscription is enough; a second would run follow
  // twice for each change.
  if (!subscriptions_.empty()) return;
  ProviderContainer* container = ProviderScope::maybeOf(this);
  // Leaves subscriptions_ empty, so the next show event tries again.
  if (!container) return;
  subscriptions_.push_back(
      container->listenState(taxpayerProvider, [this](const TaxpayerState& state) { follow(state); }, true));
}

void TaxpayerConfigurationPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool wide = width() >= kWideFrom;
  // Resizing within the same layout costs nothing. Before the first body exists the check lets the
  // width through, so wide_ is already right when the first state arrives.
  if (wide == wide_ && body_) return;
  wide_ = wide;
  rebuild();
}

void TaxpayerConfigurationPage::follow(const TaxpayerState& state) {
  // Keeps a copy because a resize has to rebuild without a new state being delivered.
  state_ = state;
  rebuild();
}

// Returns a box with one step per missing requirement, numbered from 1 without gaps. When nothing
// is missing the box is empty. Call it only after rebuild has detached the views.
QWidget* TaxpayerConfigurationPage::pendingSteps(bool hasSignature, bool hasLogo, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  int number = 0;
  if (!hasSignature) {
    // Reuses a view that is still alive, which is how a chosen file or typed password survives a
    // change of layout. A new one is made without a parent, and configurationStep gives it one.
    if (!signature_) signature_ = new TaxpayerSignatureConfiguration(false, false);
    column->addWidget(configurationStep(
        ++number, QStringLiteral("Firma electrónica"),
        QStringLiteral("Carga tu certificado electrónico en formato .p12 e ingresa la contraseña correspondiente."),
        signature_, ColorRole::accentText, box));
  } else if (signature_) {
    // rebuild has already detached the view, so no parent would delete it. Deletion waits for the
    // event loop, after which the QPointer reads null and a requirement that becomes missing again
    // gets a fresh view.
    signature_->deleteLater();
  }
  if (!hasLogo) {
    if (!logo_) logo_ = new TaxpayerLogoConfiguration(false, false);
    column->addWidget(configurationStep(
        ++number, QStringLiteral("Logo de la empresa"),
        QStringLiteral("Carga el logo que será utilizado en los documentos y comprobantes de tu empresa."), logo_,
        CardColors::violet, box));
  } else if (logo_) {
    logo_->deleteLater();
  }
  return box;
}

void TaxpayerConfigurationPage::rebuild() {
  // A resize can come before the first state; there is nothing to draw yet.
  if (!state_) return;
  const TaxpayerState& state = *state_;
  const bool hasTaxpayer = state.taxpayer.has_value();
  const bool hasSignature = hasTaxpayer && state.taxpayer->hasSignature;
  const bool hasLogo = hasTaxpayer && state.taxpayer->hasLogo;
  // With the company loaded, what fails on this page is an upload, and the
  // upload's view names it at its field: "No pudimos cargar tu empresa"
  // would be untrue. The error view is for a company that did not load.
  const QString errorText = state.hasError() && !hasTaxpayer
                                ? state.errorMessage.value_or(QStringLiteral("Ocurrió un error durante la configuración."))
                                : QString();
  // Only what the page shows decides a rebuild, so the upload views keep
  // their chosen file and typed password through other state changes.
  const QString key = QStringList{hasTaxpayer ? state.taxpayer->toString() : QString(), QString::number(hasSignature),
                                  QString::number(hasLogo), errorText, QString::number(wide_)}
                          .join(u'\x1f');
  // wide_ is part of the key, so crossing the width limit gets past this check. For a company with
  // a signature but no logo in the wide layout, the fields after the company's text are 1, 0, an
  // empty error and 1. The separator keeps neighbouring fields from running together.
  if (key == builtKey_ && body_) return;
  builtKey_ = key;
  // Keep the upload views out of the old body before it goes.
  if (signature_) signature_->setParent(nullptr);
  // Losing its parent also hides the view, so it does not appear as a window of its own between
  // two bodies.
  if (logo_) logo_->setParent(nullptr);
  // Deferred, because an immediate delete could destroy widgets that are still running the call
  // that led here. Everything left inside goes with the body.
  if (body_) body_->deleteLater();

  body_ = new QWidget(this);
  body_->setObjectName(QStringLiteral("ConfigurationBody"));
  auto* layout = new QHBoxLayout(body_);
  layout->setContentsMargins(0, 0, 0, 0);
  // Without a company there is nothing to configure, so neither steps nor progress are built.
  if (!hasTaxpayer) {
    layout->addWidget(errorView(QStringLiteral("No se pudo obtener la información del contribuyente."), body_));
  } else {
    // Each flag counts as 0 or 1, so completed runs from 0 to 2 and ratio is 0, 0.5 or 1. A third
    // requirement would need the divisor here and the totals passed to progress changed together.
    const int completed = int(hasSignature) + int(hasLogo);
    const double ratio = completed / 2.0;
    const bool complete = hasSignature && hasLogo;
    if (wide_) {
      auto* left = new QWidget;
      auto* leftColumn = new QVBoxLayout(left);
      leftColumn->setContentsMargins(32, 24, 24, 32);
      leftColumn->setSpacing(20);
      leftColumn->addWidget(header(left));
      leftColumn->addWidget(new TaxpayerCompanyProfileCard(*state.taxpayer, left));
      leftColumn->addWidget(pendingSteps(hasSignature, hasLogo, left));
      leftColumn->addStretch(1);
      // The only stretching item in the row: the right column has a fixed width, so the left one
      // takes up all extra space.
      layout->addWidget(scrolling(left, body_), 3);
      auto* divider = new QFrame(body_);
      divider->setFixedWidth(1);
      AppTheme::setThemedStyleSheet(divider, QStringLiteral("background: @divider;"));
      layout->addWidget(divider);
      auto* right = new QWidget;
      auto* rightColumn = new QVBoxLayout(right);
      rightColumn->setContentsMargins(24, 24, 32, 32);
      rightColumn->setSpacing(16);
      if (!errorText.isEmpty()) rightColumn->addWidget(errorView(errorText, right));
      rightColumn->addWidget(progress(completed, 2, ratio, right));
      rightColumn->addWidget(requirementsCard(hasSignature, hasLogo, right));
      rightColumn->addWidget(configurationStatus(complete, right));
      rightColumn->addStretch(1);
      QWidget* rightScroll = scrolling(right, body_);
      rightScroll->setFixedWidth(380);
      layout->addWidget(rightScroll);
    } else {
      // One column has no side panel, so progress moves above the steps and the status follows
      // them. The requirements card is left out.
      auto* single = new QWidget;
      auto* column = new QVBoxLayout(single);
      column->setContentsMargins(16, 16, 16, 24);
      column->setSpacing(16);
      column->addWidget(header(single));
      column->addWidget(new TaxpayerCompanyProfileCard(*state.taxpayer, single));
      column->addWidget(progress(completed, 2, ratio, single));
      if (!errorText.isEmpty()) column->addWidget(errorView(errorText, single));
      column->addWidget(pendingSteps(hasSignature, hasLogo, single));
      column->addWidget(configurationStatus(complete, single));
      column->addStretch(1);
      layout->addWidget(scrolling(single, body_));
    }
  }
  // The cast holds because the constructor installs a QVBoxLayout. this-> is needed since the
  // local variable layout hides the method of that name.
  static_cast<QVBoxLayout*>(this->layout())->addWidget(body_, 1);
  // A child created after its parent is on screen starts out hidden.
  body_->show();
}

}  // namespace tallora
