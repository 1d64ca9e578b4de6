#pragma once

namespace tallora {

// The Material glyphs the assistant's screens draw (see MaterialIcons).
struct AssistantIcons {
  static constexpr char16_t sparkle = 0xe65f;
  static constexpr char16_t arrowUp = 0xe5d8;
  static constexpr char16_t microphone = 0xe029;
  static constexpr char16_t speaker = 0xe050;
  static constexpr char16_t warning = 0xe002;
  static constexpr char16_t newConversation = 0xf053;
  static constexpr char16_t close = 0xe5cd;
};

}  // namespace tallora
