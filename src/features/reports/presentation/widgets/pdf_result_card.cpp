/*
 * Shows a finished PDF and lets the user keep it or open it. The card owns the bytes and the name,
 * so both buttons work from its own copy. save() is a coroutine that waits for the file dialog and
 * may outlive the card, while openOutside() runs straight through on a file in the temporary
 * folder. Both write through writeFile() and report trouble with a toast.
 */
#include "features/reports/presentation/widgets/pdf_result_card.h"

#include "core/async/detached.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_toast.h"
#include "presentation/widgets/file_picker_provider.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QUrl>
#include <QVBoxLayout>

namespace tallora {
namespace {

constexpr char16_t kOpenIcon = 0xe89e;      // open_in_new

// QSaveFile writes to a temporary file and puts it in place only on commit(), so a failed write
// leaves an existing file at that path as it was. The result of write() needs no check of its own,
// because commit() returns false after a write error.
bool writeFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(bytes);
  return file.commit();
}

}  // namespace

PdfResultCard::PdfResultCard(QByteArray pdf, QString fileName, QWidget* parent)
    : QFrame(parent), pdf_(std::move(pdf)), fileName_(std::move(fileName)) {
  setObjectName(QStringLiteral("PdfResultCard"));
  AppTheme::setThemedStyleSheet(
      this, QStringLiteral("QFrame#PdfResultCard { background: @accentSoft; border-radius: 16px; }"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(18, 16, 18, 16);
  column->setSpacing(14);
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  auto* icon = new QLabel(MaterialIcons::glyph(MaterialIcons::pictureAsPdf), this);
  icon->setFont(MaterialIcons::font(28));
  icon->setProperty("textRole", "accentIcon");
  row->addWidget(icon);
  name_ = new QLabel(fileName_, this);
  name_->setObjectName(QStringLiteral("PdfResultName"));
  // Shows the name literally; with automatic detection, a name that looks like markup would be
  // rendered as rich text.
  name_->setTextFormat(Qt::PlainText);
  setTextStyle(name_, TextStyle::emphasis);
  // An ignored width keeps a long name from widening the card; the stretch below gives it whatever
  // the icon and the size leave over.
  name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(name_, 1);
  // Measures the member, since the pdf parameter has already been moved from.
  size_ = new QLabel(sizeText(pdf_.size()), this);
  size_->setObjectName(QStringLiteral("PdfResultSize"));
  size_->setProperty("textRole", "muted");
  row->addWidget(size_);
  column->addLayout(row);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  download_ =
      new QPushButton(MaterialIcons::icon(MaterialIcons::download, ColorRole::onAccent), QStringLiteral("Descargar"), this);
  download_->setProperty("variant", "filled");
  open_ = new QPushButton(MaterialIcons::icon(kOpenIcon, ColorRole::accentText), QStringLiteral("Abrir en pestaña"), this);
  open_->setProperty("variant", "outlined");
  buttons->addWidget(download_);
  buttons->addWidget(open_);
  buttons->addStretch();
  column->addLayout(buttons);
  connect(download_, &QPushButton::clicked, this, [this] { runDetached(save()); });
  connect(open_, &QPushButton::clicked, this, &PdfResultCard::openOutside);
}

// The unit stays KB at every size: 1536 bytes give "1.5 KB" and 1048576 give "1024.0 KB".
QString PdfResultCard::sizeText(qsizetype bytes) {
  return QString::number(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
}

QCoro::Task<> PdfResultCard::save() {
  const QPointer<PdfResultCard> self(this);
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) co_return;
  // The coroutine holds its own reference, which keeps the picker alive until the dialog answers.
  const std::shared_ptr<FilePicker> picker = container->read(filePickerProvider);
  // Copies: the card may go while the dialog is open.
  const QByteArray pdf = pdf_;
  const QString name = fileName_;
  // Built apart: g++ 12 mishandles a braced temporary inside co_await.
  const QString title = QStringLiteral("Guardar reporte");
  const QStringList extensions{QStringLiteral("pdf")};
  std::optional<QString> path;
  // A picker that throws ends like a cancelled dialog: path stays empty, so nothing is written or
  // shown.
  try {
    path = co_await picker->saveFile(this, title, name, extensions);
  } catch (...) {
  }
  if (!path) co_return;
  const bool saved = writeFile(*path, pdf);
  // The file is written even when the card has gone; only the toast needs the widget.
  if (!self) co_return;
  AppToast::show(self, saved ? QStringLiteral("Reporte guardado en ") + QFileInfo(*path).fileName() + u'.'
                             : QStringLiteral("No se pudo guardar el reporte."));
}

void PdfResultCard::openOutside() {
  const QString folder = QDir::temp().filePath(QStringLiteral("tallora_share"));
  const QString path = QDir(folder).filePath(fileName_);
  // mkpath() also succeeds when the folder exists. If it fails, the write is skipped and the
  // opener below is not called.
  const bool written = QDir().mkpath(folder) && writeFile(path, pdf_);
  const auto open = opener_ ? opener_ : [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  if (!written || !open(QUrl::fromLocalFile(path))) AppToast::show(this, QStringLiteral("No se pudo abrir el reporte."));
}

}  // namespace tallora
