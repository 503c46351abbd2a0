// SPDX-License-Identifier: Apache-2.0
#pragma once
// The print queues' settings file (printers.conf): per queue, the offset that
// moves what prints on it and the layouts the offset applies to.
//
//   [default]            ; any queue without a section of its own
//   offset-x-mm = 0.5
//   [FormPrinter]        ; a queue, named as the print server names it
//   offset-x-mm = 1.5    ; -20 to 20 mm in steps of 0.1 mm; + right, - left
//   offset-y-mm = -0.8   ; + down, - up
//   layouts = 0          ; layout codes the offset applies to (default: 0)
//   sides = two-sided-long-edge   ; IPP job options, each as the queue lists it:
//   media-source = tray-1         ;   sides, media-source, output-bin,
//   copies = 2                    ;   copies (1 to 999) and print-quality
//   print-quality = high          ;   (draft, normal, high)
//
// One file applies, read whole (settings of several files are never mixed):
// the file $BILLPRINT_PRINTERS names, else $XDG_CONFIG_HOME/billprint/
// printers.conf (~/.config when XDG_CONFIG_HOME is unset) where a name
// stands, else /etc/billprint/printers.conf where a name stands, else none.
// A name that is there but no readable regular file (a link to nothing, a
// folder, a FIFO, a link loop) is never passed over: reading it fails, and
// a FIFO is refused without waiting for a writer. A UTF-8 byte order mark
// at the start is skipped; control characters in a message are shown \xNN. Within the
// file a queue's section takes each key it leaves out from [default], and
// [default] from the built-in values (0 mm, layout 0). Section names compare
// without regard to case, as the print server's queue names do.
//
// The file is the INI form QSettings reads, kept to what this file needs, and
// read here by its own small reader because every mistake must be named by
// line and key, which QSettings cannot do: a line is blank, a comment (";" or
// "#" first), "[section]" or "key = value" (the value may be in double
// quotes). Any other line, a key outside a section, a key or section given
// twice, an unknown key or a value out of its range is an error naming the
// file, the line and the key: a form printed at the wrong place is spoiled,
// so nothing prints. Whether the queue supports an option's value only the
// queue can tell: the submission asks it, and names the same place.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output/print/queue_settings.h"
#include "output/print/sheet_offset.h"

namespace billprint {

// The built-in search of the settings file (above); nullopt when none applies.
// A file that $BILLPRINT_PRINTERS names is returned whether it exists or not,
// the others whenever a name stands there.
std::optional<std::string> PrinterSettingsPath();

class PrinterSettings {
 public:
  // No file: no section, so no offset anywhere.
  PrinterSettings() = default;

  // Reads the file at path. layoutCodes are the codes a "layouts" value may
  // name. Throws BillprintError: the file cannot be read, or a line of it is
  // wrong (the message names the file, the line and the key).
  static PrinterSettings Read(const std::string& path,
                              std::span<const std::string_view> layoutCodes);
  // The same from text, with fileName for the messages.
  static PrinterSettings Parse(std::string_view text, const std::string& fileName,
                               std::span<const std::string_view> layoutCodes);

  // The offset a statement of layoutCode gets on printer: its section (or
  // [default]) when the layout is among its layouts, else none.
  SheetOffset OffsetFor(std::string_view printer, std::string_view layoutCode) const;

  // All a print of layoutCode on printer takes from the file: that offset,
  // and the job options of its section (each key it leaves out from
  // [default]), whatever the layout.
  QueueSettings SettingsFor(std::string_view printer, std::string_view layoutCode) const;

 private:
  struct Section {
    std::optional<int> x, y;  // tenths of a millimetre
    std::optional<std::vector<std::string>> layouts;
    std::map<std::string, JobOption> options;  // by key
  };
  const Section* Find(std::string_view name) const;
  static SheetOffset OffsetOf(const Section& section, const Section* fallback,
                              std::string_view layoutCode);

  std::map<std::string, Section> sections_;  // by lower-case name
};

}  // namespace billprint
