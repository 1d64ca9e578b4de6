/*
 * Builds the widgets with which a company's signature and logo are set up and its profile is
 * shown. The two upload views work as small state machines: handlers change fields such as file_,
 * isPicking_ and isUploading_, and rebuild then throws the old body away and makes a new one from
 * them. Picking and uploading are coroutines started with runDetached, so the view may be gone
 * when they resume, and both check a QPointer before they touch it again. Upload results are read
 * from the taxpayer notifier's state. The profile card is built once from its Taxpayer.
 */
#include "features/taxpayer/presentation/widgets/taxpayer_configuration_views.h"

#include "core/async/detached.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_toast.h"
#include "presentation/widgets/card_rows.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {
namespace {

// Gives the text after the last dot, trimmed and in lower case: "Firma.P12" gives "p12" and
// "a.tar.gz" gives "gz". A name without a dot, or one that ends in a dot, gives an empty string,
// which is in neither list of accepted extensions and is therefore refused.
QString pickedExtensionOf(const QString& name) {
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot + 1).trimmed().toLower();
}

// The selectors go by object name, so the names set on the buttons, the file row and the password
// field must stay the same as here or the rule no longer applies. The words with @ are not Qt
// style sheet syntax; the sheet has to go through AppTheme::setThemedStyleSheet.
const QString kButtons = QStringLiteral(
    "QPushButton#PickButton { border: 1.5px dashed @outline; border-radius: 14px; padding: 18px; background: @surface; }"
    "QPushButton#PickButton:hover { border-color: @accent; }"
    "QPushButton#UploadButton { background: @accent; color: @onAccent; border: none; border-radius: 10px;"
    "  padding: 10px 18px; font-weight: 600; }"
    "QPushButton#UploadButton:disabled { background: @onSurfaceDisabled; }"
    "QPushButton#ChangeFileButton { background: transparent; border: none; color: @accent; font-weight: 600; padding: 10px; }"
    "QPushButton#ChangeFileButton:disabled { color: @onSurfaceDisabled; }"
    "QFrame#FileRow { border: 1px solid @cardBorder; border-radius: 12px; background: @surface; }"
    "QLineEdit#PasswordField { border: 1px solid @outline; border-radius: 10px; padding: 9px 10px; background: @surface; }"
    "QLineEdit#PasswordField:focus { border: 2px solid @accent; }");

void styleButtons(QWidget* view) { AppTheme::setThemedStyleSheet(view, kButtons); }

// The outlined "choose a file" button: icon (or a spinner while picking), title and line.
QPushButton* pickFileButton(char16_t icon, const QString& title, const QString& line, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setObjectName(QStringLiteral("PickButton"));
  button->setCursor(Qt::PointingHandCursor);
  auto* column = new QVBoxLayout(button);
  column->setSpacing(4);
  column->addWidget(CardUi::glyph(icon, 28, ColorRole::accentText, button), 0, Qt::AlignHCenter);
  QLabel* heading = textLabel(title, {TextStyle::body, TextWeight::semibold}, button);
  heading->setObjectName(QStringLiteral("PickTitle"));
  column->addWidget(heading, 0, Qt::AlignHCenter);
  column->addWidget(textLabel(line, {TextStyle::caption, {}, CardColors::grey}, button), 0, Qt::AlignHCenter);
  // A push button sizes itself by its own text and icon and not by a layout placed inside it.
  // Without this minimum the button would be too low for its glyph and two labels.
  button->setMinimumHeight(110);
  return button;
}

// The chosen file: icon, name, size and the remove button.
QWidget* fileRow(char16_t icon, const PickedFile& file, bool busy, std::function<void()> onRemove, QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QStringLiteral("FileRow"));
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(12, 10, 8, 10);
  row->addWidget(CardUi::glyph(icon, 22, ColorRole::accentText, frame));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  QLabel* name = textLabel(file.name, {TextStyle::body, TextWeight::semibold}, frame);
  name->setObjectName(QStringLiteral("FileName"));
  // The label must exist first, because the text is measured with the label's own font. Names
  // wider than 320 px end in an ellipsis on screen, while file.name stays whole for the upload.
  name->setText(name->fontMetrics().elidedText(file.name, Qt::ElideRight, 320));
  texts->addWidget(name);
  texts->addWidget(textLabel(formatBytes(file.size), {TextStyle::caption, {}, CardColors::grey}, frame));
  row->addLayout(texts, 1);
  auto* remove = new QPushButton(MaterialIcons::glyph(CardGlyphs::close), frame);
  remove->setObjectName(QStringLiteral("RemoveFileButton"));
  remove->setFont(MaterialIcons::font(18));
  remove->setFlat(true);
  remove->setToolTip(QStringLiteral("Quitar archivo"));
  remove->setEnabled(!busy);
  // The frame is the connection's context, so the handler goes away together with the row. The
  // click leads to a rebuild that drops this very row, which works because freshBody defers the
  // deletion.
  QObject::connect(remove, &QPushButton::clicked, frame, std::move(onRemove));
  row->addWidget(remove);
  return frame;
}

