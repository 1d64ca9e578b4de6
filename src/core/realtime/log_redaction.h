#pragma once

#include <QString>
#include <QUrl>

namespace tallora {

// Masks secrets in a text before it is logged or shown: the values of token and
// password query parameters ("access_token=abc&x" → "access_token=***&x"), of
// "Authorization" headers and of "Bearer" credentials.
QString redactSecrets(const QString& text);

// An address in its encoded form with secrets masked. The encoded form keeps
// every parameter value in one piece: decoded, a token holding a blank or a
// quote would end the masking early and leave the rest of it in the text.
QString redactSecrets(const QUrl& address);

}  // namespace tallora
