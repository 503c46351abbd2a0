// SPDX-License-Identifier: Apache-2.0
#include "job/program_options.h"

#include <cstdio>

namespace billprint {

std::string UsageLine(std::string_view program, std::string_view message) {
  std::string line(program);
  line += ": ";
  for (const char c : message) {
    // Without the cast, a byte from 0x80 up could be negative where char is signed and be escaped
    // as a control byte.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\x%02X", byte);
      line += escaped;
    } else {
      line += c;
    }
  }
  line += "; see --help\n";
  return line;
}

std::string OneByteOption(std::string_view option, const std::string& value) {
  // Size counts bytes, so an empty value and a multi-byte character both stop here.
  if (value.size() != 1) {
    throw UsageError(std::string(option) + " takes one character (one byte), not \"" + value +
                     "\"");
  }
  const unsigned char byte = static_cast<unsigned char>(value[0]);
  // Other control bytes pass, so a tab (0x09) can be a delimiter.
  if (byte == 0 || byte == '\r' || byte == '\n' || byte >= 0x80) {
    throw UsageError(std::string(option) + " cannot be a line end or a non-ASCII byte");
  }
  return value;
}

// Arguments reach take during the walk, so those before a bad one have already been handled when
// UsageError is thrown.
void ScanArguments(const std::vector<std::string>& args,
                   std::initializer_list<std::string_view> flags,
                   std::initializer_list<std::string_view> valued,
                   const std::function<void(const CommandArgument&)>& take) {
  const auto listed = [](std::initializer_list<std::string_view> names, std::string_view name) {
    for (const std::string_view known : names) {
      if (known == name) return true;
    }
    return false;
  };
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty argument or a lone "-" is too short to be an option.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      take(CommandArgument{true, {}, arg});
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Flags match whole, so one written with "=" falls through to the lookup among valued and is
    // refused there.
    if (arg == "-h" || arg == "-V" || listed(flags, arg)) {
      take(CommandArgument{false, arg == "-h" ? "--help" : arg == "-V" ? "--version" : arg, {}});
      continue;
    }
    CommandArgument option{false, arg, {}};
    bool hasValue = false;
    // The first "=" splits: "--quote==" gives the value "=". A single-dash option is never split.
    if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      option.name = arg.substr(0, eq);
      option.value = arg.substr(eq + 1);
      hasValue = true;
    }
    if (!listed(valued, option.name)) throw UsageError("unknown option " + option.name);
    if (!hasValue) {
      if (i + 1 >= args.size()) throw UsageError(option.name + " needs a value");
      // The next argument is taken whatever it looks like, even "--", and the increment keeps the
      // loop from reading it again.
      option.value = args[++i];
    }
    take(option);
  }
}

}  // namespace billprint
