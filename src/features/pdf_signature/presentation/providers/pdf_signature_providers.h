#pragma once

#include "core/providers/provider.h"
#include "features/pdf_signature/data/datasources/pdf_signature_remote_datasource.h"
#include "features/pdf_signature/domain/repositories/pdf_signature_repository.h"
#include "features/pdf_signature/domain/usecases/pdf_signature_use_cases.h"
#include "features/pdf_signature/presentation/notifiers/pdf_signature_notifier.h"

#include <memory>

namespace tallora {

// Over the shared ApiClient, read once; alive as long as the container.
extern const Provider<std::shared_ptr<PdfSignatureRemoteDataSource>> pdfSignatureRemoteDataSourceProvider;
extern const Provider<std::shared_ptr<PdfSignatureRepository>> pdfSignatureRepositoryProvider;
extern const Provider<UploadPdfForSignatureUseCase> uploadPdfForSignatureUseCaseProvider;
extern const Provider<SignPdfUseCase> signPdfUseCaseProvider;
extern const Provider<GetPdfBytesUseCase> getPdfBytesUseCaseProvider;

// The signing flow outlives its page, but belongs to the signed-in user of
// one company: a change of company, a sign-out or another user's session
// drops the document, its bytes and the signed file (and any reply still on
// its way).
extern const Provider<std::shared_ptr<PdfSignatureNotifier>> pdfSignatureProvider;

}  // namespace tallora
