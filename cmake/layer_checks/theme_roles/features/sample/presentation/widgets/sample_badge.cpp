// A badge that picks its own colour and names a role the theme does not have.
void paintBadge(QWidget* badge) {
  badge->setStyleSheet(QStringLiteral("background: #0866FF;"));
  AppTheme::setThemedStyleSheet(badge, QStringLiteral("color: @brandBlue;"));
}
