#pragma once

#include "features/categories/domain/entities/category.h"
#include "features/categories/presentation/notifiers/categories_notifier.h"
#include "features/categories/presentation/state/category_icon_catalog.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tallora {

class ErrorCard;
class CategoryIcon;
class ProductFormField;
class ProgressRing;

// The catalogue's icons as square tiles, as many columns as the width allows;
// "No se encontraron iconos" when there are none.
class CategoryIconGrid : public QWidget {
  Q_OBJECT

 public:
  explicit CategoryIconGrid(QWidget* parent = nullptr);

  static int columnsFor(int width);
  void setOptions(const QList<CategoryIconOption>& options, const QString& selectedKey);
  void setSelectedKey(const QString& selectedKey);
  void setTilesEnabled(bool enabled);
  QList<QPushButton*> tiles() const { return tiles_; }
  bool isShowingEmpty() const;
  int columns() const { return columns_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 signals:
  void selected(const tallora::CategoryIconOption& option);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void relayout();
  void styleTile(QPushButton* tile, bool selected);

  QList<CategoryIconOption> options_;
  QString selectedKey_;
  QList<QPushButton*> tiles_;
  QWidget* empty_;
  int columns_ = 0;
  bool tilesEnabled_ = true;
};

// The icon chooser of the category form: the preview of the chosen icon, a
// search over the catalogue and the grid of the icons found.
class CategoryIconSelector : public QWidget {
  Q_OBJECT

 public:
  explicit CategoryIconSelector(QWidget* parent = nullptr);

  void setSelectedKey(const QString& key);
  void setSelectorEnabled(bool enabled);
  void setErrorText(const std::optional<QString>& error);
  QLineEdit* searchField() const { return search_; }
  CategoryIconGrid* grid() const { return grid_; }
  QString previewTitle() const;
  QString previewSubtitle() const;
  QString errorText() const;

 signals:
  void iconChanged(const QString& key);

 private:
  void refreshPreview();
  void onSearchChanged(const QString& text);

  QString selectedKey_;
  bool enabled_ = true;
  QFrame* preview_;
  CategoryIcon* previewIcon_;
  QLabel* previewTitle_;
  QLabel* previewKey_;
  QLabel* previewCheck_;
  QLineEdit* search_;
  QAction* clearSearch_;
  CategoryIconGrid* grid_;
  QLabel* error_;
};

// Creates a category or edits one: name and icon, checked on saving, with the
// server's field messages under their fields and its message in the banner.
// Emits `saved` with the category the server returned, or `cancelled`.
class CategoryForm : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kNameMaxLength = 100;

  CategoryForm(std::shared_ptr<CategoriesNotifier> categories, std::optional<Category> category = std::nullopt,
               QWidget* parent = nullptr);

  static std::optional<QString> validateName(const QString& text);

  bool isEditing() const { return category_.has_value(); }
  ProductFormField* nameField() const { return name_; }
  CategoryIconSelector* iconSelector() const { return selector_; }
  QString selectedIconKey() const { return selectedKey_.value_or(QString()); }
  // The banner's message, empty when hidden.
  QString formError() const;
  QPushButton* submitButton() const { return submit_; }
  QPushButton* cancelButton() const { return cancel_; }
  void submit();

 signals:
  void saved(const tallora::Category& category);
  void cancelled();

 private:
  static QCoro::Task<> runSave(QPointer<CategoryForm> self, std::shared_ptr<CategoriesNotifier> categories,
                               std::optional<Category> edited, QString name, QString img);
  bool validateIcon();
  void render();
  void showErrors();
  bool isMutating() const;

  std::shared_ptr<CategoriesNotifier> categories_;
  std::optional<Category> category_;
  std::optional<QString> selectedKey_;
  std::optional<QString> nameError_;
  std::optional<QString> iconError_;
  std::optional<QString> formError_;
  QString lastName_;
  ErrorCard* banner_;
  ProductFormField* name_;
  QLabel* helper_;
  CategoryIconSelector* selector_;
  QPushButton* cancel_;
  QPushButton* submit_;
  ProgressRing* busy_;
  bool mutatingWhenDrawn_ = false;
};

// Opens the category form as a modal dialog at every width; completes with
// the saved category, or none when it was closed without saving.
class CategoryFormPresenter {
 public:
  static QCoro::Task<std::optional<Category>> show(QWidget* context, std::optional<Category> category = std::nullopt);
};

}  // namespace tallora
