#pragma once

#include <QWidget>

#include <functional>

class QBoxLayout;
class QPushButton;
class QSpacerItem;

namespace tallora {

// The signed file's share and download buttons: two short ones aligned to the
// right, or, compact, two full-width ones one above the other.
class SignedFileActions : public QWidget {
  Q_OBJECT

 public:
  SignedFileActions(std::function<void()> share, std::function<void()> download, QWidget* parent = nullptr);

  void setCompact(bool compact);
  bool isCompact() const { return compact_; }
  QPushButton* shareButton() const { return share_; }
  QPushButton* downloadButton() const { return download_; }

 private:
  QBoxLayout* layout_;
  QSpacerItem* leading_;
  QPushButton* share_;
  QPushButton* download_;
  bool compact_ = true;
};

}  // namespace tallora
