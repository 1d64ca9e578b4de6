#include "presentation/theme/emoji_fallback.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace tallora {

const QString& emojiFamily() {
  static const QString family = [] {
    for (const char* name : {"Noto Color Emoji", "Segoe UI Emoji", "Apple Color Emoji", "Twemoji"}) {
      if (QFontDatabase::hasFamily(QString::fromLatin1(name))) return QString::fromLatin1(name);
    }
    return QString();
  }();
  return family;
}

QFont withEmojiFallback(QFont font) {
  const QString& emoji = emojiFamily();
  if (emoji.isEmpty() || font.families().contains(emoji)) return font;
  // The family actually drawn, not an alias such as "Sans Serif": an alias is
  // no family of its own, and the emoji font would become the first one.
  font.setFamilies({QFontInfo(font).family(), emoji});
  return font;
}

}  // namespace tallora
