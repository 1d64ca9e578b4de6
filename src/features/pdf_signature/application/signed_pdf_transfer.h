#pragma once

#include "features/pdf_signature/application/signed_pdf_host.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tallora {

// The name a download proposes: the uploaded file's name with "-firmado.pdf"
// in place of ".pdf", else "documento-firmado-" and the first 8 characters of
// the document id. Outside text is reduced to letters, digits, "-" and "_",
// so neither the server nor the file can name a path.
QString signedPdfFileName(const std::optional<QString>& originalFileName, const QString& documentId);

// "documento-firmado-" + the first 8 characters of the id (reduced the same way) + ".pdf".
QString signedPdfShareFileName(const QString& documentId);

// "tallora_share" under the system's temporary folder.
QString signedPdfShareFolder();

// Saves the signed PDF where the user chooses. Never fails to its caller:
// the outcome is a toast while the screen is shown; a cancel shows nothing.
QCoro::Task<> downloadSignedPdf(std::shared_ptr<SignedPdfHost> host, QByteArray bytes, QString documentId,
                                std::optional<QString> fileName);

// Writes the signed PDF into the share folder and hands it to the share
// sheet; the prepared file is deleted once the share is done (or failed).
// Never fails to its caller: a failure is a snack bar while the screen is shown.
QCoro::Task<> shareSignedPdf(std::shared_ptr<SignedPdfHost> host, QByteArray bytes, QString documentId,
                             QString folder = signedPdfShareFolder());

}  // namespace tallora
