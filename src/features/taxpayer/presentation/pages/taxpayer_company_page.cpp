/*
 * Draws the company page: a header card with logo, name and RUC above or beside a strip of tabs,
 * redrawn from provider state instead of patched in place. Changes in the taxpayer, session or
 * logo state, a tab or panel tap and a crossing of the desktop width all end in the page's
 * `rebuild`, which throws the old content away and moves the one header widget into the new tree.
 * The header runs the logo upload itself, as a coroutine that can outlive the widget, so it checks
 * a guarded pointer after each wait. Cashiers get a reduced set of tabs and sections.
 */
#include "features/taxpayer/presentation/pages/taxpayer_company_page.h"

#include "core/async/detached.h"
#include "core/auth/session_providers.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/capabilities/presentation/widgets/capability_features_panel.h"
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"
#include "features/taxpayer/presentation/widgets/taxpayer_configuration_views.h"
#include "features/taxpayer/presentation/widgets/taxpayer_environment_badge.h"
#include "features/taxpayer/presentation/widgets/taxpayer_establishments.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_spacing.h"
#include "presentation/widgets/app_toast.h"
#include "presentation/widgets/card_rows.h"
#include "presentation/widgets/file_picker_provider.h"
#include "presentation/widgets/load_state_view.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tallora {
namespace {

// The switch has no default, so a compiler can warn when a new tab is left out. A value outside
// the enum gives an empty label.
QString tabLabel(TaxpayerCompanyTab tab) {
  switch (tab) {
    case TaxpayerCompanyTab::information: return QStringLiteral("Información");
    case TaxpayerCompanyTab::establishments: return QStringLiteral("Establecimientos");
    case TaxpayerCompanyTab::features: return QStringLiteral("Funciones");
  }
  return {};
}

// Same shape as `tabLabel`, but a value outside the enum falls back to the info glyph, so a tab
// button still has an icon.
char16_t tabIcon(TaxpayerCompanyTab tab) {
  switch (tab) {
    case TaxpayerCompanyTab::information: return CardGlyphs::info;
    case TaxpayerCompanyTab::establishments: return CardGlyphs::store;
    case TaxpayerCompanyTab::features: return CardGlyphs::plan;
  }
  return CardGlyphs::info;
}

// Takes the text after the last dot, trimmed and in lower case: "Logo.Final.PNG" gives "png". A
// name without a dot and a name ending in one ("logo.") both give an empty string, which
// `_pickAndUpload` then rejects.
QString extensionOf(const QString& name) {
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot + 1).trimmed().toLower();
}

// Builds the full-page notice that `rebuild` shows when there is no company. The box is returned
// without a parent; the caller has to put it in a layout, which then gives it one. `objectName`
// tells the error notice from the empty one.
QWidget* centredMessage(char16_t icon, ColorRole color, const QString& title, const QString& message,
                        const QString& objectName) {
  auto* box = new QWidget;
  box->setObjectName(objectName);
  auto* column = new QVBoxLayout(box);
  column->setAlignment(Qt::AlignCenter);
  QLabel* badge = CardUi::glyph(icon, 34, color, box);
  // A 64 px square with a 32 px corner radius is drawn as a circle; change both numbers together.
  badge->setFixedSize(64, 64);
  AppTheme::setThemedStyleSheet(badge, QStringLiteral("background: %1; border-radius: 32px; color: %2;")
                                           .arg(CardUi::tint(color), roleName(color)));
  column->addWidget(badge, 0, Qt::AlignHCenter);
  QLabel* heading = textLabel(title, {TextStyle::subtitle}, box);
  heading->setAlignment(Qt::AlignCenter);
  column->addWidget(heading);
  QLabel* line = textLabel(message, {TextStyle::note, {}, CardColors::grey}, box);
  line->setObjectName(QStringLiteral("MessageText"));
  line->setAlignment(Qt::AlignCenter);
  line->setWordWrap(true);
  column->addWidget(line);
  return box;
}

}  // namespace

// ---- Header ----

TaxpayerCompanyHeader::TaxpayerCompanyHeader(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TaxpayerCompanyHeader"));
  // The layout installs itself on the widget. `rebuild` uses `layout()` without a null check, so
  // this has to come first.
  new QVBoxLayout(this);
}

