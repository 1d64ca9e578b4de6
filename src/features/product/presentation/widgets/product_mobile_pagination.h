#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace tallora {

class ProgressRing;

// The pager at the foot of the narrow lists: "Anterior", the page "3 / 4"
// over "Página" (a spinner while loading), "Siguiente".
class ProductMobilePagination : public QWidget {
  Q_OBJECT

 public:
  ProductMobilePagination(std::function<void()> onPrevious, std::function<void()> onNext, QWidget* parent = nullptr);

  // `page` counts from 0.
  void present(int page, int totalPages, bool hasPrevious, bool hasNext, bool loading);
  QPushButton* previousButton() const { return previous_; }
  QPushButton* nextButton() const { return next_; }
  QString pageText() const;

 private:
  std::function<void()> onPrevious_;
  std::function<void()> onNext_;
  QPushButton* previous_;
  QPushButton* next_;
  QLabel* page_;
  QLabel* caption_;
  ProgressRing* ring_;
};

}  // namespace tallora
