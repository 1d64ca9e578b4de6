#pragma once

#include "features/categories/domain/entities/category.h"
#include "features/categories/presentation/notifiers/categories_notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>

class QFrame;
class QLabel;
class QPushButton;

namespace tallora {

class ErrorCard;
class ProgressRing;

// Names the category to delete and deletes it through the categories list.
// A failure keeps it open with its message; `deleted` follows a deletion and
// `cancelled` the "Cancelar" button.
class CategoryDeleteConfirmation : public QWidget {
  Q_OBJECT

 public:
  CategoryDeleteConfirmation(std::shared_ptr<CategoriesNotifier> categories, Category category,
                             QWidget* parent = nullptr);

  void confirm();
  // The banner's message, empty when hidden.
  QString errorMessage() const;
  QPushButton* deleteButton() const { return delete_; }
  QPushButton* cancelButton() const { return cancel_; }

 signals:
  void deleted();
  void cancelled();

 private:
  static QCoro::Task<> runDelete(QPointer<CategoryDeleteConfirmation> self,
                                 std::shared_ptr<CategoriesNotifier> categories, QString id);
  void render();
  void setError(const std::optional<QString>& message);

  std::shared_ptr<CategoriesNotifier> categories_;
  Category category_;
  ErrorCard* error_;
  QPushButton* cancel_;
  QPushButton* delete_;
  ProgressRing* busy_;
};

class CategoryDeletePresenter {
 public:
  // True once the category was deleted; false when cancelled or closed.
  static QCoro::Task<bool> show(QWidget* context, Category category);
};

}  // namespace tallora