// Replaces what the page knows about the company and redraws. `busy_` and `uploading_` are not
// part of `Data`, so an update arriving in the middle of an upload leaves them as they are.
void TaxpayerCompanyHeader::setData(const Data& data) {
  data_ = data;
  rebuild();
}

// Empties the layout and builds a new card from `data_`, `busy_` and `uploading_`. Code that
// changes one of these must call it afterwards, since no widget is updated in place.
void TaxpayerCompanyHeader::rebuild() {
  QLayout* old = layout();
  while (QLayoutItem* item = old->takeAt(0)) {
    // Deleted later, not at once: `_pickAndUpload` gets here from the click of a button inside
    // this very card, and that button must survive until its signal has returned. Deleting the
    // layout item does not delete its widget, so both steps are needed.
    if (QWidget* widget = item->widget()) widget->deleteLater();
    delete item;
  }
  auto* card = new QFrame(this);
  card->setObjectName(QStringLiteral("HeaderCard"));
  // Names such as `@surface` are not Qt style sheet syntax, so the sheet has to go through
  // `AppTheme`. The `#HeaderCard` selector keeps the border off the labels inside, which are
  // QFrames too.
  AppTheme::setThemedStyleSheet(card,
      QStringLiteral("QFrame#HeaderCard { background: @surface; border: 1px solid @cardBorder; border-radius: 18px; }"
                     "QPushButton#LogoButton { border: none; color: @accent; font-weight: 600; padding: 6px 10px; }"
                     "QPushButton#LogoButton:disabled { color: @onSurfaceDisabled; }"
                     "QPushButton#EditLogoButton { background: @surface; border: 1px solid @cardBorder; border-radius: 15px; }"));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(20, 24, 20, 20);
  column->setSpacing(8);
  // No alignment for the whole column: the wrapped name needs the full width to know its height.

  auto* avatarBox = new QWidget(card);
  avatarBox->setFixedSize(96, 96);
  auto* avatar = new QLabel(avatarBox);
  avatar->setObjectName(QStringLiteral("CompanyAvatar"));
  avatar->setGeometry(0, 0, 96, 96);
  avatar->setAlignment(Qt::AlignCenter);
  AppTheme::setThemedStyleSheet(
      avatar, QStringLiteral("background: @accent; color: @onAccent; border-radius: 48px; font-size: 34px; font-weight: 700;"));
  // Covers three phases: the stored logo is being read, the file picker is open, or the upload is
  // running. The ellipsis wins over a logo that is already loaded.
  const bool spinning = data_.isLogoLoading || busy_ || uploading_;
  const QString name = data_.name.trimmed();
  // " acme" gives "A"; a blank name gives "T" here and "Empresa" as the heading below.
  const QString initial = name.isEmpty() ? QStringLiteral("T") : name.left(1).toUpper();
  if (spinning) {
    avatar->setText(QStringLiteral("…"));
  } else if (data_.logoBytes && !data_.logoBytes->isEmpty()) {
    QImage image;
    // Bytes that do not decode as an image fall back to the initial. A decoded one is fitted into
    // 72 x 72 with its proportions kept, so 300 x 150 becomes 72 x 36 inside the 96 px circle.
    if (image.loadFromData(*data_.logoBytes)) {
      avatar->setPixmap(QPixmap::fromImage(image.scaled(72, 72, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
      // A logo is drawn for a white page in either theme.
      AppTheme::setThemedStyleSheet(avatar, QStringLiteral("background: @onAccent; border: 2px solid @accent; border-radius: 48px;"));
    } else {
      avatar->setText(initial);
    }
  } else {
    avatar->setText(initial);
  }
  if (data_.canEditLogo) {
    auto* edit = new QPushButton(MaterialIcons::glyph(CardGlyphs::edit), avatarBox);
    edit->setObjectName(QStringLiteral("EditLogoButton"));
    edit->setFont(MaterialIcons::font(16));
    // 66 + 30 = 96, so the button sits flush in the lower right corner of the avatar box. The box
    // has no layout, hence the fixed position, and the button is created after the avatar so that
    // it is stacked above it.
    edit->setGeometry(66, 66, 30, 30);
    edit->setCursor(Qt::PointingHandCursor);
    // This button stays enabled during an upload; the check at the top of `_pickAndUpload` turns
    // the extra click into a no-op.
    connect(edit, &QPushButton::clicked, this, [this] { runDetached(_pickAndUpload()); });
  }
  column->addWidget(avatarBox, 0, Qt::AlignHCenter);
  QLabel* title = textLabel(name.isEmpty() ? QStringLiteral("Empresa") : name, {TextStyle::title}, card);
  title->setObjectName(QStringLiteral("CompanyName"));
  title->setAlignment(Qt::AlignCenter);
  title->setWordWrap(true);
  column->addWidget(title);
  auto* rucRow = new QHBoxLayout;
  rucRow->setAlignment(Qt::AlignCenter);
  rucRow->addWidget(CardUi::glyph(CardGlyphs::badge, 16, CardColors::grey, card));
  QLabel* ruc = textLabel(QStringLiteral("RUC ") + data_.ruc.trimmed(),
                          {TextStyle::note, TextWeight::medium, CardColors::grey}, card);
  ruc->setObjectName(QStringLiteral("CompanyRuc"));
  rucRow->addWidget(ruc);
  column->addLayout(rucRow);
  if (data_.canEditLogo) {
    // The text changes for the upload itself, not while the picker is open; in that phase the
    // button keeps its label and is just disabled through `busy_`.
    const QString label = uploading_ ? QStringLiteral("Subiendo...")
                          : data_.hasLogo ? QStringLiteral("Cambiar logo")
                                          : QStringLiteral("Agregar logo");
    auto* button = new QPushButton(label, card);
    button->setObjectName(QStringLiteral("LogoButton"));
    button->setIcon(MaterialIcons::icon(CardGlyphs::addPhoto, ColorRole::accentText));
    button->setEnabled(!busy_ && !uploading_);
    connect(button, &QPushButton::clicked, this, [this] { runDetached(_pickAndUpload()); });
    column->addWidget(button, 0, Qt::AlignHCenter);
  }
  old->setContentsMargins(0, 0, 0, 0);
  old->addWidget(card);
}

// Picks a file, checks it, uploads it and reloads the logo. `busy_` spans the whole run and blocks
// a second one, while `uploading_` marks the part after the file was accepted. The header may be
// destroyed during any wait, so `self` is tested after each one before a member is touched.
QCoro::Task<> TaxpayerCompanyHeader::_pickAndUpload() {
  if (!data_.canEditLogo || busy_ || uploading_) co_return;
  busy_ = true;
  rebuild();
  const QPointer<TaxpayerCompanyHeader> self(this);
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) co_return;
  std::optional<PickedFile> picked;
  try {
    const auto picker = container->read(filePickerProvider);
    const QString title = QStringLiteral("Seleccionar logo");
    const QStringList extensions{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")};
    picked = co_await picker->pickFile(this, title, extensions);
  } catch (...) {
    if (self) {
      AppToast::show(this, QStringLiteral("No se pudo seleccionar el logo."));
      busy_ = false;
      rebuild();
    }
    co_return;
  }
  if (!self) co_return;
  // Shared exit for the steps before the upload. An empty message means the user cancelled, and no
  // toast is shown. It uses `this`, so call it after `self` has been checked and with no wait in
  // between.
  const auto stop = [this](const QString& message) {
    if (!message.isEmpty()) AppToast::show(this, message);
    busy_ = false;
    rebuild();
  };
  if (!picked) co_return stop(QString());
  const QString extension = extensionOf(picked->name);
  // The name is checked here as well as being filtered in the picker: "foto.JPEG" passes as
  // "jpeg", "foto.gif" ends with the message.
  if (extension != QLatin1String("png") && extension != QLatin1String("jpg") && extension != QLatin1String("jpeg")) {
    co_return stop(QStringLiteral("Selecciona una imagen PNG, JPG o JPEG."));
  }
  // Missing bytes and an empty file are treated alike. Past this line `*picked->bytes` can be
  // dereferenced.
  if (!picked->bytes || picked->bytes->isEmpty()) co_return stop(QStringLiteral("No se pudo leer el archivo seleccionado."));
  uploading_ = true;
  rebuild();
  // Copied before the waits, because `setData` may replace `data_` meanwhile; the reload below
  // must address the company the upload was started for.
  const QString ruc = data_.ruc;
  QString message;
  try {
    const auto notifier = container->read(taxpayerProvider);
    co_await notifier->uploadLogo(*picked->bytes, picked->name);
    if (!self) co_return;
    // `uploadLogo` returns no result: a failure on the server shows up in the notifier's state, so
    // that has to be read before success is announced.
    if (notifier->state().hasError()) {
      message = notifier->state().errorMessage.value_or(QStringLiteral("No se pudo actualizar el logo."));
    } else {
      // The image bytes live in a provider of their own, keyed by RUC, so they are read again
      // after the upload. Waiting for the reload keeps the ellipsis up until it has finished.
      const auto logo = container->refresh(taxpayerLogoProvider(ruc));
      co_await logo->reload();
      if (!self) co_return;
      message = data_.hasLogo ? QStringLiteral("Logo actualizado correctamente.") : QStringLiteral("Logo cargado correctamente.");
    }
  } catch (...) {
    message = QStringLiteral("No se pudo actualizar el logo.");
  }
  if (!self) co_return;
  AppToast::show(this, message);
  // Both flags are cleared before `rebuild`, which reads them to choose the avatar, the label and
  // the enabled state.
  uploading_ = false;
  busy_ = false;
  rebuild();
}

// ---- Page ----

TaxpayerCompanyPage::TaxpayerCompanyPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TaxpayerCompanyPage"));
  // `rebuild` adds its content to this layout. The app bar is left out of it and positioned by
  // hand in `resizeEvent`, so that it can overlap the content.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  AppMobileAppBar::declarePageBar(this, kDesktopFrom);
  // The narrow layout's bar; the list runs under it.
  appBar_ = new AppMobileAppBar({.title = QStringLiteral("Mi empresa"),
                                 .canPop = AppNavigator::canPopFrom(this),
                                 .pop = AppNavigator::popFrom(this)},
                                systemClock(), this);
  appBar_->setLocationPath(QStringLiteral("/my-company"));
  appBar_->hide();
}

// Subscribes on the first show that finds a provider scope. Without one the list stays empty and
// the next show tries again; once it is filled, later shows neither subscribe twice nor redraw.
void TaxpayerCompanyPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!subscriptions_.empty()) return;
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) return;
  subscriptions_.push_back(container->listenState(taxpayerProvider, [this](const TaxpayerState&) { rebuild(); }));
  subscriptions_.push_back(container->listenState(sessionProvider, [this](const SessionState&) { rebuild(); }));
  rebuild();
}

void TaxpayerCompanyPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  appBar_->setGeometry(0, 0, width(), AppMobileAppBar::kHeight);
  const bool desktop = width() >= kDesktopFrom;
  // Most resizes end here. The tree is rebuilt just when the width crosses `kDesktopFrom`, as the
  // two layouts differ in structure and not merely in size.
  if (desktop == desktop_) return;
  desktop_ = desktop;
  rebuild();
}

// Keeps one logo subscription, for the RUC on display. `rebuild` calls it each time a company is
// shown, so the early return matters: the same RUC keeps its subscription, and a different one
// replaces it through `emplace`.
void TaxpayerCompanyPage::refreshLogoWatch(const QString& ruc) {
  if (ruc == watchedRuc_ && logoSubscription_) return;
  watchedRuc_ = ruc;
  ProviderContainer& container = ProviderScope::of(this);
  logoSubscription_.emplace(container.listenState(taxpayerLogoProvider(ruc), [this](const AsyncValue<std::optional<QByteArray>>&) {
    // Queued, so the rebuild runs from the event loop and not inside the provider's notification,
    // which could arrive while a rebuild is already under way. With `this` as context, Qt drops
    // the call if the page is destroyed first.
    QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
  }));
}

void TaxpayerCompanyPage::_selectTab(TaxpayerCompanyTab tab) {
  if (tab == tab_) return;
  tab_ = tab;
  rebuild();
}

