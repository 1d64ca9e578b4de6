// The first start without a saved session, as the run command starts it: the
// window gets its options, the app goes in, the splash hands over to the
// onboarding page, and that page is painted once, laid out at the window's size.
#include "app/bootstrap.h"
#include "features/onboarding/presentation/pages/onboarding_page.h"
#include "platform/dotenv/dot_env.h"
#include "platform/engine/engine_binding.h"

#include <QApplication>
#include <QCoroTask>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace tallora {
namespace {

// Where every part of the onboarding page is when it is first painted.
class FirstPaintRecorder : public QObject {
 public:
  static QMap<QWidget*, QRect> geometriesOf(QWidget* root) {
    QMap<QWidget*, QRect> geometries{{root, root->geometry()}};
    for (QWidget* child : root->findChildren<QWidget*>()) {
      if (child->isVisibleTo(root)) geometries.insert(child, child->geometry());
    }
    return geometries;
  }

  QPointer<OnboardingPage> page;
  std::optional<QMap<QWidget*, QRect>> atFirstPaint;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !atFirstPaint) {
      if (auto* onboarding = qobject_cast<OnboardingPage*>(watched)) {
        page = onboarding;
        atFirstPaint = geometriesOf(onboarding);
      }
    }
    return false;
  }
};

TEST(FirstFrame, TheOnboardingPageIsFirstPaintedAtTheWindowsSize) {
  QTemporaryDir assets;
  ASSERT_TRUE(assets.isValid());
  QFile env(assets.filePath(".env"));
  ASSERT_TRUE(env.open(QIODevice::WriteOnly));
  env.write("API_BASE_URL=http://127.0.0.1:1\n");
  env.close();

  FirstPaintRecorder recorder;
  qApp->installEventFilter(&recorder);
  {
    // The host's window starts at 1280 × 720; the app asks for at least 1280 × 800.
    QWidget view;
    view.resize(1280, 720);
    EngineBinding binding(&view, assets.path(), WindowController{});
    QCoro::waitFor(bootstrap(binding));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.atFirstPaint.has_value(); }, 10000));
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ASSERT_TRUE(recorder.page);
    EXPECT_EQ(recorder.page->size(), view.size());
    const QMap<QWidget*, QRect> settled = FirstPaintRecorder::geometriesOf(recorder.page);
    for (auto it = settled.cbegin(); it != settled.cend(); ++it) {
      EXPECT_EQ(recorder.atFirstPaint->value(it.key()), it.value())
          << it.key()->metaObject()->className() << " " << it.key()->objectName().toStdString();
    }
    qApp->removeEventFilter(&recorder);
    DotEnv::clear();
  }
}

}  // namespace
}  // namespace tallora
