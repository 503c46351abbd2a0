// SPDX-License-Identifier: Apache-2.0
#pragma once
// The preview's zoom: a scale where 100 % shows the sheet at its real size on
// a 96-dpi screen, the fixed steps that zooming in and out walk through, and
// the reading of a percentage typed into the zoom box.
#include <optional>
#include <string_view>

namespace billprint {

inline constexpr double kMinZoom = 0.10;
inline constexpr double kMaxZoom = 8.00;

// clang-format off
inline constexpr double kZoomSteps[] = {0.25, 0.50, 0.75, 1.00, 1.25, 1.50, 2.00, 3.00, 4.00};
// clang-format on

// The first step above zoom (zoom itself past the last step stays there).
double NextZoomStep(double zoom);
// The last step below zoom (zoom itself below the first step stays there).
double PreviousZoomStep(double zoom);

// "130", "130%", " 130 % ", "62.5%": the zoom factor, clamped to
// kMinZoom..kMaxZoom; nullopt for text that is not a number.
std::optional<double> ParseZoomPercent(std::string_view text);

}  // namespace billprint
