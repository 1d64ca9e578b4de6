#pragma once

#include <QCoroTask>
#include <QVariant>

#include <functional>

class QWidget;

namespace tallora {

// Modal bottom sheets over the whole window (above the shell and its bottom
// navigation). The content paints its own surface; its focus proxy, when it
// names one, has the keyboard as the sheet opens.
class AppBottomSheet {
 public:
  using Builder = std::function<QWidget*()>;

  // Completes with the value given to close(), or an invalid value when the
  // sheet is dismissed (barrier tap, drag down, Escape) or its window goes.
  static QCoro::Task<QVariant> show(QWidget* context, Builder builder);
  // Closes the sheet that holds `content` with `result`.
  static void close(QWidget* content, const QVariant& result = {});
  // Said of a content that paints the sheet's whole surface (a form with a
  // background of its own): it runs up to the sheet's top, under the handle,
  // with no band of the sheet's colour above it.
  static void paintsUnderHandle(QWidget* content);
};

}  // namespace tallora
