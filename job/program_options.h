// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the programs' own command lines share (billprint-render,
// billprint-batch, billprint-check, and billprint's --help, --version and
// --alignment-page): the error of a command line that cannot be used and
// the one line that tells it, the walk over the arguments, and the check of
// a one-byte --delimiter or --quote.
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace billprint {

// A command line that cannot be used; the message says why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "PROGRAM: MESSAGE; see --help" and a line end: the one line every program
// writes for a usage error. Control bytes of the message (an argument may
// hold a line end) are written as \xNN, so it stays one line.
std::string UsageLine(std::string_view program, std::string_view message);

// One command-line argument, as the programs read them.
struct CommandArgument {
  bool positional = false;  // a job, a folder or "-"; everything after "--"
  std::string name;         // the option ("-h" reads as "--help", "-V" as "--version")
  std::string value;        // the positional text, or the option's value
};
// Walks args in order and hands each argument to take. flags are the options
// without a value (a flag written with "=" is unknown); valued take theirs
// after "=" or as the next argument. Throws UsageError for an unknown option
// or a missing value, at that argument.
void ScanArguments(const std::vector<std::string>& args,
                   std::initializer_list<std::string_view> flags,
                   std::initializer_list<std::string_view> valued,
                   const std::function<void(const CommandArgument&)>& take);

// A one-byte --delimiter or --quote: returns the value or throws UsageError.
std::string OneByteOption(std::string_view option, const std::string& value);

}  // namespace billprint
