#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// One of the company's registered places of business; its code is the first
// group of every document number issued there.
struct Establishment {
  QString id;
  QString code;
  QString name;
  std::optional<QString> tradeName;  // absent rather than empty
  QString address;
  QString status;  // as the server spells it; "ONLINE" when usable

  // The trade name, else the name, else "Establecimiento " and the code.
  QString displayName() const;
  // "Establecimiento " and the trimmed code, or just "Establecimiento".
  QString displayCode() const;
  bool isOnline() const;

  bool operator==(const Establishment&) const = default;
};

// One page of the establishments list.
struct EstablishmentResult {
  QList<Establishment> establishments;
  int page = 0;
  int size = 20;
  int totalElements = 0;
  int totalPages = 0;
  bool first = true;
  bool last = true;
};

}  // namespace tallora
