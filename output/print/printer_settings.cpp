// SPDX-License-Identifier: Apache-2.0
#include "output/print/printer_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/billprint_error.h"
#include "common/file_kind.h"

namespace billprint {
namespace {

constexpr int kMaxOffsetTenths = 200;  // 20 mm either way

constexpr std::string_view kOffsetX = "offset-x-mm";
constexpr std::string_view kOffsetY = "offset-y-mm";
constexpr std::string_view kLayouts = "layouts";
constexpr std::string_view kDefaultSection = "default";

// The IPP job options a queue's section may set, each named as IPP names it.
constexpr std::string_view kSides = "sides";
constexpr std::string_view kMediaSource = "media-source";
constexpr std::string_view kOutputBin = "output-bin";
constexpr std::string_view kCopies = "copies";
constexpr std::string_view kPrintQuality = "print-quality";
constexpr std::string_view kJobOptions[] = {kSides, kMediaSource, kOutputBin, kCopies,
                                            kPrintQuality};
constexpr int kMaxCopies = 999;

bool IsJobOption(std::string_view key) {
  return std::find(std::begin(kJobOptions), std::end(kJobOptions), key) != std::end(kJobOptions);
}

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// Whether a name stands at path, whatever it is (a link to nothing, a
// folder, a FIFO...). Only a name that is not there at all lets the search
// go on: one that cannot be read fails the print instead, for a file that
// was meant to move the print must not be passed over.
bool NameExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

// Text of the file or its name as a message shows it: control characters
// (an escape sequence would act on the terminal) as \xNN.
std::string Shown(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    } else {
      shown += c;
    }
  }
  return shown;
}

// "it is a FIFO, not a regular file", ...
Message KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return Message("it is a folder, not a file");
  const std::string kind = FileKindName(mode);
  return Message(kind.rfind("a ", 0) == 0 ? "it is " + kind + ", not a regular file"
                                          : "it is " + kind);
}

// Why path cannot be opened: the system's reason, and for a link the place
// it leads to (a share not mounted, say).
Message WhyNotOpened(const std::string& path, int error) {
  char target[4096];
  const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
  if (length > 0 && static_cast<std::size_t>(length) < sizeof target) {
    return Message(std::string(std::strerror(error)) + " (a link to " +
                   Shown(std::string_view(target, static_cast<std::size_t>(length))) + ")");
  }
  return SystemReason(error);
}

// Names the place of a mistake: "Printer settings FILE, line N, key K: ...".
class Place {
 public:
  Place(const std::string& file, int line) : file_(file), line_(line) {}
  std::string File() const { return Shown(file_); }
  int Line() const { return line_; }
  [[noreturn]] void Fail(const std::string& problem) const {
    throw BillprintError(MessageId::PrinterSettingsLine, {File(), line_, Shown(problem)});
  }
  [[noreturn]] void Fail(std::string_view key, const std::string& problem) const {
    Fail("key " + std::string(key) + ": " + problem);
  }

 private:
  const std::string& file_;
  int line_;
};

// "1.5", "-0.8", "+20", "3.50": millimetres in steps of 0.1 mm, -20 to 20.
int OffsetTenths(std::string_view value, std::string_view key, const Place& place) {
  const std::string quoted = "\"" + std::string(value) + "\"";
  std::string_view text = value;
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const auto digits = [](std::string_view part) {
    return !part.empty() &&
           std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(whole) || (point != std::string_view::npos && !digits(fraction))) {
    place.Fail(key, quoted + " is not a number of millimetres (such as 1.5 or -0.8)");
  }
  if (fraction.size() > 1 && fraction.substr(1).find_first_not_of('0') != std::string_view::npos) {
    place.Fail(key, quoted + " is not in steps of 0.1 mm");
  }
  const std::size_t significant = whole.find_first_not_of('0');
  const std::string_view wholeDigits =
      significant == std::string_view::npos ? std::string_view() : whole.substr(significant);
  int tenths = kMaxOffsetTenths + 1;
  if (wholeDigits.size() <= 3) {
    tenths = (wholeDigits.empty() ? 0 : std::stoi(std::string(wholeDigits))) * 10 +
             (fraction.empty() ? 0 : fraction.front() - '0');
  }
  if (tenths > kMaxOffsetTenths) place.Fail(key, quoted + " is outside -20 to 20 mm");
  return negative ? -tenths : tenths;
}