// One name is stored, so at most one panel is open. With "logo" open, a tap on "signature" stores
// "signature" and closes the logo panel; a second tap on "signature" stores an empty string and
// closes both.
void TaxpayerCompanyPage::_togglePanel(const QString& panel) {
  panel_ = panel_ == panel ? QString() : panel;
  rebuild();
}

void TaxpayerCompanyPage::_closeExpandedPanel() {
  if (panel_.isEmpty()) return;
  panel_.clear();
  rebuild();
}

// Handed to the logo panel as its callback. It reloads the bytes for the watched RUC and then
// folds the panel. If the reload throws, the exception goes to the caller and the panel stays
// open.
QCoro::Task<> TaxpayerCompanyPage::refreshLogo() {
  const QPointer<TaxpayerCompanyPage> self(this);
  ProviderContainer& container = ProviderScope::of(this);
  const auto logo = container.refresh(taxpayerLogoProvider(watchedRuc_));
  co_await logo->reload();
  if (self) self->_closeExpandedPanel();
}

// Needs a loaded company: `state.taxpayer` is dereferenced unchecked, and `rebuild` calls this
// after testing it. `taxpayer` refers into the local copy `state`, so it stays valid for the whole
// method.
QWidget* TaxpayerCompanyPage::buildInformationContent(QWidget* parent) {
  ProviderContainer& container = ProviderScope::of(this);
  const TaxpayerState state = container.read(taxpayerProvider)->state();
  const Taxpayer& taxpayer = *state.taxpayer;
  const auto& session = container.read(sessionProvider)->state().session;
  // A cashier gets the general section without the environment tile, and none of the tax,
  // electronic configuration or document sections. No session counts as not being a cashier.
  const bool cashier = session && session->isCashier();

  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(22);
  using Tile = TaxpayerCompanyTile;
  QList<QWidget*> general{new Tile(CardGlyphs::domain, CardColors::blue, QStringLiteral("Razón social"), taxpayer.socialReason),
                          new Tile(CardGlyphs::store, CardColors::amber, QStringLiteral("Nombre comercial"), taxpayer.tradeName)};
  if (!cashier) {
    general << new Tile(CardGlyphs::globe, CardColors::blue, QStringLiteral("Ambiente SRI"), taxpayer.environment,
                        {.trailing = new TaxpayerEnvironmentBadge});
  }
  general << new Tile(CardGlyphs::badge, CardColors::green, QStringLiteral("RUC"), taxpayer.ruc)
          << new Tile(CardGlyphs::email, CardColors::violet, QStringLiteral("Correo electrónico"), taxpayer.email)
          << new Tile(CardGlyphs::place, CardColors::teal, QStringLiteral("Dirección matriz"), taxpayer.matrixAddress,
                      {.multiline = true});
  column->addWidget(new TaxpayerCompanySection(QStringLiteral("INFORMACIÓN GENERAL"), general, box));
  if (!cashier) {
    column->addWidget(new TaxpayerCompanySection(
        QStringLiteral("INFORMACIÓN TRIBUTARIA"),
        {new Tile(CardGlyphs::bank, CardColors::blue, QStringLiteral("Régimen"), taxpayer.regime),
         new Tile(CardGlyphs::star, CardColors::amber, QStringLiteral("Contribuyente especial"), taxpayer.specialTaxpayer),
         new Tile(CardGlyphs::receipt, CardColors::green, QStringLiteral("Obligado a llevar contabilidad"),
                  taxpayer.mandatoryAccounting),
         new Tile(CardGlyphs::gavel, CardColors::violet, QStringLiteral("Agente de retención"), taxpayer.retentionAgent)},
        box));
    // The callback below is a coroutine given to another widget, so it holds a guarded pointer and
    // does nothing if the page has gone.
    const QPointer<TaxpayerCompanyPage> self(this);
    auto* logoRow = new TaxpayerCompanyAccordionTile(
        CardGlyphs::image, CardColors::amber, QStringLiteral("Logo de la empresa"),
        taxpayer.hasLogo ? QStringLiteral("Logo configurado correctamente") : QStringLiteral("No existe un logo configurado"),
        panel_ == QLatin1String("logo"), [this] { _togglePanel(QStringLiteral("logo")); },
        new TaxpayerLogoConfiguration(taxpayer.hasLogo, true,
                                      [self]() -> QCoro::Task<> {
                                        if (self) co_await self->refreshLogo();
                                      }),
        new TaxpayerCompanyStatus(taxpayer.hasLogo));
    logoRow->setObjectName(QStringLiteral("LogoAccordion"));
    auto* signatureRow = new TaxpayerCompanyAccordionTile(
        CardGlyphs::key, CardColors::teal, QStringLiteral("Firma electrónica"),
        taxpayer.hasSignature ? QStringLiteral("Certificado configurado correctamente")
                              : QStringLiteral("No existe una firma configurada"),
        panel_ == QLatin1String("signature"), [this] { _togglePanel(QStringLiteral("signature")); },
        new TaxpayerSignatureConfiguration(taxpayer.hasSignature, true), new TaxpayerCompanyStatus(taxpayer.hasSignature));
    signatureRow->setObjectName(QStringLiteral("SignatureAccordion"));
    column->addWidget(new TaxpayerCompanySection(QStringLiteral("CONFIGURACIÓN ELECTRÓNICA"), {logoRow, signatureRow}, box));
    auto* sign = new Tile(CardGlyphs::key, CardColors::blue, QStringLiteral("Firmar PDF"),
                          taxpayer.hasSignature ? QStringLiteral("Sube un PDF, coloca la firma y fírmalo")
                                                : QStringLiteral("Configura primero la firma electrónica"),
                          // A tile with an action draws its own chevron.
                          {.onTap = [this] {
                             if (AppNavigator* router = AppNavigator::of(this)) router->pushNamed(QStringLiteral("pdf-signature"));
                           }});
    sign->setObjectName(QStringLiteral("SignPdfTile"));
    column->addWidget(new TaxpayerCompanySection(QStringLiteral("DOCUMENTOS"), {sign}, box));
  }
  column->addStretch(1);
  return box;
}

