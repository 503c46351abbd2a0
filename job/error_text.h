// SPDX-License-Identifier: Apache-2.0
#pragma once
// An error as the programs print it on their own (billprint-render,
// billprint-batch, billprint-check): the message in UTF-8 (messages are GBK
// inside the program), a file that cannot be opened with the system's reason
// after it ("Cannot open file X: No such file or directory"), and a lack of
// memory as "Out of memory". The launcher's error box keeps its designed text
// instead.
#include <exception>
#include <string>

namespace billprint {

std::string ErrorTextUtf8(const std::exception& error);

}  // namespace billprint
