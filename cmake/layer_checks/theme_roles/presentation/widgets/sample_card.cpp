// A shared widget that paints with the Material scheme instead of a role.
void SampleCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), AppTheme::themeOf(this).scheme.surfaceContainerHigh);
}