// Recreates everything below the app bar from the current provider state. `tab_`, `panel_`,
// `desktop_` and the header widget carry over; other widget state inside the content, such as the
// scroll position, starts afresh.
void TaxpayerCompanyPage::rebuild() {
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) return;
  const TaxpayerState state = container->read(taxpayerProvider)->state();
  // The header is taken out before the old content is scheduled for deletion, or it would be
  // destroyed along with it. The content is deleted later because a click on one of its own
  // buttons may have led here.
  if (header_) header_->setParent(nullptr);
  if (content_) content_->deleteLater();
  content_ = nullptr;
  QWidget* content = nullptr;
  // A loaded company wins over the loading and error flags: a failed upload, for instance, leaves
  // the page in place. Those flags choose the view just while there is no company, with loading
  // tested before error.
  if (!state.taxpayer) {
    if (state.isLoading) {
      content = new QWidget;
      content->setObjectName(QStringLiteral("TaxpayerCompanyLoading"));
      auto* column = new QVBoxLayout(content);
      QProgressBar* spinner = LoadStateView::busyLine(content, 4);
      spinner->setFixedWidth(160);
      column->addWidget(spinner, 0, Qt::AlignCenter);
    } else if (state.hasError()) {
      content = centredMessage(CardGlyphs::error, CardColors::red, QStringLiteral("No pudimos cargar tu empresa"),
                               state.errorMessage.value_or(QStringLiteral("No se pudo cargar la información de la empresa.")),
                               QStringLiteral("TaxpayerCompanyError"));
    } else {
      content = centredMessage(CardGlyphs::domain, CardColors::blue, QStringLiteral("Empresa no disponible"),
                               QStringLiteral("No existe información del contribuyente."), QStringLiteral("TaxpayerCompanyEmpty"));
    }
  } else {
    const Taxpayer& taxpayer = *state.taxpayer;
    // Subscribed before the state is read, so a logo that arrives after the read below still
    // triggers a rebuild.
    refreshLogoWatch(taxpayer.ruc);
    const auto logoState = container->read(taxpayerLogoProvider(taxpayer.ruc))->state();
    const auto& session = container->read(sessionProvider)->state().session;
    const bool cashier = session && session->isCashier();

    auto* header = new TaxpayerCompanyHeader;
    TaxpayerCompanyHeader::Data data{taxpayer.socialReason, taxpayer.ruc, taxpayer.hasLogo, std::nullopt,
                                     logoState.isLoading(), !cashier};
    // Two levels: `hasValue` says the read has finished, the inner optional whether there is a
    // logo. In either negative case `logoBytes` stays empty and the header draws the initial.
    if (logoState.hasValue() && logoState.value()) data.logoBytes = *logoState.value();
    // The header keeps its busy flags across rebuilds.
    if (header_) {
      delete header;
      header = header_;
    }
    header_ = header;
    header->setData(data);

    QList<TaxpayerCompanyTab> tabs{TaxpayerCompanyTab::information, TaxpayerCompanyTab::establishments};
    if (!cashier) tabs << TaxpayerCompanyTab::features;
    // A cashier whose `tab_` is still `features` sees `information`. `tab_` itself is not changed,
    // so the earlier choice returns if the role does.
    const TaxpayerCompanyTab shown = cashier && tab_ == TaxpayerCompanyTab::features ? TaxpayerCompanyTab::information : tab_;

    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(18);
    auto* strip = new QWidget(body);
    strip->setObjectName(QStringLiteral("TaxpayerCompanyTabs"));
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(0, 0, 0, 0);
    stripRow->setSpacing(4);
    for (const TaxpayerCompanyTab tab : tabs) {
      const bool selected = tab == shown;
      auto* item = new QPushButton(tabLabel(tab), strip);
      item->setObjectName(QStringLiteral("TaxpayerCompanyTabItem"));
      // The tab buttons share one object name; this property tells them apart.
      item->setProperty("tab", int(tab));
      item->setIcon(MaterialIcons::icon(tabIcon(tab), selected ? ColorRole::accentText : CardColors::grey));
      item->setCursor(Qt::PointingHandCursor);
      AppTheme::setThemedStyleSheet(item, QStringLiteral("QPushButton { border: none; border-bottom: 3px solid %1; padding: 10px 10px;"
                                                         " color: %2; font-weight: %3; background: transparent; }")
                              .arg(selected ? QStringLiteral("@accent") : QStringLiteral("transparent"),
                                   roleName(selected ? ColorRole::accentText : CardColors::grey),
                                   selected ? QStringLiteral("700") : QStringLiteral("500")));
      connect(item, &QPushButton::clicked, this, [this, tab] { _selectTab(tab); });
      stripRow->addWidget(item);
    }
    stripRow->addStretch(1);
    bodyColumn->addWidget(strip);
    QWidget* tabBody = nullptr;
    // The body of the shown tab alone is built, so switching away and back creates it anew.
    switch (shown) {
      case TaxpayerCompanyTab::information: tabBody = buildInformationContent(body); break;
      case TaxpayerCompanyTab::establishments: tabBody = new TaxpayerEstablishments(body); break;
      case TaxpayerCompanyTab::features: tabBody = new CapabilityFeaturesPanel(body); break;
    }
    bodyColumn->addWidget(tabBody);
    bodyColumn->addStretch(1);

    content = new QWidget;
    content->setObjectName(desktop_ ? QStringLiteral("TaxpayerCompanyDesktopLayout") : QStringLiteral("TaxpayerCompanyMobileLayout"));
    // The scroll area takes ownership of `inner` and, being resizable, stretches it to the
    // viewport width.
    const auto scroll = [](QWidget* inner) {
      auto* area = new QScrollArea;
      area->setWidgetResizable(true);
      area->setFrameShape(QFrame::NoFrame);
      area->setWidget(inner);
      return area;
    };
    // On a wide page the header stands still beside the scrolling body, with stretch factors 1 and
    // 3: 1000 px to share gives about 250 and 750. On a narrow page the header and body scroll
    // together in one list.
    if (desktop_) {
      auto* row = new QHBoxLayout(content);
      // Room for the translucent title bar above the page.
      row->setContentsMargins(AppSpacing::pageHorizontal, AppSpacing::pageTop, AppSpacing::pageHorizontal, 20);
      row->setSpacing(24);
      auto* headerColumn = new QVBoxLayout;
      headerColumn->addWidget(header);
      headerColumn->addStretch(1);
      row->addLayout(headerColumn, 1);
      row->addWidget(scroll(body), 3);
    } else {
      auto* column = new QVBoxLayout(content);
      column->setContentsMargins(0, 0, 0, 0);
      auto* list = new QWidget;
      auto* listColumn = new QVBoxLayout(list);
      listColumn->setContentsMargins(AppSpacing::pageInsets());
      listColumn->setSpacing(18);
      listColumn->addWidget(header);
      listColumn->addWidget(body);
      column->addWidget(scroll(list));
    }
  }
  content_ = content;
  layout()->addWidget(content_);
  content_->show();
  // The bar belongs to the narrow layout. It is raised after the content is added, since a newer
  // sibling is stacked above it and would cover it.
  appBar_->setVisible(!desktop_);
  appBar_->raise();
}

}  // namespace tallora
