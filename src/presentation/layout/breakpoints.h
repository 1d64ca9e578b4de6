#pragma once

namespace tallora::Breakpoints {

// Window widths at which screens change their layout. Every screen compares
// the width of its window (or of itself where it is embedded) with these.

// Below it a page shows its narrow layout (a list of cards, the mobile app
// bar) and forms open as bottom sheets; from it, tables and dialogs.
inline constexpr int kNarrowPage = 700;

// Below it the shell shows the bottom navigation instead of the sidebar; from
// it, two-column screens (company page, onboarding, product detail, the
// emission point form's dialog) lay their columns side by side.
inline constexpr int kWideShell = 900;

}  // namespace tallora::Breakpoints
