#pragma once

#include "features/documents/domain/document_details.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace tallora {

// The dialogs of a document's detail, each open until the user answers.
namespace document_dialogs {

// A document's e-mails in cards; for a failed or uncertain one, "Reintentar
// este correo" closes it with that e-mail's id.
QCoro::Task<std::optional<QString>> emailHistory(QWidget* host, QString title, QList<DocumentEmailRecord> records);
// The tax authority's answers in cards.
QCoro::Task<> sriHistory(QWidget* host, QString title, QList<DocumentSriResponse> records);
// "Reintentar correo": true only for "Reintentar".
QCoro::Task<bool> confirmEmailRetry(QWidget* host);
// "Correo del destinatario": the trimmed valid address, or none when cancelled.
QCoro::Task<std::optional<QString>> recipient(QWidget* host, QString current);

}  // namespace document_dialogs
}  // namespace tallora
