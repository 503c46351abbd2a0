// SPDX-License-Identifier: Apache-2.0
#pragma once
// GBK bytes of the core to the QString that Qt draws.
#include <QString>
#include <string_view>

namespace billprint {

// Bad bytes become U+FFFD; never throws.
QString GbkToQString(std::string_view gbk);

}  // namespace billprint
