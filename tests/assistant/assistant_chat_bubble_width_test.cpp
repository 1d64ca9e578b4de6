// A chat bubble follows its row when the window narrows: it wraps to the new
// width instead of holding the conversation at the width it first had.
#include "features/assistant/presentation/chat/assistant_chat_message_view.h"
#include "presentation/theme/app_theme.h"

#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tallora {
namespace {

TEST(AssistantChatBubbleWidth, ABubbleNarrowsWithTheWindowAndWidensAgain) {
  const QString text = QStringLiteral(
      "Cliente CEDEÑO ZAMBRANO MARIA JOSE creado correctamente. Puedes facturarle ahora mismo desde el punto de venta "
      "o buscarlo luego en la lista de clientes por su nombre o su identificación.");
  for (const auto role : {AssistantChatMessageRole::assistant, AssistantChatMessageRole::user}) {
    // As the chat lays its messages out: a column in a view that never scrolls sideways.
    QWidget window;
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* area = new QScrollArea(&window);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 12);
    auto* view = new AssistantChatMessageView(AssistantChatMessage{QStringLiteral("m1"), role, text, {}}, true, content);
    column->addWidget(view);
    column->addStretch(1);
    area->setWidget(content);
    outer->addWidget(area);
    AppTheme::apply(&window, AppTheme::light());
    window.resize(900, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const int width : {900, 360, 300, 900}) {
      SCOPED_TRACE(width);
      window.resize(width, 600);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      QCoreApplication::processEvents();
      EXPECT_EQ(window.width(), width);
      EXPECT_LE(content->width(), area->viewport()->width());
      const QLabel* bubble = view->bubble();
      EXPECT_LE(bubble->mapTo(content, QPoint(bubble->width(), 0)).x(), content->width() - 16);
      EXPECT_GE(bubble->height(), bubble->heightForWidth(bubble->width()));
      if (width == 900) {
        EXPECT_GT(bubble->width(), 400);
      }
    }
  }
}

}  // namespace
}  // namespace tallora
