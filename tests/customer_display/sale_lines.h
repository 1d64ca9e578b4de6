#pragma once

#include "features/billing/invoice/domain/entities/pos_item.h"

#include <QList>

#include <optional>

namespace tallora::testing {

// A sale of two lines, one with a product code and one without.
inline const QList<PosItem> kTwoLines{{"p1", "Arroz", QStringLiteral("A1"), std::nullopt, 2, 1.25},
                                      {"p2", "Cola", std::nullopt, std::nullopt, 3, 0.5}};

}  // namespace tallora::testing
