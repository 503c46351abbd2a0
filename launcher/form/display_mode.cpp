/*
 * Selects Qt's offscreen platform when three environment variables are all unset or empty; this
 * sets one of them, so a repeated PrepareDisplay returns false.
 */
#include "launcher/form/display_mode.h"

#include <cstdlib>

namespace billprint {

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool HasNoDisplay() {
  return !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("QT_QPA_PLATFORM");
}

bool PrepareDisplay() {
  if (!HasNoDisplay()) return false;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return true;
}

}  // namespace billprint
