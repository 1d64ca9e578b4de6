#pragma once

#include "features/taxpayer/domain/entities/taxpayer.h"
#include "presentation/theme/theme_roles.h"
#include "presentation/widgets/file_picker_provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QAction;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tallora {

// "1023 B", "1.5 KB", "1.0 MB".
QString formatBytes(qint64 size);
// The initials of a name: two letters of one word, the first letters of two
// words, "—" for a blank name.
QString nameInitials(const QString& name);

// A green check and the message in green.
class TaxpayerConfigurationCompleted : public QWidget {
  Q_OBJECT

 public:
  explicit TaxpayerConfigurationCompleted(const QString& message, QWidget* parent = nullptr);
};

// Picks the signature certificate (.p12), takes its password and uploads both
// through the taxpayer notifier. The taxpayer's flag turns true only when the
// server's configuration event arrives.
class TaxpayerSignatureConfiguration : public QWidget {
  Q_OBJECT

 public:
  TaxpayerSignatureConfiguration(bool isConfigured, bool allowReplace, QWidget* parent = nullptr);
  ~TaxpayerSignatureConfiguration() override;

  QCoro::Task<> _selectFile();
  void _removeSelection();
  void _togglePasswordVisibility();
  QCoro::Task<> _upload();

  QLineEdit* passwordField() const { return password_; }
  QPushButton* pickButton() const { return pick_; }
  QPushButton* uploadButton() const { return upload_; }
  const std::optional<PickedFile>& selectedFile() const { return file_; }
  bool isUploading() const { return isUploading_; }
  // The refusal shown under the password field; empty when none is shown.
  QString passwordError() const { return passwordError_; }

 private:
  void rebuild();
  void showPasswordError(const QString& message);

  bool isConfigured_;
  bool allowReplace_;
  std::optional<PickedFile> file_;
  QString passwordError_;
  QPointer<QLabel> passwordErrorLabel_;
  bool passwordHidden_ = true;
  bool isPicking_ = false;
  bool isUploading_ = false;
  QVBoxLayout* layout_ = nullptr;
  QWidget* body_ = nullptr;
  QLineEdit* password_ = nullptr;  // owned by the view across rebuilds
  QAction* visibility_ = nullptr;   // the field's eye
  QPushButton* pick_ = nullptr;
  QPushButton* upload_ = nullptr;
};

// Picks a PNG or JPEG image and uploads it as the company logo.
class TaxpayerLogoConfiguration : public QWidget {
  Q_OBJECT

 public:
  using OnUploaded = std::function<QCoro::Task<>()>;

  TaxpayerLogoConfiguration(bool isConfigured, bool allowReplace, OnUploaded onUploaded = {}, QWidget* parent = nullptr);

  QCoro::Task<> _selectFile();
  void _removeSelection();
  QCoro::Task<> _upload();

  QPushButton* pickButton() const { return pick_; }
  QPushButton* uploadButton() const { return upload_; }
  const std::optional<PickedFile>& selectedFile() const { return file_; }

 private:
  void rebuild();

  bool isConfigured_;
  bool allowReplace_;
  OnUploaded onUploaded_;
  std::optional<PickedFile> file_;
  bool isPicking_ = false;
  bool isUploading_ = false;
  QVBoxLayout* layout_ = nullptr;
  QWidget* body_ = nullptr;
  QPushButton* pick_ = nullptr;
  QPushButton* upload_ = nullptr;
};

// The read-only summary of the company on the configuration page.
class TaxpayerCompanyProfileCard : public QWidget {
  Q_OBJECT

 public:
  explicit TaxpayerCompanyProfileCard(const Taxpayer& taxpayer, QWidget* parent = nullptr);

  static QString _value(const QString& text, const QString& fallback = QStringLiteral("—"));
};

// A rounded card whose background runs faintly from `accent` into the card colour.
class TaxpayerConfigurationSurface : public QWidget {
  Q_OBJECT

 public:
  TaxpayerConfigurationSurface(QWidget* child, int spacing, ColorRole accent, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ColorRole accent_;
};

// The environment pill: "PRODUCCIÓN" in green, "PRUEBAS" in orange,
// "DESARROLLO" in blue, anything else in grey; nothing for a blank value.
QWidget* environmentPill(const QString& environment, QWidget* parent = nullptr);

}  // namespace tallora
