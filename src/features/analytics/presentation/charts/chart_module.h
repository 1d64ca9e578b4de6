#pragma once

#include <QString>

namespace tallora {

// The charts module (Qt Charts), loaded by the first chart made.
inline const QString kChartsModule = QStringLiteral("tallora_charts");
inline const QString kChartsModuleWhat = QStringLiteral("gráficos");

}  // namespace tallora
