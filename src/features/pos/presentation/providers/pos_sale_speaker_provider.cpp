#include "features/pos/presentation/providers/pos_sale_speaker_provider.h"

#include "core/async/detached.h"
#include "core/providers/ref.h"
#include "core/speech/assistant_speech_providers.h"
#include "core/speech/assistant_tts_service.h"

namespace tallora {
namespace {

// The sale is announced through the app's one speech output; nobody waits for
// the words, and a failure leaves the service silent, never the sale.
class TtsSaleSpeaker final : public PosSaleSpeaker {
 public:
  explicit TtsSaleSpeaker(std::shared_ptr<AssistantTtsService> tts) : tts_(std::move(tts)) {}

  void speak(const QString& text) override { runDetached(announce(tts_, text)); }

 private:
  static QCoro::Task<> announce(std::shared_ptr<AssistantTtsService> tts, QString text) {
    co_await tts->speak(std::move(text));
  }

  std::shared_ptr<AssistantTtsService> tts_;
};

}  // namespace

const Provider<std::shared_ptr<PosSaleSpeaker>> posSaleSpeakerProvider{
    QStringLiteral("posSaleSpeakerProvider"), [](Ref& ref) -> std::shared_ptr<PosSaleSpeaker> {
      return std::make_shared<TtsSaleSpeaker>(ref.watch(assistantTtsServiceProvider));
    }};

}  // namespace tallora
