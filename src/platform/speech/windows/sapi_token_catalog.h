#pragma once

// SAPI's header needs Windows' basic types first.
#include <windows.h>

#include <sapi.h>
#include <wrl/client.h>

#include <functional>
#include <span>
#include <vector>

namespace tallora {

// The engines (recognisers or voices) installed in one SAPI category, each
// with the languages its "Language" attribute declares.
class SapiTokenCatalog {
 public:
  struct Entry {
    Microsoft::WRL::ComPtr<ISpObjectToken> token;
    std::vector<LANGID> languages;
  };

  // `categoryId`: SPCAT_RECOGNIZERS or SPCAT_VOICES. Empty when the category
  // cannot be read.
  explicit SapiTokenCatalog(const wchar_t* categoryId);

  const std::vector<Entry>& entries() const { return entries_; }

  // The first engine with a language of `order`, trying the languages in that
  // order; failing that, the first one with a language `fallback` accepts.
  // Null when none fits.
  ISpObjectToken* find(std::span<const LANGID> order, const std::function<bool(LANGID)>& fallback = {}) const;

 private:
  std::vector<Entry> entries_;
};

}  // namespace tallora
