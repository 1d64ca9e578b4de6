#pragma once

#include "core/json/ordered_json.h"
#include "features/customer/domain/entities/customer.h"

#include <QJsonObject>
#include <QList>

namespace tallora {

// A customer as the server writes it. The reader is strict: the seven texts,
// "createdAt" and "createdBy" must be present and not blank, and the first
// key that breaks its rule fails with a Spanish FormatException naming it.
// Texts are kept exactly as received.
struct CustomerModel {
  Customer customer;

  static CustomerModel fromJson(const QJsonObject& json);
  Customer toEntity() const { return customer; }
  // The eleven keys in order; dates as ISO 8601, "updatedAt" null when absent.
  OrderedJsonObject toJson() const;
};

// One page of customers: "content" first, then the page numbers and flags.
struct CustomerPageModel {
  QList<CustomerModel> content;
  int number = 0;
  int size = 0;
  int totalElements = 0;
  int totalPages = 0;
  bool first = true;
  bool last = true;
  int numberOfElements = 0;

  // Reads at most `maxRows` rows (all when negative): a reply far larger than
  // the page asked for is cut to it instead of filling memory and the screen.
  static CustomerPageModel fromJson(const QJsonObject& json, int maxRows = -1);
  CustomerResult toEntity() const;
};

// The body of a creation or an update: "name", "typeId", "identification",
// "address", "email", "phone" in this order, each text unchanged. The id of
// an update travels in the path.
struct CustomerRequest {
  QString name;
  QString typeId;
  QString identification;
  QString address;
  QString email;
  QString phone;

  static CustomerRequest fromCreate(const CustomerCreateData& data);
  static CustomerRequest fromUpdate(const CustomerUpdateData& data);
  OrderedJsonObject toJson() const;
};

using CreateCustomerRequest = CustomerRequest;
using UpdateCustomerRequest = CustomerRequest;

}  // namespace tallora
