// The width pages are drawn at, in the PDF views of invoices and documents.
#include "presentation/widgets/pdf_page_column.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

// Measured on the viewport, the width changed as the vertical bar came and
// went; pages drawn at each width made the bar come and go again, and a
// panel whose page just fitted redrew it for ever and showed nothing.
TEST(PdfPageColumn, ThePageWidthDoesNotFollowTheVerticalBar) {
  QScrollArea view;
  PdfPageColumn pages(view);
  view.resize(480, 640);
  view.show();
  QApplication::processEvents();
  view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QApplication::processEvents();
  const int withoutBar = pages.pageWidth();
  view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QApplication::processEvents();
  ASSERT_TRUE(view.verticalScrollBar()->isVisible());
  EXPECT_EQ(pages.pageWidth(), withoutBar);
  EXPECT_LT(withoutBar, view.viewport()->width());
}

}  // namespace
}  // namespace tallora::testing
