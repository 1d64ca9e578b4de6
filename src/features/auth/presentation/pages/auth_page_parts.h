#pragma once

#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tallora {

// Pieces the password pages share: an app bar with a back arrow over a
// centred, scrollable card, and the card's icon, headings, notices and buttons.
class AuthPageParts {
 public:
  struct Card {
    QFrame* card;
    QVBoxLayout* column;
  };

  // Fills `page`: the app bar titled `title` whose arrow runs `onBack`, then the card.
  static Card cardPage(QWidget* page, const QString& title, std::function<void()> onBack);
  static QLabel* iconTile(char16_t glyph, QWidget* parent);
  static QLabel* heading(const QString& text, QWidget* parent);
  static QLabel* subtitle(const QString& text, QWidget* parent);
  // A tinted box with an icon and a text; `kind` is "error" or "info".
  static QFrame* notice(const QString& kind, char16_t glyph, const QString& text, QWidget* parent);
  // A button of a variant ("filled", "tonal", "outlined", "text"); no icon when `glyph` is 0.
  static QPushButton* button(const QString& variant, char16_t glyph, const QString& text, QWidget* parent);
};

}  // namespace tallora
