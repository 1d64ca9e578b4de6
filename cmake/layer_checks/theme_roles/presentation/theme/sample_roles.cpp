// The theme itself turns the scheme into roles.
QColor sampleRole(const AppThemeData& theme) {
  const ColorScheme& c = theme.scheme;
  return c.primary;
}
