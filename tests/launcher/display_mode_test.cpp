// SPDX-License-Identifier: Apache-2.0
// The choice between windows and the windowless mode, from the environment
// and from whether each named display opens.
#include "launcher/display_mode.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace billprint {
namespace {

struct DisplayCase {
  const char* name;
  const char* platform;  // QT_QPA_PLATFORM
  const char* x11;       // DISPLAY
  const char* wayland;   // WAYLAND_DISPLAY
  // What the probe answers, not what is expected: in the Offscreen case the X display opens, yet
  // the platform asked for shows no windows, so windows is false.
  bool x11Opens;
  bool waylandOpens;
  bool windows;
  // Empty means the variable is left as it is. With both displays named, X11OpensWaylandDoesNot
  // expects "xcb" to be set, while BothOpen expects nothing set.
  std::optional<std::string> chosen;  // QT_QPA_PLATFORM set by the choice
};

// Shown by name in test listings.
void PrintTo(const DisplayCase& c, std::ostream* out) { *out << c.name; }

class ChooseDisplayTest : public ::testing::TestWithParam<DisplayCase> {};

// Both probes answer from the case, so the test needs no display server; the X11 probe also counts
// its calls.
TEST_P(ChooseDisplayTest, WindowsOnlyWhereADisplayOpens) {
  const DisplayCase& c = GetParam();
  int x11Probes = 0;
  DisplayEnvironment environment{c.platform, c.x11, c.wayland,
                                 [&] {
                                   ++x11Probes;
                                   return c.x11Opens;
                                 },
                                 [&] { return c.waylandOpens; }};
  const DisplayChoice choice = ChooseDisplay(environment);
  EXPECT_EQ(choice.windows, c.windows);
  EXPECT_EQ(choice.qtPlatform, c.chosen);
  // At most one try, even where both DISPLAY and the platform list lead to X11, as in
  // WaylandListFallsBackToXcb.
  EXPECT_LE(x11Probes, 1);
  // The pointer is read without a null check, so the cases write a variable that names nothing as
  // "", never as nullptr.
  if (*c.x11 == '\0') {
    EXPECT_EQ(x11Probes, 0);  // nothing named, nothing tried
  }
}

// An empty optional equals only another empty one, so a choice that set the variable to "" would
// not match it.
const std::optional<std::string> kLeft;  // Qt's own choice stays
// Goes with each case whose windows is false, whatever platform was asked for: minimal, and
// offscreen with options, both end as plain offscreen.
const std::optional<std::string> kOffscreen = "offscreen";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Environments, ChooseDisplayTest, ::testing::Values(
    DisplayCase{"NothingNamed", "", "", "", false, false, false, kOffscreen},
    DisplayCase{"X11Opens", "", ":0", "", true, false, true, kLeft},
    DisplayCase{"X11DoesNotOpen", "", ":0", "", false, false, false, kOffscreen},
    DisplayCase{"WaylandOpens", "", "", "wayland-0", false, true, true, "wayland"},
    DisplayCase{"WaylandOpensX11DoesNot", "", ":0", "wayland-0", false, true, true, "wayland"},
    DisplayCase{"X11OpensWaylandDoesNot", "", ":0", "wayland-0", true, false, true, "xcb"},
    DisplayCase{"BothOpen", "", ":0", "wayland-0", true, true, true, kLeft},
    DisplayCase{"NeitherOpens", "", ":0", "wayland-0", false, false, false, kOffscreen},
    DisplayCase{"Offscreen", "offscreen", ":0", "", true, false, false, kOffscreen},
    DisplayCase{"Minimal", "minimal", ":0", "", true, false, false, kOffscreen},
    DisplayCase{"OffscreenWithOptions", "offscreen:fontengine=freetype", ":0", "", true, false,
                false, kOffscreen},
    DisplayCase{"XcbOpens", "xcb", ":0", "", true, false, true, kLeft},
    DisplayCase{"XcbDoesNotOpen", "xcb", ":0", "", false, false, false, kOffscreen},
    DisplayCase{"XcbWithoutDisplay", "xcb", "", "", false, false, false, kOffscreen},
    DisplayCase{"WaylandListFallsBackToXcb", "wayland;xcb", ":0", "wayland-0", true, false, true,
                kLeft},
    DisplayCase{"ListOfNoneThatOpens", "wayland;xcb", ":0", "wayland-0", false, false, false,
                kOffscreen},
    DisplayCase{"VncIsADisplayOfItsOwn", "vnc", "", "", false, false, true, kLeft}),
    [](const ::testing::TestParamInfo<DisplayCase>& param) { return param.param.name; });
// clang-format on

}  // namespace
}  // namespace billprint
