/*
 * Builds the PDF signing flow from the API client up to the notifier that runs it. Reading
 * `pdfSignatureProvider` pulls in the chain below it: three use cases read the repository
 * provider, the repository wraps the remote data source, and that wraps the client. Only the
 * notifier's provider is tenant scoped; it also follows the session, so the flow is reset when the
 * signed-in user changes.
 */
#include "features/pdf_signature/presentation/providers/pdf_signature_providers.h"

#include "core/auth/session_providers.h"
#include "core/network/network_providers.h"
#include "core/providers/ref.h"
#include "features/pdf_signature/data/datasources/pdf_signature_remote_datasource_impl.h"
#include "features/pdf_signature/data/repositories/pdf_signature_repository_impl.h"

#include <QPointer>

namespace tallora {

const Provider<std::shared_ptr<PdfSignatureRemoteDataSource>> pdfSignatureRemoteDataSourceProvider{
    QStringLiteral("pdfSignatureRemoteDataSourceProvider"), [](Ref& ref) -> std::shared_ptr<PdfSignatureRemoteDataSource> {
      return std::make_shared<PdfSignatureRemoteDataSourceImpl>(ref.read(apiClientProvider));
    }};

const Provider<std::shared_ptr<PdfSignatureRepository>> pdfSignatureRepositoryProvider{
    QStringLiteral("pdfSignatureRepositoryProvider"), [](Ref& ref) -> std::shared_ptr<PdfSignatureRepository> {
      return std::make_shared<PdfSignatureRepositoryImpl>(ref.read(pdfSignatureRemoteDataSourceProvider));
    }};

const Provider<UploadPdfForSignatureUseCase> uploadPdfForSignatureUseCaseProvider{
    QStringLiteral("uploadPdfForSignatureUseCaseProvider"),
    [](Ref& ref) { return UploadPdfForSignatureUseCase(ref.read(pdfSignatureRepositoryProvider)); }};

const Provider<SignPdfUseCase> signPdfUseCaseProvider{
    QStringLiteral("signPdfUseCaseProvider"), [](Ref& ref) { return SignPdfUseCase(ref.read(pdfSignatureRepositoryProvider)); }};

const Provider<GetPdfBytesUseCase> getPdfBytesUseCaseProvider{
    QStringLiteral("getPdfBytesUseCaseProvider"),
    [](Ref& ref) { return GetPdfBytesUseCase(ref.read(pdfSignatureRepositoryProvider)); }};

const Provider<std::shared_ptr<PdfSignatureNotifier>> pdfSignatureProvider{
    QStringLiteral("pdfSignatureProvider"),
    [](Ref& ref) {
      // The notifier gets its use cases here and looks up no provider itself, so a new dependency
      // has to be added to this call.
      auto notifier = std::make_shared<PdfSignatureNotifier>(ref.read(uploadPdfForSignatureUseCaseProvider),
                                                             ref.read(signPdfUseCaseProvider),
                                                             ref.read(getPdfBytesUseCaseProvider));
      // A change of company drops the whole provider; another user in the
      // same company gets a fresh flow too.
      ref.listenState(sessionProvider, [raw = QPointer<PdfSignatureNotifier>(notifier.get())](
                                           const SessionState& previous, const SessionState& next) {
        // No session counts as an empty user id, so a sign-out ("u1" to empty) and a sign-in
        // (empty to "u1") both differ. A session renewed for the same user compares equal and
        // keeps the document.
        const auto userOf = [](const SessionState& s) { return s.session ? s.session->userId : QString(); };
        // The listener holds only a guarded pointer, so it does not keep the notifier alive and
        // does nothing once it is gone.
        if (raw && userOf(previous) != userOf(next)) raw->reset();
      });
      return notifier;
    },
    ProviderOptions{.tenantScoped = true}};

}  // namespace tallora
