#pragma once

class QWidget;

namespace tallora {

// Lays a picture of how `widget` looks now over it and fades the picture out
// over `durationMs`, so a change of theme underneath does not flash. The
// picture is a label named "ThemeCrossFade" that deletes itself at the end.
void crossFadeFromCurrentLook(QWidget* widget, int durationMs);

}  // namespace tallora
