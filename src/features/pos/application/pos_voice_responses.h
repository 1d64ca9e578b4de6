#pragma once

#include <QCoroTask>

#include <memory>

namespace tallora {

class AssistantVoiceResponses;

// Whether spoken answers are on, read afresh; a preference that cannot be
// read counts as off.
QCoro::Task<bool> voiceResponsesOn(std::shared_ptr<AssistantVoiceResponses> preference);

}  // namespace tallora
