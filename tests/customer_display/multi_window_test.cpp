#include "platform/engine/engine_windows.h"
#include "support/await_task.h"

#include <QCoroTask>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

// The window service with engines whose start-up only puts a root view in
// place, so the windows themselves are what is tested.
class MultiWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    windows = std::make_shared<EngineWindows>(&mainView, QStringLiteral("/assets"), [this](EngineBinding& binding) {
      started << binding.currentWindowController();
      binding.setRootView(new QWidget);
    });
  }

  QWidget mainView;
  QList<WindowController> started;
  std::shared_ptr<EngineWindows> windows;
  QObject owner;
};

TEST_F(MultiWindowTest, CreatesListsShowsAndForgetsWindows) {
  const qint64 id = awaitTask(windows->createWindow({.arguments = QStringLiteral(R"({"type":"x"})")}));
  ASSERT_EQ(started.size(), 1);
  EXPECT_EQ(started[0].windowId, id);
  EXPECT_EQ(started[0].arguments, R"({"type":"x"})");
  QWidget* view = windows->viewOf(id);
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->isVisible());  // hidden at launch
  EXPECT_FALSE(view->testAttribute(Qt::WA_QuitOnClose));  // closing the main window still ends the app
  EXPECT_NE(windows->rootViewOf(id), nullptr);

  const QList<WindowController> all = awaitTask(windows->allWindows());
  ASSERT_EQ(all.size(), 2);
  EXPECT_EQ(all[0].windowId, 0);
  EXPECT_TRUE(all[0].arguments.isEmpty());
  EXPECT_EQ(all[1].windowId, id);
  EXPECT_EQ(all[1].arguments, R"({"type":"x"})");

  awaitTask(windows->show(id));
  EXPECT_TRUE(view->isVisible());

  // Closing ends the window and its engine; showing it again fails.
  const QPointer<QWidget> closed(view);
  view->close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }));
  EXPECT_EQ(awaitTask(windows->allWindows()).size(), 1);
  EXPECT_THROW(awaitTask(windows->show(id)), PlatformError);

  // A visible window at launch, with the next handle.
  const qint64 next = awaitTask(windows->createWindow({.arguments = QString(), .hiddenAtLaunch = false}));
  EXPECT_GT(next, id);
  const QPointer<QWidget> shown(windows->viewOf(next));
  EXPECT_TRUE(shown->isVisible());
  shown->close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }));
}

TEST_F(MultiWindowTest, ChannelCarriesDeepCopiesAndAnswersLater) {
  QVariant received;
  QString receivedMethod;
  windows->setHandler(QStringLiteral("c"), &owner, [&](const QString& method, const QVariant& argument) -> QVariant {
    receivedMethod = method;
    received = argument;
    return QVariantMap{{QStringLiteral("ok"), true}, {QStringLiteral("n"), 7}};
  });

  const QVariantMap sent{{QStringLiteral("int"), 3},
                         {QStringLiteral("real"), 3.0},
                         {QStringLiteral("null"), QVariant()},
                         {QStringLiteral("list"), QVariantList{1, QStringLiteral("a"), false}}};
  auto call = windows->invokeMethod(QStringLiteral("c"), QStringLiteral("update"), sent);
  // Nothing crosses within the caller's own turn.
  EXPECT_FALSE(received.isValid());
  const QVariant answer = awaitTask(std::move(call));

  EXPECT_EQ(receivedMethod, "update");
  const QVariantMap map = received.toMap();
  EXPECT_EQ(map.value("int").metaType().id(), QMetaType::Int);
  EXPECT_EQ(map.value("real").metaType().id(), QMetaType::Double);
  EXPECT_TRUE(map.contains("null"));
  EXPECT_FALSE(map.value("null").isValid());
  EXPECT_EQ(map.value("list").toList().size(), 3);
  EXPECT_EQ(answer.toMap().value("n").metaType().id(), QMetaType::Int);
  EXPECT_EQ(answer.toMap().value("ok"), true);
}

TEST_F(MultiWindowTest, ChannelFailures) {
  const auto codeOf = [&](const QString& channel, const QString& method) {
    try {
      awaitTask(windows->invokeMethod(channel, method, QVariant()));
    } catch (const WindowChannelError& error) {
      return error.code() + QLatin1Char(' ') + error.message();
    }
    return QStringLiteral("answered");
  };
  EXPECT_TRUE(codeOf("none", "update").startsWith("NO_HANDLER"));

  windows->setHandler(QStringLiteral("c"), &owner, [](const QString& method, const QVariant&) -> QVariant {
    if (method == "boom") throw std::runtime_error("roto");
    throw WindowChannelError(WindowChannelError::kNotImplemented, "no: " + method);
  });
  EXPECT_EQ(codeOf("c", "clear"), "NOT_IMPLEMENTED no: clear");
  EXPECT_EQ(codeOf("c", "boom"), "ERROR roto");

  // Another owner's clear leaves the handler; the owner's own removes it.
  QObject stranger;
  windows->clearHandler(QStringLiteral("c"), &stranger);
  EXPECT_EQ(codeOf("c", "clear"), "NOT_IMPLEMENTED no: clear");
  windows->clearHandler(QStringLiteral("c"), &owner);
  EXPECT_TRUE(codeOf("c", "clear").startsWith("NO_HANDLER"));

  // A handler whose owner is gone is no handler.
  auto gone = std::make_unique<QObject>();
  windows->setHandler(QStringLiteral("d"), gone.get(), [](const QString&, const QVariant&) { return QVariant(true); });
  gone.reset();
  EXPECT_TRUE(codeOf("d", "update").startsWith("NO_HANDLER"));

  // A value the standard encoding cannot carry fails before anything is sent.
  EXPECT_THROW(awaitTask(windows->invokeMethod("c", "update", QVariant::fromValue(QPoint(1, 2)))), WindowChannelError);
}

}  // namespace
}  // namespace tallora::testing
