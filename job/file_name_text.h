// SPDX-License-Identifier: Apache-2.0
#pragma once
// A file name as message text. Messages are GBK inside the program, while the
// file system names files in UTF-8: a name that is valid UTF-8 is converted to
// GBK; any other name (already GBK, or not convertible) is kept as its bytes.
#include <string>
#include <string_view>

namespace billprint {

std::string FileNameText(std::string_view fileName);

}  // namespace billprint
