// SPDX-License-Identifier: Apache-2.0
#pragma once
// Layout pixels (96 per inch) to tenths of a millimetre, rounded half away from zero.
namespace billprint {

constexpr int PxToTenths(int px) {
  const long scaled = static_cast<long>(px) * 254;  // tenths of a mm per inch
  return static_cast<int>(scaled >= 0 ? (scaled + 48) / 96 : -((-scaled + 48) / 96));
}

}  // namespace billprint
