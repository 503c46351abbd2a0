// SPDX-License-Identifier: Apache-2.0
#include "output/windows/preview_zoom.h"

#include <algorithm>
#include <charconv>

namespace billprint {
namespace {

// Steps compare with a little slack: a zoom reached through a whole number of
// dots per inch lies a hair away from its step.
constexpr double kSlack = 0.005;

}  // namespace

double NextZoomStep(double zoom) {
  for (const double step : kZoomSteps) {
    if (step > zoom + kSlack) return step;
  }
  return std::max(zoom, kZoomSteps[std::size(kZoomSteps) - 1]);
}

double PreviousZoomStep(double zoom) {
  for (auto step = std::rbegin(kZoomSteps); step != std::rend(kZoomSteps); ++step) {
    if (*step < zoom - kSlack) return *step;
  }
  return std::min(zoom, kZoomSteps[0]);
}

std::optional<double> ParseZoomPercent(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.back() == '%') text.remove_suffix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  double percent = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, percent);
  if (result.ec != std::errc() || result.ptr != end || !(percent > 0)) return std::nullopt;
  return std::clamp(percent / 100.0, kMinZoom, kMaxZoom);
}

}  // namespace billprint
