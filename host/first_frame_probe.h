#pragma once

class QWidget;

namespace tallora::host {

// The variable that turns the probe on; unset, reportFirstContentFrame does nothing.
inline constexpr char kFirstFrameVariable[] = "TALLORA_REPORT_FIRST_FRAME";
// The line written to stderr once the first frame with content is on screen.
inline constexpr char kFirstFrameLine[] = "TALLORA_FIRST_FRAME";

// With TALLORA_REPORT_FIRST_FRAME set, writes TALLORA_FIRST_FRAME on stderr
// once, after the first paint of `content` or of a widget inside it (the
// window's backing store is flushed by then). Start-up benchmarks wait for it.
void reportFirstContentFrame(QWidget* content);

}  // namespace tallora::host
