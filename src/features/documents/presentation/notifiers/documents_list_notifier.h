#pragma once

#include "core/providers/state_notifier.h"
#include "core/time/clock.h"
#include "features/documents/data/electronic_documents_api.h"
#include "features/documents/domain/electronic_document.h"
#include "features/documents/domain/electronic_document_kind.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tallora {

struct DocumentsListState {
  QList<ElectronicDocument> documents;
  // The page the rows belong to (set only when a page arrives), from 0.
  int page = 0;
  int totalPages = 0;
  int totalElements = 0;
  // A request, a pending search or the create flow is under way.
  bool loading = false;
  std::optional<QString> error;
  // The search box's text as typed; requests send it trimmed.
  QString search;

  bool hasPrevious() const { return page > 0; }
  bool hasNext() const { return page + 1 < totalPages; }
};

// One kind's documents, optionally of one invoice, a server page at a time.
//
// Every load and every keystroke takes a new request generation: a reply (or
// failure) is applied only while its generation is still the newest, so an
// overtaken request changes nothing, not even the loading flag. Keystrokes
// wait 400 ms on the clock for the typing to settle before page 0 is read.
// Failures keep the rows; the message is kept for a list with no rows.
class DocumentsListNotifier final : public StateNotifier<DocumentsListState> {
 public:
  // The documents' client of the moment (a company switch brings another).
  using ApiSource = std::function<std::shared_ptr<ElectronicDocumentsApi>()>;

  static constexpr std::chrono::milliseconds kSearchDelay{400};

  DocumentsListNotifier(ElectronicDocumentKind kind, std::optional<QString> invoiceId, ApiSource api, Clock& clock,
                        QObject* parent = nullptr);
  ~DocumentsListNotifier() override;

  ElectronicDocumentKind kind() const { return kind_; }
  const std::optional<QString>& invoiceId() const { return invoiceId_; }

  QCoro::Task<> load(int page);
  QCoro::Task<> reload() { return load(state().page); }
  // The desktop field's change: invalidates the request in flight at once and
  // reads page 0 once the typing settles; an emptied field reads it at once.
  void changed(const QString& text);
  // A settled search of the narrow header (none: cleared): page 0 for it.
  void searchNow(const std::optional<QString>& text);
  // Forgets the search and the rows (another company, kind or invoice) and
  // reads page 0.
  void restart();

  // The create flow's share of the state: it marks the list busy, reports
  // its failure and ends.
  void beginWork();
  void setError(const QString& message);
  void endWork();

 protected:
  void onDisposed() override;

 private:
  void publish(DocumentsListState next) { setState(std::move(next)); }

  ElectronicDocumentKind kind_;
  std::optional<QString> invoiceId_;
  ApiSource api_;
  Clock& clock_;
  std::unique_ptr<TimerHandle> debounce_;
  quint64 generation_ = 0;
};

}  // namespace tallora
