#pragma once

#include "features/pos/application/pos_sale_speaker.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace tallora {

class AssistantVoiceResponses;

// The spoken line of a completed sale: "Venta registrada correctamente",
// said only when the assistant's voice responses are on. A preference that
// cannot be read counts as off; without a speech output nothing is said.
class PosSaleAnnouncement {
 public:
  static inline const QString kText = QStringLiteral("Venta registrada correctamente");

  // True when the line went to `speaker`. `stillWanted` is asked once the
  // preference was read: whoever asked may be gone by then.
  static QCoro::Task<bool> announce(std::shared_ptr<AssistantVoiceResponses> preference,
                                    std::shared_ptr<PosSaleSpeaker> speaker, std::function<bool()> stillWanted);
};

}  // namespace tallora