// The busy state is fixed when the button is made: it then shows busyLabel and is disabled. A
// change of state takes a rebuild, which makes a new button.
QPushButton* filledButton(const QString& label, bool busy, const QString& busyLabel, QWidget* parent) {
  // The glyph is the button's icon: text in the icon font's family shows the
  // font's own letters (one letter of the label) instead of the label.
  auto* button = new QPushButton(busy ? busyLabel : label, parent);
  button->setObjectName(QStringLiteral("UploadButton"));
  button->setIcon(MaterialIcons::icon(CardGlyphs::cloudUpload, ColorRole::onAccent));
  button->setIconSize(QSize(20, 20));
  button->setEnabled(!busy);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

// Replaces the view's body with an empty one and returns its column.
QVBoxLayout* freshBody(QWidget*& body, QWidget* view) {
  // Deletion waits for the event loop, because rebuild often runs inside a click of a button that
  // belongs to the old body. Deleting it at once would destroy the sender while its signal is
  // still being delivered.
  if (body) body->deleteLater();
  // body is a reference to the view's own member, so the member points to the new widget from here
  // on. The caller fills the column and then adds the body to the view's layout.
  body = new QWidget(view);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  return column;
}

// The upload button beside "Cambiar archivo", which picks another file.
QHBoxLayout* uploadActions(QPushButton* upload, bool busy, std::function<void()> onChange, QWidget* parent) {
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(upload);
  auto* change = new QPushButton(QStringLiteral("Cambiar archivo"), parent);
  change->setObjectName(QStringLiteral("ChangeFileButton"));
  change->setEnabled(!busy);
  // The parent passed in is the current body, so the connection ends when that body is deleted.
  QObject::connect(change, &QPushButton::clicked, parent, std::move(onChange));
  buttons->addWidget(change);
  buttons->addStretch(1);
  return buttons;
}

// What a view accepts as its file and what it tells the user when a file will not do.
struct UploadFileKind {
  QString pickerTitle;
  QStringList extensions;
  QString cannotPick;
  QString wrongType;
  QString unreadable;
  QString missing;
};

// The values are matched to the fields by position: title, extensions, then the messages for a
// failed pick, a wrong type, an unreadable file and a missing one. All are strings or string
// lists, so the compiler would not notice two messages swapped. Extensions are written in lower
// case and without a dot, as pickedExtensionOf returns them.
const UploadFileKind kSignatureFile{
    QStringLiteral("Seleccionar firma .p12"),
    {QStringLiteral("p12")},
    QStringLiteral("No se pudo seleccionar la firma electrónica."),
    QStringLiteral("Selecciona un archivo de firma electrónica .p12."),
    QStringLiteral("No se pudo leer el archivo de firma electrónica."),
    QStringLiteral("Selecciona primero el archivo de firma electrónica."),
};

// Same order of fields as for the signature. Both spellings of the JPEG extension are listed
// because the comparison is exact: "foto.JPEG" becomes "jpeg", which would not match "jpg".
const UploadFileKind kLogoFile{
    QStringLiteral("Seleccionar logo"),
    {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")},
    QStringLiteral("No se pudo seleccionar el logo."),
    QStringLiteral("Selecciona una imagen PNG, JPG o JPEG."),
    QStringLiteral("No se pudo leer el archivo seleccionado."),
    QStringLiteral("Selecciona primero el logo de la empresa."),
};

// Asks the file picker for a file of `kind`; a file of another type or
// without content is refused with a toast. Nothing when the user cancels,
// the pick fails or the view goes away meanwhile.
QCoro::Task<std::optional<PickedFile>> pickUploadFile(QWidget* view, UploadFileKind kind) {
  // The picker stays open across the co_await, and the view can be destroyed meanwhile. The raw
  // pointer would not show that; the QPointer becomes null. kind is taken by value so that the
  // coroutine holds its own copy.
  const QPointer<QWidget> alive(view);
  std::optional<PickedFile> picked;
  bool failed = false;
  try {
    const auto picker = ProviderScope::of(view).read(filePickerProvider);
    picked = co_await picker->pickFile(view, kind.pickerTitle, kind.extensions);
  } catch (...) {
    // The handler just records the failure. The toast comes later because it needs the view, which
    // has to be checked first.
    failed = true;
  }
  // Must come before the toasts below, since each of them uses the view.
  if (!alive) co_return std::nullopt;
  if (failed) {
    AppToast::show(view, kind.cannotPick);
    co_return std::nullopt;
  }
  // An empty result without an exception is a cancelled pick and ends without a message.
  if (!picked) co_return std::nullopt;
  // The extensions were already given to the picker; the name is checked here as well, so the
  // result does not depend on how the picker applies them.
  if (!kind.extensions.contains(pickedExtensionOf(picked->name))) {
    AppToast::show(view, kind.wrongType);
    co_return std::nullopt;
  }
  if (!picked->bytes || picked->bytes->isEmpty()) {
    AppToast::show(view, kind.unreadable);
    co_return std::nullopt;
  }
  co_return picked;
}

// Whether a file with content was chosen; a toast says what is missing otherwise.
bool readyToUpload(QWidget* view, const std::optional<PickedFile>& file, const UploadFileKind& kind) {
  if (!file) {
    AppToast::show(view, kind.missing);
    return false;
  }
  if (!file->bytes || file->bytes->isEmpty()) {
    AppToast::show(view, kind.unreadable);
    return false;
  }
  return true;
}

}  // namespace

QString formatBytes(qint64 size) {
  if (size < 1024) return QString::number(size) + QStringLiteral(" B");
  const double kilobytes = size / 1024.0;
  if (kilobytes >= 1024) return QString::number(kilobytes / 1024.0, 'f', 1) + QStringLiteral(" MB");
  return QString::number(kilobytes, 'f', 1) + QStringLiteral(" KB");
}

// Uses the first letters of the first two words, or the first two letters of a single word: "Ana
// María López" gives "AM" and "acme" gives "AC". A blank name gives a dash, so the avatar is not
// left empty.
QString nameInitials(const QString& name) {
  const QStringList parts = name.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  if (parts.isEmpty()) return QStringLiteral("—");
  if (parts.size() == 1) return parts.first().left(2).toUpper();
  return (parts[0].left(1) + parts[1].left(1)).toUpper();
}

TaxpayerConfigurationCompleted::TaxpayerConfigurationCompleted(const QString& message, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("TaxpayerConfigurationCompleted"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(CardUi::glyph(CardGlyphs::checkCircle, 22, CardColors::green, this));
  // The stretch gives the spare width to the message, which keeps the check mark at the left.
  row->addWidget(textLabel(message, {TextStyle::body, TextWeight::semibold, CardColors::green}, this), 1);
}

// ---- Signature ----

TaxpayerSignatureConfiguration::TaxpayerSignatureConfiguration(bool isConfigured, bool allowReplace, QWidget* parent)
    : QWidget(parent), isConfigured_(isConfigured), allowReplace_(allowReplace) {
  setObjectName(QStringLiteral("TaxpayerSignatureConfiguration"));
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  // The field is made once and moved between bodies, unlike the other widgets, which rebuild makes
  // anew. This keeps the typed text across rebuilds. It stays hidden until there is a file to use
  // it with.
  password_ = new QLineEdit(this);
  password_->setObjectName(QStringLiteral("PasswordField"));
  password_->setPlaceholderText(QStringLiteral("Ingresa la contraseña del archivo .p12"));
  // Asks input methods not to predict, capitalise or store what is typed here.
  password_->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  password_->hide();
  // The lock and the eye sit inside the field, at its ends.
  password_->addAction(MaterialIcons::icon(MaterialIcons::lock, ColorRole::onSurfaceVariant), QLineEdit::LeadingPosition);
  // Starts without an icon; rebuild sets the icon and tooltip to match passwordHidden_.
  visibility_ = password_->addAction(QIcon(), QLineEdit::TrailingPosition);
  visibility_->setObjectName(QStringLiteral("PasswordVisibilityToggle"));
  connect(visibility_, &QAction::triggered, this, [this] {
    if (!isUploading_) _togglePasswordVisibility();
  });
  connect(password_, &QLineEdit::returnPressed, this, [this] {
    if (!isUploading_) runDetached(_upload());
  });
  // A refused password is named until the user types another; the field
  // stays as it is (a rebuild would take it from under the typing).
  connect(password_, &QLineEdit::textEdited, this, [this] {
    passwordError_.clear();
    if (passwordErrorLabel_) passwordErrorLabel_->hide();
  });
  styleButtons(this);
  // Comes last because rebuild uses the layout, the field and its visibility action.
  rebuild();
}

// The field still exists here: child widgets are destroyed later, by the base class destructor.
TaxpayerSignatureConfiguration::~TaxpayerSignatureConfiguration() { password_->clear(); }

// Makes the body anew from the current fields. Three cases exclude each other: already configured
// with no replacement allowed shows a notice, no file shows the pick button, and a chosen file
// shows the row, the password field and the actions. Handlers call this after they change a field.
void TaxpayerSignatureConfiguration::rebuild() {
  // Must come before freshBody. The field may be a child of the old body and would be deleted
  // along with it.
  password_->setParent(this);
  password_->hide();
  QVBoxLayout* column = freshBody(body_, this);
  // The old buttons go with the old body, so the pointers are cleared; at most one of the two is
  // set again below.
  pick_ = nullptr;
  upload_ = nullptr;
  if (isConfigured_ && !allowReplace_) {
    column->addWidget(new TaxpayerConfigurationCompleted(QStringLiteral("Firma electrónica configurada correctamente."), body_));
  } else if (!file_) {
    pick_ = pickFileButton(CardGlyphs::uploadFile, isPicking_ ? QStringLiteral("Seleccionando...") : QStringLiteral("Seleccionar firma .p12"),
                       QStringLiteral("Certificado digital en formato PKCS#12"), body_);
    pick_->setEnabled(!isPicking_);
    connect(pick_, &QPushButton::clicked, this, [this] { runDetached(_selectFile()); });
    column->addWidget(pick_);
  } else {
    column->addWidget(fileRow(CardGlyphs::key, *file_, isUploading_, [this] { _removeSelection(); }, body_));
    column->addWidget(
        textLabel(QStringLiteral("Contraseña de la firma"), {TextStyle::note, TextWeight::semibold}, body_));
    // Moves the field into the new body. A change of parent hides a widget, hence the show()
    // further down.
    password_->setParent(body_);
    password_->setEchoMode(passwordHidden_ ? QLineEdit::Password : QLineEdit::Normal);
    password_->setEnabled(!isUploading_);
    visibility_->setIcon(MaterialIcons::icon(passwordHidden_ ? MaterialIcons::visibility : MaterialIcons::visibilityOff,
                                             ColorRole::onSurfaceVariant));
    visibility_->setToolTip(passwordHidden_ ? QStringLiteral("Mostrar contraseña") : QStringLiteral("Ocultar contraseña"));
    visibility_->setEnabled(!isUploading_);
    password_->show();
    column->addWidget(password_);
    // The message is kept in passwordError_ and not just in the label, because the label goes with
    // its body while the text has to survive a rebuild.
    if (!passwordError_.isEmpty()) {
      passwordErrorLabel_ =
          textLabel(passwordError_, {TextStyle::caption, TextWeight::medium, CardColors::red}, body_);
      passwordErrorLabel_->setObjectName(QStringLiteral("PasswordError"));
      passwordErrorLabel_->setWordWrap(true);
      column->addWidget(passwordErrorLabel_);
    }
    upload_ = filledButton(QStringLiteral("Configurar firma"), isUploading_, QStringLiteral("Configurando..."), body_);
    connect(upload_, &QPushButton::clicked, this, [this] { runDetached(_upload()); });
    column->addLayout(uploadActions(upload_, isUploading_, [this] { runDetached(_selectFile()); }, body_));
  }
  layout_->addWidget(body_);
}

// Opens the file picker and takes over the result. The guard ignores a second click while a pick
// or an upload is running, and the first rebuild shows the pick button as busy before the
// coroutine waits.
QCoro::Task<> TaxpayerSignatureConfiguration::_selectFile() {
  if (isPicking_ || isUploading_) co_return;
  isPicking_ = true;
  rebuild();
  const QPointer<TaxpayerSignatureConfiguration> self(this);
  std::optional<PickedFile> picked = co_await pickUploadFile(this, kSignatureFile);
  // After the wait this may be destroyed, so no member may be read before this test.
  if (!self) co_return;
  // A cancelled or refused pick comes back empty and leaves the earlier file in place.
  if (picked) file_ = std::move(picked);
  isPicking_ = false;
  rebuild();
}

void TaxpayerSignatureConfiguration::showPasswordError(const QString& message) {
  passwordError_ = message;
  rebuild();
  // Focus comes after the rebuild, because the field must first be visible in the new body.
  // _upload resets isUploading_ before it calls this; a disabled field could not take the focus.
  if (!message.isEmpty()) password_->setFocus();
}

// Drops the file and what belongs to it. The password and its error were meant for that file, and
// the next password starts masked even if this one was shown. During an upload the call is
// ignored.
void TaxpayerSignatureConfiguration::_removeSelection() {
  if (isUploading_) return;
  passwordError_.clear();
  password_->clear();
  file_.reset();
  passwordHidden_ = true;
  rebuild();
}

void TaxpayerSignatureConfiguration::_togglePasswordVisibility() {
  passwordHidden_ = !passwordHidden_;
  password_->setEchoMode(passwordHidden_ ? QLineEdit::Password : QLineEdit::Normal);
  // The rebuild swaps the eye icon and its tooltip; the text stays, since the field itself is
  // kept.
  rebuild();
}

// Checks the input, sends the signature and shows the outcome. The view is rebuilt before the wait
// to block the controls, and again afterwards to release them. The Return key and the button both
// lead here, so the guard at the top stops a second upload.
QCoro::Task<> TaxpayerSignatureConfiguration::_upload() {
  if (isUploading_) co_return;
  if (!readyToUpload(this, file_, kSignatureFile)) co_return;
  // Blanks at the ends are cut, so " abc " is sent as "abc" and a password of blanks counts as
  // empty.
  const QString password = password_->text().trimmed();
  if (password.isEmpty()) {
    showPasswordError(QStringLiteral("Ingresa la contraseña de la firma electrónica."));
    co_return;
  }
  // Focus is given up before the rebuild hides and disables the field, and just if the focused
  // widget lies inside this view; focus elsewhere in the application is left alone.
  if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
  passwordError_.clear();
  isUploading_ = true;
  rebuild();
  const QPointer<TaxpayerSignatureConfiguration> self(this);
  // The upload works on copies held by the coroutine, because the view and its file_ may be gone
  // before it ends. readyToUpload has made sure that both the file and its bytes are present.
  const QByteArray bytes = *file_->bytes;
  const QString name = file_->name;
  bool failed = false;
  // Declared outside the try block because its state is read after the wait. The shared pointer
  // keeps the notifier alive until then.
  std::shared_ptr<TaxpayerNotifier> notifier;
  try {
    notifier = ProviderScope::of(this).read(taxpayerProvider);
    co_await notifier->uploadSignature(bytes, name, password);
  } catch (...) {
    failed = true;
  }
  if (!self) co_return;
  // Reset before the outcome is shown, so that the rebuild in either branch enables the controls
  // again.
  isUploading_ = false;
  // A refusal (a wrong password, a file that is no certificate) is named at
  // the password field; the company stays loaded and nothing else says it.
  if (failed) {
    showPasswordError(QStringLiteral("No se pudo configurar la firma electrónica."));
  } else if (notifier->state().hasError()) {
    showPasswordError(notifier->state().errorMessage.value_or(QStringLiteral("No se pudo configurar la firma electrónica.")));
  } else {
    password_->clear();
    rebuild();
    AppToast::show(this, QStringLiteral("Firma electrónica configurada correctamente."));
  }
}

// ---- Logo ----

TaxpayerLogoConfiguration::TaxpayerLogoConfiguration(bool isConfigured, bool allowReplace, OnUploaded onUploaded,
                                                     QWidget* parent)
    : QWidget(parent), isConfigured_(isConfigured), allowReplace_(allowReplace), onUploaded_(std::move(onUploaded)) {
  setObjectName(QStringLiteral("TaxpayerLogoConfiguration"));
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  styleButtons(this);
  // Comes last because rebuild adds the body to layout_.
  rebuild();
}

// Follows the same three cases as the signature view, without a password. When a logo exists and
// may be replaced, a heading and a hint are added above the pick button and the labels speak of a
// new logo.
void TaxpayerLogoConfiguration::rebuild() {
  QVBoxLayout* column = freshBody(body_, this);
  pick_ = nullptr;
  upload_ = nullptr;
  if (isConfigured_ && !allowReplace_) {
    column->addWidget(new TaxpayerConfigurationCompleted(QStringLiteral("Logo configurado correctamente."), body_));
  } else if (!file_) {
    if (isConfigured_) {
      column->addWidget(textLabel(QStringLiteral("Cambiar logo"), {TextStyle::body, TextWeight::semibold}, body_));
      column->addWidget(textLabel(QStringLiteral("Selecciona una nueva imagen para reemplazar el logo actual."),
                                  {TextStyle::note, {}, CardColors::grey}, body_));
    }
    // Picking takes precedence over the other two titles, so the button reads as busy whether or
    // not a logo exists.
    const QString title = isPicking_ ? QStringLiteral("Seleccionando...")
                          : isConfigured_ ? QStringLiteral("Seleccionar nuevo logo")
                                          : QStringLiteral("Seleccionar logo");
    pick_ = pickFileButton(CardGlyphs::addPhoto, title, QStringLiteral("Imagen PNG, JPG o JPEG"), body_);
    pick_->setEnabled(!isPicking_);
    connect(pick_, &QPushButton::clicked, this, [this] { runDetached(_selectFile()); });
    column->addWidget(pick_);
  } else {
    column->addWidget(fileRow(CardGlyphs::image, *file_, isUploading_, [this] { _removeSelection(); }, body_));
    upload_ = filledButton(isConfigured_ ? QStringLiteral("Actualizar logo") : QStringLiteral("Subir logo"), isUploading_,
                           QStringLiteral("Subiendo..."), body_);
    connect(upload_, &QPushButton::clicked, this, [this] { runDetached(_upload()); });
    column->addLayout(uploadActions(upload_, isUploading_, [this] { runDetached(_selectFile()); }, body_));
  }
  layout_->addWidget(body_);
}

// Works like the signature's _selectFile: one pick at a time, none during an upload, and an empty
// result keeps the file chosen before.
QCoro::Task<> TaxpayerLogoConfiguration::_selectFile() {
  if (isPicking_ || isUploading_) co_return;
  isPicking_ = true;
  rebuild();
  const QPointer<TaxpayerLogoConfiguration> self(this);
  std::optional<PickedFile> picked = co_await pickUploadFile(this, kLogoFile);
  if (!self) co_return;
  if (picked) file_ = std::move(picked);
  isPicking_ = false;
  rebuild();
}

void TaxpayerLogoConfiguration::_removeSelection() {
  if (isUploading_) return;
  file_.reset();
  rebuild();
}

// Sends the logo, then runs the owner's callback and shows the outcome. An error in the notifier's
// state and an exception are kept apart, because the first can bring its own message and the
// second gets a fixed one.
QCoro::Task<> TaxpayerLogoConfiguration::_upload() {
  if (isUploading_) co_return;
  if (!readyToUpload(this, file_, kLogoFile)) co_return;
  isUploading_ = true;
  rebuild();
  const QPointer<TaxpayerLogoConfiguration> self(this);
  const QByteArray bytes = *file_->bytes;
  const QString name = file_->name;
  // Copied before the wait, like the callback below. The callback may lead the owner to replace
  // this view, and the coroutine must not depend on the view's members while it runs.
  const bool configured = isConfigured_;
  const OnUploaded onUploaded = onUploaded_;
  bool failed = false;
  bool refused = false;
  QString refusal;
  try {
    const auto notifier = ProviderScope::of(this).read(taxpayerProvider);
    co_await notifier->uploadLogo(bytes, name);
    if (notifier->state().hasError()) {
      refused = true;
      refusal = notifier->state().errorMessage.value_or(QStringLiteral("No se pudo cargar el logo."));
    } else if (self) {
      // The file is dropped before the callback, so the final rebuild no longer offers it for
      // upload.
      self->file_.reset();
      if (onUploaded) co_await onUploaded();
    }
  } catch (...) {
    failed = true;
  }
  // Tested again because the callback is a second wait during which the view may disappear.
  if (!self) co_return;
  if (failed) {
    AppToast::show(this, configured ? QStringLiteral("No se pudo actualizar el logo.") : QStringLiteral("No se pudo cargar el logo."));
  } else if (refused) {
    AppToast::show(this, refusal);
  } else {
    AppToast::show(this, configured ? QStringLiteral("Logo actualizado correctamente.") : QStringLiteral("Logo cargado correctamente."));
  }
  // Stays set during the callback too, so a new pick, removal or upload is refused until
  // everything is finished.
  isUploading_ = false;
  rebuild();
}

// ---- Profile card ----

QString TaxpayerCompanyProfileCard::_value(const QString& text, const QString& fallback) {
  const QString trimmed = text.trimmed();
  return trimmed.isEmpty() ? fallback : trimmed;
}

// Compares without regard to case or outer blanks, so " prod " gives the green "PRODUCCIÓN". An
// unknown value is shown in grey as upper-case text, "qa" as "QA". Blank text gives nullptr, which
// the caller must test before adding the pill to a layout.
QWidget* environmentPill(const QString& environment, QWidget* parent) {
  const QString value = environment.trimmed().toUpper();
  if (value.isEmpty()) return nullptr;
  if (value == QLatin1String("PROD") || value == QLatin1String("PRODUCTION")) {
    return CardUi::pill(QStringLiteral("PRODUCCIÓN"), CardColors::green, 0, parent);
  }
  if (value == QLatin1String("TEST")) return CardUi::pill(QStringLiteral("PRUEBAS"), ColorRole::pending, 0, parent);
  if (value == QLatin1String("DEV") || value == QLatin1String("DEVELOPMENT")) {
    return CardUi::pill(QStringLiteral("DESARROLLO"), CardColors::blue, 0, parent);
  }
  return CardUi::pill(value, CardColors::grey, 0, parent);
}

// Builds the card once from the given data and keeps no copy of the Taxpayer; a change in the data
// needs a new card.
TaxpayerCompanyProfileCard::TaxpayerCompanyProfileCard(const Taxpayer& taxpayer, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TaxpayerCompanyProfileCard"));
  // Has no parent yet; the surface made at the end adopts it.
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);

  auto* top = new QHBoxLayout;
  top->setSpacing(14);
  QLabel* avatar = textLabel(nameInitials(taxpayer.socialReason), {TextStyle::title, {}, ColorRole::onAccent}, content);
  avatar->setObjectName(QStringLiteral("ProfileAvatar"));
  avatar->setAlignment(Qt::AlignCenter);
  avatar->setFixedSize(52, 52);
  // The radius is half of the fixed size of 52, which makes the avatar a circle. The two must
  // change together.
  AppTheme::setThemedStyleSheet(avatar, QStringLiteral("background: @accent; color: @onAccent; border-radius: 26px;"));
  top->addWidget(avatar, 0, Qt::AlignTop);
  auto* names = new QVBoxLayout;
  names->setSpacing(2);
  QLabel* legal = textLabel(_value(taxpayer.socialReason), {TextStyle::subtitle}, content);
  legal->setWordWrap(true);
  names->addWidget(legal);
  const QString trade = taxpayer.tradeName.trimmed();
  // The trade name is left out when it is blank or equals the legal name apart from case and outer
  // blanks: "acme s.a." under "ACME S.A." would just repeat it.
  if (!trade.isEmpty() && trade.toUpper() != taxpayer.socialReason.trimmed().toUpper()) {
    QLabel* tradeLabel = textLabel(trade, {TextStyle::note, {}, CardColors::grey}, content);
    tradeLabel->setObjectName(QStringLiteral("ProfileTradeName"));
    names->addWidget(tradeLabel);
  }
  auto* rucRow = new QHBoxLayout;
  const QString ruc = taxpayer.ruc.trimmed();
  QLabel* rucLabel = textLabel(ruc.isEmpty() ? QStringLiteral("RUC —") : QStringLiteral("RUC ") + ruc,
                               {TextStyle::note, TextWeight::medium}, content);
  rucLabel->setObjectName(QStringLiteral("ProfileRuc"));
  rucRow->addWidget(rucLabel);
  if (!ruc.isEmpty()) {
    auto* copy = new QPushButton(MaterialIcons::glyph(CardGlyphs::copy), content);
    copy->setObjectName(QStringLiteral("CopyRucButton"));
    copy->setFont(MaterialIcons::font(16));
    copy->setFlat(true);
    copy->setToolTip(QStringLiteral("Copiar RUC"));
    // ruc is captured by value because the taxpayer reference may be gone by the time of the
    // click. The clipboard gets the bare number, without the "RUC " shown in front of it.
    connect(copy, &QPushButton::clicked, this, [this, ruc] {
      QApplication::clipboard()->setText(ruc);
      AppToast::show(this, QStringLiteral("RUC copiado."));
    });
    rucRow->addWidget(copy);
  }
  rucRow->addStretch(1);
  names->addLayout(rucRow);
  top->addLayout(names, 1);
  column->addLayout(top);

  auto* chips = new QHBoxLayout;
  chips->setSpacing(8);
  if (QWidget* environment = environmentPill(taxpayer.environment, content)) chips->addWidget(environment);
  chips->addWidget(CardUi::pill(_value(taxpayer.regime, QStringLiteral("Régimen —")), CardColors::grey,
                                   CardGlyphs::bank, content));
  chips->addWidget(taxpayer.taxpayerType
                       ? CardUi::pill(QStringLiteral("Sociedad"), CardColors::grey, CardGlyphs::apartment, content)
                       : CardUi::pill(QStringLiteral("Persona natural"), CardColors::grey, CardGlyphs::person, content));
  chips->addStretch(1);
  column->addLayout(chips);

  auto* divider = new QFrame(content);
  divider->setFrameShape(QFrame::HLine);
  AppTheme::setThemedStyleSheet(divider, QStringLiteral("color: @divider;"));
  column->addWidget(divider);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(6);
  // The order here is the order on the card. Blank values still get a row, filled with the default
  // text of _value.
  const std::pair<QString, QString> rows[] = {
      {QStringLiteral("Dirección matriz"), taxpayer.matrixAddress},
      {QStringLiteral("Correo"), taxpayer.email},
      {QStringLiteral("Lleva contabilidad"), taxpayer.mandatoryAccounting},
      {QStringLiteral("Agente de retención"), taxpayer.retentionAgent},
      {QStringLiteral("Contrib. especial"), taxpayer.specialTaxpayer},
      {QStringLiteral("Tipo de emisión"), taxpayer.typeInssue},
  };
  int line = 0;
  for (const auto& [label, value] : rows) {
    QLabel* name = textLabel(label, {TextStyle::note, {}, CardColors::grey}, content);
    name->setFixedWidth(140);
    grid->addWidget(name, line, 0, Qt::AlignTop);
    QLabel* shown = textLabel(_value(value), {TextStyle::note, TextWeight::medium}, content);
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The increment happens in the second call, so the label and its value share a row and the
    // next pair starts a new one.
    grid->addWidget(shown, line++, 1);
  }
  column->addLayout(grid);
  auto* synced = new QHBoxLayout;
  synced->addWidget(CardUi::glyph(CardGlyphs::verified, 16, CardColors::green, content));
  synced->addWidget(textLabel(QStringLiteral("Datos sincronizados desde el SRI."),
                              {TextStyle::caption, {}, CardColors::grey}, content),
                    1);
  column->addLayout(synced);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new TaxpayerConfigurationSurface(content, 18, ColorRole::accent, this));
}