// "0" or "0,1": layout codes, each one of codes; none at all applies the
// offset to no layout.
std::vector<std::string> LayoutList(std::string_view value, std::string_view key,
                                    std::span<const std::string_view> codes, const Place& place) {
  std::vector<std::string> layouts;
  if (value.empty()) return layouts;
  std::string known;
  for (const std::string_view code : codes)
    known += (known.empty() ? "" : ", ") + std::string(code);
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = value.find(',', start);
    const std::string_view code = Trimmed(value.substr(start, comma - start));
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) {
      place.Fail(key, "\"" + std::string(code) + "\" is not a layout code (" + known + ")");
    }
    layouts.emplace_back(code);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return layouts;
}

// The option's value as IPP has it, checked for its form here; whether the
// queue supports it is for the submission to ask the queue.
std::string JobOptionValue(std::string_view value, std::string_view key, const Place& place) {
  const std::string quoted = "\"" + std::string(value) + "\"";
  if (key == kSides) {
    for (const std::string_view sides :
         {"one-sided", "two-sided-long-edge", "two-sided-short-edge"}) {
      if (value == sides) return std::string(value);
    }
    place.Fail(key, quoted + " is not one-sided, two-sided-long-edge or two-sided-short-edge");
  }
  if (key == kCopies) {
    const bool digits =
        !value.empty() && value.size() <= 3 &&
        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int copies = digits ? std::stoi(std::string(value)) : 0;
    if (copies < 1 || copies > kMaxCopies) {
      place.Fail(key,
                 quoted + " is not a number of copies from 1 to " + std::to_string(kMaxCopies));
    }
    return std::to_string(copies);
  }
  if (key == kPrintQuality) {
    // IPP's print-quality is an enum: 3 draft, 4 normal, 5 high.
    if (value == "draft") return "3";
    if (value == "normal") return "4";
    if (value == "high") return "5";
    place.Fail(key, quoted + " is not draft, normal or high");
  }
  // media-source, output-bin: a keyword as the queue lists them (tray-1, top).
  const bool keyword = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
  });
  if (!keyword)
    place.Fail(key, quoted + " is not a keyword the print server uses (such as tray-1)");
  return std::string(value);
}

}  // namespace

std::optional<std::string> PrinterSettingsPath() {
  if (const char* named = std::getenv("BILLPRINT_PRINTERS"); named != nullptr && *named != '\0') {
    return std::string(named);
  }
  std::string userFolder;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/') {
    userFolder = config;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    userFolder = std::string(home) + "/.config";
  }
  if (!userFolder.empty()) {
    const std::string user = userFolder + "/billprint/printers.conf";
    if (NameExists(user)) return user;
  }
  const std::string system = "/etc/billprint/printers.conf";
  if (NameExists(system)) return system;
  return std::nullopt;
}

PrinterSettings PrinterSettings::Read(const std::string& path,
                                      std::span<const std::string_view> layoutCodes) {
  const auto fail = [&](Message why) {
    throw BillprintError(MessageId::PrinterSettingsUnreadable, {Shown(path), std::move(why)});
  };
  // What is not a regular file is never opened (a FIFO would wait for a
  // writer for ever); the file opened is checked again without blocking.
  struct stat named {};
  if (::stat(path.c_str(), &named) != 0) fail(WhyNotOpened(path, errno));
  if (!S_ISREG(named.st_mode)) fail(KindOf(named.st_mode));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) fail(WhyNotOpened(path, errno));
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    fail(KindOf(opened.st_mode));
  }
  std::string text;
  char block[8192];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      fail(SystemReason(error));
    }
    text.append(block, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return Parse(text, path, layoutCodes);
}

