#pragma once

#include "core/json/ordered_json.h"

#include <QString>

#include <optional>

namespace tallora {

// The visible signature box as fractions of the page as displayed (rotation
// applied): origin top-left, y downwards, every value in 0..1. The server
// receives it as is, so the client never deals with PDF points.
struct SignaturePlacement {
  int page = 1;  // 1-based
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  // The lower right box every new document starts with.
  static SignaturePlacement initial(int page);

  // The same box on another page.
  SignaturePlacement copyWith(int otherPage) const;

  // {"page", "x", "y", "width", "height"}, in that order: the sign request's body.
  OrderedJsonObject toJson() const;

  // The first problem for a document of `pageCount` pages, none when valid.
  std::optional<QString> validate(int pageCount) const;
  static std::optional<QString> validateNormalized(double x, double y, double width, double height);

  bool operator==(const SignaturePlacement&) const = default;
};

}  // namespace tallora