// Takes over the child: it becomes a child of this surface and is deleted with it. The spacing is
// the margin on all four sides between the painted edge and the child.
TaxpayerConfigurationSurface::TaxpayerConfigurationSurface(QWidget* child, int spacing, ColorRole accent,
                                                           QWidget* parent)
    : QWidget(parent), accent_(accent) {
  setObjectName(QStringLiteral("TaxpayerConfigurationSurface"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(spacing, spacing, spacing, spacing);
  child->setParent(this);
  layout->addWidget(child);
}

void TaxpayerConfigurationSurface::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const AppThemeData& theme = AppTheme::themeOf(this);
  QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
  const QColor accent = roleColor(accent_, theme);
  QColor faint = accent;
  // The tint is stronger on a dark theme, 40 of 255 against 22.
  faint.setAlpha(theme.dark ? 40 : 22);
  gradient.setColorAt(0, faint);
  // The tint fades out at 60% of the diagonal; beyond the last stop the gradient goes on with that
  // stop's colour, so the rest is plain surface.
  gradient.setColorAt(0.6, roleColor(ColorRole::surfaceBase, theme));
  QPainterPath path;
  // The path lies half a pixel inside, so the 1 px border falls on whole pixels and is not cut at
  // the widget's edge.
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
  // The plain surface goes first because the gradient starts nearly transparent, and whatever lies
  // behind the widget would show through it.
  painter.fillPath(path, roleColor(ColorRole::surfaceBase, theme));
  painter.fillPath(path, gradient);
  QColor border = accent;
  border.setAlpha(50);
  painter.setPen(QPen(border, 1));
  painter.drawPath(path);
}

}  // namespace tallora
