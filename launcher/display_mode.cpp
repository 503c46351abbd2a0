// SPDX-License-Identifier: Apache-2.0
#include "launcher/display_mode.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QtGlobal>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "launcher/display_start_up.h"

namespace billprint {

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Opens the X display the way Qt's xcb platform would (libxcb, with the
// display's authorisation) and closes it again. Loaded at run time: the
// program needs no X library where no X display is ever used.
bool CanOpenX11(const std::string& display) {
  if (display.empty()) return false;
  void* xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (xcb == nullptr) return false;
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  const auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
  const auto hasError = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
  const auto disconnect = reinterpret_cast<Disconnect>(::dlsym(xcb, "xcb_disconnect"));
  bool opened = false;
  if (connect != nullptr && hasError != nullptr && disconnect != nullptr) {
    void* connection = connect(display.c_str(), nullptr);
    opened = connection != nullptr && hasError(connection) == 0;
    // xcb_disconnect also frees a connection that failed.
    if (connection != nullptr) disconnect(connection);
  }
  ::dlclose(xcb);
  return opened;
}

// Whether a Wayland compositor accepts a connection on its socket.
bool CanOpenWayland(const std::string& display) {
  if (display.empty()) return false;
  std::string path = display;
  if (path.front() != '/') {
    const std::string runtime = Variable("XDG_RUNTIME_DIR");
    if (runtime.empty()) return false;
    path = runtime + "/" + display;
  }
  sockaddr_un address{};
  if (path.size() >= sizeof(address.sun_path)) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool opened =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return opened;
}

bool Probe(const std::function<bool()>& probe) { return probe && probe(); }

void IgnoreQtMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

DisplayChoice ChooseDisplay(const DisplayEnvironment& environment) {
  const DisplayChoice none{false, "offscreen"};
  const bool hasX11 = !environment.x11Display.empty();
  const bool hasWayland = !environment.waylandDisplay.empty();
  if (environment.qtPlatform.empty()) {
    const bool x11 = hasX11 && Probe(environment.canOpenX11);
    const bool wayland = hasWayland && Probe(environment.canOpenWayland);
    if (!x11 && !wayland) return none;
    // Qt picks among the displays that are named; steer it to the one that opens.
    if (x11 && hasWayland && !wayland) return {true, "xcb"};
    if (wayland && !x11) return {true, "wayland"};
    return {true, std::nullopt};
  }
  std::string_view list = environment.qtPlatform;
  while (!list.empty()) {
    const std::size_t end = std::min(list.find(';'), list.size());
    std::string_view entry = list.substr(0, end);
    list.remove_prefix(std::min(end + 1, list.size()));
    const std::string_view name = entry.substr(0, entry.find(':'));
    if (name.empty()) continue;
    if (name == "offscreen" || name == "minimal") return none;
    if (name == "xcb") {
      if (hasX11 && Probe(environment.canOpenX11)) return {true, std::nullopt};
      continue;
    }
    if (name.substr(0, 7) == "wayland") {
      if (hasWayland && Probe(environment.canOpenWayland)) return {true, std::nullopt};
      continue;
    }
    return {true, std::nullopt};  // a display of its own kind: vnc, eglfs, linuxfb, ...
  }
  return none;
}

DisplayEnvironment ProcessDisplayEnvironment() {
  DisplayEnvironment environment;
  environment.qtPlatform = Variable("QT_QPA_PLATFORM");
  environment.x11Display = Variable("DISPLAY");
  environment.waylandDisplay = Variable("WAYLAND_DISPLAY");
  environment.canOpenX11 = [display = environment.x11Display] { return CanOpenX11(display); };
  environment.canOpenWayland = [display = environment.waylandDisplay] {
    return CanOpenWayland(display);
  };
  return environment;
}

bool PrepareDisplay(const std::string& program) {
  const DisplayEnvironment environment = ProcessDisplayEnvironment();
  const DisplayChoice choice = ChooseDisplay(environment);
  if (choice.qtPlatform) ::setenv("QT_QPA_PLATFORM", choice.qtPlatform->c_str(), 1);
  if (!choice.windows) {
    qInstallMessageHandler(IgnoreQtMessage);
  } else {
    // The display opened for the probe; Qt connects again and may be refused.
    const std::string platform = Variable("QT_QPA_PLATFORM");
    const bool wayland =
        platform.rfind("wayland", 0) == 0 || (platform.empty() && environment.x11Display.empty());
    GuardDisplayStartUp(program, wayland ? environment.waylandDisplay : environment.x11Display);
  }
  return !choice.windows;
}

}  // namespace billprint
