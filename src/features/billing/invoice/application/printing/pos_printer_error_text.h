#pragma once

#include <QString>

#include <exception>

namespace tallora {

// The text a printing failure shows: a state error's message without "Bad
// state: ", a host error's message without the channel's
// "PlatformException(CODE, " and ", null, null)"; others keep their text.
QString cleanPosPrinterError(std::exception_ptr error);
QString cleanPosPrinterErrorText(QString text);

}  // namespace tallora
