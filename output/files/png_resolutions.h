// SPDX-License-Identifier: Apache-2.0
#pragma once
// The resolutions PNG pages are drawn at.

namespace billprint {

inline constexpr int kMinPngDpi = 10;
inline constexpr int kMaxPngDpi = 600;  // an A4 page at 600 dpi is 139 MB of pixels

}  // namespace billprint