PrinterSettings PrinterSettings::Parse(std::string_view text, const std::string& fileName,
                                       std::span<const std::string_view> layoutCodes) {
  PrinterSettings settings;
  // A byte order mark, as Notepad writes before UTF-8 text.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Section* section = nullptr;
  std::map<std::string, int> sectionLines;  // where each section began
  std::map<std::string, int> keyLines;      // where each key of the section was given
  int number = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = Trimmed(text.substr(start, end - start));
    start = end + 1;
    const Place place(fileName, ++number);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      const std::string key =
          line.back() == ']' ? Lower(Trimmed(line.substr(1, line.size() - 2))) : std::string();
      if (key.empty()) place.Fail("\"" + std::string(line) + "\" is not a [section] line");
      if (const auto earlier = sectionLines.find(key); earlier != sectionLines.end()) {
        place.Fail("section [" + key + "] was already given on line " +
                   std::to_string(earlier->second));
      }
      sectionLines[key] = number;
      keyLines.clear();
      section = &settings.sections_[key];
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      place.Fail("\"" + std::string(line) + "\" is neither [section] nor key = value");
    }
    const std::string_view key = Trimmed(line.substr(0, equals));
    std::string_view value = Trimmed(line.substr(equals + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    if (key != kOffsetX && key != kOffsetY && key != kLayouts && !IsJobOption(key)) {
      std::string keys =
          std::string(kOffsetX) + ", " + std::string(kOffsetY) + ", " + std::string(kLayouts);
      for (const std::string_view option : kJobOptions) {
        keys += (option == kPrintQuality ? " and " : ", ") + std::string(option);
      }
      place.Fail(key.empty() ? "(empty)" : key, "unknown key (the keys are " + keys + ")");
    }
    if (section == nullptr) place.Fail(key, "given before any [section]");
    if (const auto earlier = keyLines.find(std::string(key)); earlier != keyLines.end()) {
      place.Fail(key, "already given on line " + std::to_string(earlier->second));
    }
    keyLines[std::string(key)] = number;
    if (key == kLayouts) {
      section->layouts = LayoutList(value, key, layoutCodes, place);
    } else if (IsJobOption(key)) {
      section->options[std::string(key)] =
          JobOption{std::string(key), JobOptionValue(value, key, place), std::string(value),
                    place.File(), place.Line()};
    } else {
      (key == kOffsetX ? section->x : section->y) = OffsetTenths(value, key, place);
    }
  }
  return settings;
}

const PrinterSettings::Section* PrinterSettings::Find(std::string_view name) const {
  const auto found = sections_.find(Lower(name));
  return found == sections_.end() ? nullptr : &found->second;
}

QueueSettings PrinterSettings::SettingsFor(std::string_view printer,
                                           std::string_view layoutCode) const {
  const Section* own = Find(printer);
  const Section* fallback = Find(kDefaultSection);
  if (own == nullptr) own = fallback;
  if (own == nullptr) return {};
  QueueSettings settings;
  // Each option from the queue's section, else from [default].
  for (const std::string_view name : kJobOptions) {
    const auto given = [&](const Section* section) -> const JobOption* {
      if (section == nullptr) return nullptr;
      const auto found = section->options.find(std::string(name));
      return found == section->options.end() ? nullptr : &found->second;
    };
    const JobOption* option = given(own);
    if (option == nullptr) option = given(fallback);
    if (option != nullptr) settings.options.push_back(*option);
  }
  settings.offset = OffsetOf(*own, fallback, layoutCode);
  return settings;
}

SheetOffset PrinterSettings::OffsetFor(std::string_view printer,
                                       std::string_view layoutCode) const {
  return SettingsFor(printer, layoutCode).offset;
}

SheetOffset PrinterSettings::OffsetOf(const Section& section, const Section* fallback,
                                      std::string_view layoutCode) {
  const Section* own = &section;
  // Each key from the queue's section, else from [default], else built in.
  const auto pick = [&](auto member) {
    auto value = own->*member;
    if (!value && fallback != nullptr) value = fallback->*member;
    return value;
  };
  const std::vector<std::string> layouts =
      pick(&Section::layouts).value_or(std::vector<std::string>{"0"});
  if (std::find(layouts.begin(), layouts.end(), layoutCode) == layouts.end()) return {};
  return SheetOffset{pick(&Section::x).value_or(0), pick(&Section::y).value_or(0)};
}

}  // namespace billprint
