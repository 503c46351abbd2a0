#pragma once
// Whether the program has a display to show windows on. Without one (an
// unattended print server) it runs on Qt's offscreen platform, shows no
// window, and reports an error on standard error instead of an error box.

namespace billprint {

// True when none of DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM is set.
bool HasNoDisplay();

// When there is no display, selects the offscreen platform for Qt; returns
// whether the program runs without windows. Call before the application object exists.
bool PrepareDisplay();

}  // namespace billprint
