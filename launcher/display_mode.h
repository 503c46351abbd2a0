// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether a person can see the program's windows. Decided before Qt's GUI
// starts: with no display that can be opened (an unattended print server, a
// service run with QT_QPA_PLATFORM=offscreen, a DISPLAY left over from a
// closed session) the program runs on Qt's offscreen platform, shows no
// window, and reports an error as one line on standard error instead of an
// error box nobody could close.
#include <functional>
#include <optional>
#include <string>

namespace billprint {

// What the decision reads: the environment variables that choose a display
// and probes that try to open one.
struct DisplayEnvironment {
  std::string qtPlatform;      // QT_QPA_PLATFORM
  std::string x11Display;      // DISPLAY
  std::string waylandDisplay;  // WAYLAND_DISPLAY
  std::function<bool()> canOpenX11;
  std::function<bool()> canOpenWayland;
};

struct DisplayChoice {
  bool windows = false;
  // The Qt platform to select; nullopt leaves Qt's own choice.
  std::optional<std::string> qtPlatform;
};

// Windows when the first usable entry of QT_QPA_PLATFORM (a ';'-separated
// list, each name optionally followed by ':' and options) is a display
// platform: xcb needs an X display that opens, wayland one that accepts a
// connection; offscreen and minimal mean nobody sees a window; other
// platforms (vnc, eglfs, linuxfb, ...) are taken as displays. Without
// QT_QPA_PLATFORM, windows when DISPLAY or WAYLAND_DISPLAY names a display
// that opens. Without windows the platform is offscreen.
DisplayChoice ChooseDisplay(const DisplayEnvironment& environment);

// The environment of this process, with probes that really connect.
DisplayEnvironment ProcessDisplayEnvironment();

// Decides for this process and sets QT_QPA_PLATFORM accordingly; returns
// whether the program runs without windows. Without windows Qt's own messages
// (a missing XDG_RUNTIME_DIR, font notes) are silenced, so that standard error
// carries only the program's own line. With windows the start-up is guarded
// (display_start_up.h): a display that refuses Qt's connection ends the
// program with one line starting "program:" and status 1; call
// EndDisplayStartUp once the application object exists. Call before the
// application object exists.
bool PrepareDisplay(const std::string& program);

}  // namespace billprint
