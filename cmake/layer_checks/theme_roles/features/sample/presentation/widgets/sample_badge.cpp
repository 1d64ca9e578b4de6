// A badge that picks its own colour and names a role the theme does not have.
void paintBadge(QWidget* badge) {
  badge->setStyleSheet(QStringLiteral("background: #0866FF;"));
  const QColor border(QRgb(dark ? 0x3A3F47 : 0xE4E6EB));
  AppTheme::setThemedStyleSheet(badge, QStringLiteral("color: @brandBlue;"));
}
