/*
 * Lists the engines of a SAPI category with their languages and picks one by language. The
 * constructor walks the category's tokens once and keeps each with its parsed ids. find() then
 * searches that list without going back to SAPI.
 */
#include "platform/speech/windows/sapi_token_catalog.h"

#include <QString>
#include <QStringList>

namespace tallora {
namespace {

using Microsoft::WRL::ComPtr;

// The attribute lists language ids in hexadecimal, separated by ";" ("C0A;40A").
std::vector<LANGID> languagesOf(ISpObjectToken* token) {
  ComPtr<ISpDataKey> attributes;
  // An engine without readable attributes gets an empty list: it stays in entries_, but find()
  // cannot choose it.
  if (FAILED(token->OpenKey(L"Attributes", &attributes))) return {};
  LPWSTR value = nullptr;
  if (FAILED(attributes->GetStringValue(L"Language", &value)) || !value) return {};
  const QString text = QString::fromWCharArray(value);
  CoTaskMemFree(value);
  std::vector<LANGID> languages;
  for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    bool ok = false;
    const uint id = part.trimmed().toUInt(&ok, 16);
    // "C0A;40A" gives 0x0C0A and 0x040A; parts that are not hexadecimal or exceed 16 bits are
    // skipped.
    if (ok && id <= 0xFFFF) languages.push_back(static_cast<LANGID>(id));
  }
  return languages;
}

}  // namespace

SapiTokenCatalog::SapiTokenCatalog(const wchar_t* categoryId) {
  ComPtr<ISpObjectTokenCategory> category;
  if (FAILED(CoCreateInstance(CLSID_SpObjectTokenCategory, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&category)))) return;
  if (FAILED(category->SetId(categoryId, FALSE))) return;
  ComPtr<IEnumSpObjectTokens> tokens;
  if (FAILED(category->EnumTokens(nullptr, nullptr, &tokens))) return;
  ComPtr<ISpObjectToken> token;
  ULONG fetched = 0;
  while (tokens->Next(1, token.ReleaseAndGetAddressOf(), &fetched) == S_OK && fetched == 1) {
    entries_.push_back(Entry{.token = token, .languages = languagesOf(token.Get())});
  }
}

ISpObjectToken* SapiTokenCatalog::find(std::span<const LANGID> order, const std::function<bool(LANGID)>& fallback) const {
  // Languages form the outer loop, so their order outranks the engines': for {0x300A, 0x580A}, a
  // second engine with 0x300A beats a first one with 0x580A.
  for (const LANGID wanted : order) {
    for (const Entry& entry : entries_) {
      for (const LANGID language : entry.languages) {
        if (language == wanted) return entry.token.Get();
      }
    }
  }
  if (!fallback) return nullptr;
  for (const Entry& entry : entries_) {
    for (const LANGID language : entry.languages) {
      if (fallback(language)) return entry.token.Get();
    }
  }
  return nullptr;
}

}  // namespace tallora
