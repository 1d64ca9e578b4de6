#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace tallora {

// What the platform's share sheet receives.
struct SignedPdfShareRequest {
  QString filePath;
  QString mimeType;
  QString text;
  QString subject;
};

// The screen a download or share started from, and the platform parts they
// use: its messages, the save dialog and the share sheet.
class SignedPdfHost {
 public:
  virtual ~SignedPdfHost() = default;
  virtual bool isShown() const = 0;
  virtual void showToast(const QString& message) = 0;
  virtual void showSnack(const QString& message) = 0;
  // Where to save the file offered as `suggestedName`; none when cancelled.
  virtual QCoro::Task<std::optional<QString>> chooseSavePath(QString title, QString suggestedName) = 0;
  // Completes once the share sheet is done with the file; fails when it could
  // not be offered.
  virtual QCoro::Task<> share(SignedPdfShareRequest request) = 0;
};

}  // namespace tallora
