/*
 * Tests how a method channel answers its callers: a call is encoded, sent through a
 * BinaryMessenger to the handler set for that channel name, and the reply bytes come back through
 * a callback. Caller plays the calling side and gathers the replies, which tells no reply, one
 * reply and a duplicate apart. A reply without a value means "not implemented"; one with a value
 * holds an envelope with a result or an error.
 */
#include "host/engine/method_channel.h"
#include "host/printer/pos_printer_channel.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace tallora::host {
namespace {

const QString kChannel = QStringLiteral("com.tallora.test/channel");

// Sends one call and collects every reply it gets.
struct Caller {
  BinaryMessenger& messenger;
  std::vector<std::optional<QByteArray>> replies;

  void call(const QString& channel, const MethodCall& call) {
    send(channel, StandardMethodCodec::instance().encodeMethodCall(call));
  }
  void send(const QString& channel, const QByteArray& message) {
    // The callback holds this, so the Caller must still exist when a late reply arrives.
    messenger.send(channel, message, [this](std::optional<QByteArray> reply) { replies.push_back(std::move(reply)); });
  }
  MethodEnvelope onlyEnvelope() const {
    EXPECT_EQ(replies.size(), 1u);
    // EXPECT does not stop the test: with no replies at() throws, and a reply without a value
    // turns into empty bytes, which decodeEnvelope rejects with a CodecError.
    EXPECT_TRUE(replies.at(0).has_value());
    return StandardMethodCodec::instance().decodeEnvelope(replies.at(0).value_or(QByteArray()));
  }
};

TEST(MethodChannelTest, AnswersExactlyOnceAndLogsASecondAnswer) {
  tallora::testing::LogCapture logs;
  BinaryMessenger messenger;
  MethodChannel(messenger, kChannel)
      .setMethodCallHandler([](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        // The first answer is the one delivered, 21 * 2 = 42. The two after it must not reach the
        // caller.
        result->success(call.arguments.toInt() * 2);
        result->error(QStringLiteral("LATE"), QStringLiteral("tarde"));
        result->notImplemented();
      });

  Caller caller{messenger};
  caller.call(kChannel, {QStringLiteral("double"), 21});

  const MethodEnvelope envelope = caller.onlyEnvelope();
  EXPECT_TRUE(envelope.isSuccess);
  EXPECT_EQ(envelope.value, QVariant(42));
  EXPECT_TRUE(logs.contains(QStringLiteral("ya fue respondido")));
}

TEST(MethodChannelTest, AResultDroppedUnansweredAnswersNotImplemented) {
  BinaryMessenger messenger;
  std::unique_ptr<MethodResult> kept;
  MethodChannel(messenger, kChannel)
      .setMethodCallHandler(
          [&kept](const MethodCall&, std::unique_ptr<MethodResult> result) { kept = std::move(result); });

  Caller caller{messenger};
  caller.call(kChannel, {QStringLiteral("later"), {}});
  EXPECT_TRUE(caller.replies.empty());

  // Destroying the result sends the pending reply. It has to happen here: kept is declared before
  // caller, so at the end of the test it would be destroyed after the Caller that its callback
  // points to.
  kept.reset();
  ASSERT_EQ(caller.replies.size(), 1u);
  EXPECT_FALSE(caller.replies[0].has_value());
}

TEST(MethodChannelTest, AFailingHandlerStillAnswers) {
  tallora::testing::LogCapture logs;
  BinaryMessenger messenger;
  MethodChannel(messenger, kChannel).setMethodCallHandler([](const MethodCall&, std::unique_ptr<MethodResult>) {
    // The handler owns the result when it throws, without having answered; the caller must still
    // get one reply.
    throw std::runtime_error("sin papel");
  });

  Caller caller{messenger};
  caller.call(kChannel, {QStringLiteral("print"), {}});
  ASSERT_EQ(caller.replies.size(), 1u);
  EXPECT_FALSE(caller.replies[0].has_value());
  EXPECT_TRUE(logs.contains(QStringLiteral("sin papel")));
}

TEST(MethodChannelTest, AMalformedCallIsAnsweredWithAnError) {
  tallora::testing::LogCapture logs;
  BinaryMessenger messenger;
  bool handled = false;
  MethodChannel(messenger, kChannel).setMethodCallHandler([&handled](const MethodCall&, std::unique_ptr<MethodResult>) {
    handled = true;
  });

  Caller caller{messenger};
  // Sending raw bytes skips encodeMethodCall, so a message that is no valid call reaches the
  // channel, which has to refuse it before the handler runs.
  caller.send(kChannel, QByteArray("\x07\x05pri", 5));

  EXPECT_FALSE(handled);
  const MethodEnvelope envelope = caller.onlyEnvelope();
  EXPECT_FALSE(envelope.isSuccess);
  EXPECT_EQ(envelope.errorCode, QStringLiteral("INVALID_MESSAGE"));
}

TEST(MethodChannelTest, AChannelWithoutHandlerAnswersNotImplemented) {
  BinaryMessenger messenger;
  Caller caller{messenger};
  caller.call(QStringLiteral("nobody.listens"), {QStringLiteral("x"), {}});
  ASSERT_EQ(caller.replies.size(), 1u);
  EXPECT_FALSE(caller.replies[0].has_value());
}

TEST(PosPrinterChannelTest, IsRegisteredOnTheMessenger) {
  BinaryMessenger messenger;
  RegisterPosPrinterChannel(messenger);

  Caller caller{messenger};
  caller.call(QStringLiteral("com.tallora.app/pos_printer"), {QStringLiteral("printPdf"), {}});
  // A list is refused as arguments, so this check needs no printer.
  caller.call(QStringLiteral("com.tallora.app/pos_printer"), {QStringLiteral("printBytes"), QVariantList{}});
  ASSERT_EQ(caller.replies.size(), 2u);
  EXPECT_FALSE(caller.replies[0].has_value());
  ASSERT_TRUE(caller.replies[1].has_value());
  const MethodEnvelope refused = StandardMethodCodec::instance().decodeEnvelope(*caller.replies[1]);
  EXPECT_FALSE(refused.isSuccess);
  EXPECT_EQ(refused.errorCode, "INVALID_ARGUMENTS");
}

}  // namespace
}  // namespace tallora::host
