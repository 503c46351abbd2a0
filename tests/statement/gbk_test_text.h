// SPDX-License-Identifier: Apache-2.0
#pragma once
// Test helper: GBK bytes from UTF-8 literals (through iconv), so that tests
// read as Chinese while the code under test sees real code page 936 bytes.
#include <string>
#include <string_view>

namespace billprint::testing {

std::string Gbk(std::string_view utf8);

// n copies of text.
std::string Repeat(std::string_view text, int n);

}  // namespace billprint::testing
