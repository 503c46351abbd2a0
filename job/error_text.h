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

#include "common/message.h"

namespace billprint {

std::string ErrorTextUtf8(const std::exception& error);

// The message of an error that ends a job (GBK), led by where the job file is
// at fault when the error knows it: a record that its table cannot take reads
// "line 5: holding record has 41 fields, more than 40 (mdtTemp2: Field
// 'c_col41' not found)", as billprint-check names it, with the table's own
// error after it. Any other error: its message.
std::string JobErrorText(const std::exception& error);

// JobErrorText as a message: a BillprintError's by its id and parts, so
// that operators read it in their language.
Message JobErrorMessage(const std::exception& error);

}  // namespace billprint
