// SPDX-License-Identifier: Apache-2.0
#pragma once
// What printers.conf gives one print queue, as one value: the offset that
// moves what prints on it and the IPP job options its jobs carry. The value
// goes from the settings file (printer_settings.h) to the job's submission
// (print_job_submission.h); a new printer option is a new key there and
// nothing in between (CONTRIBUTING.md, "How to add a printer option").
#include <functional>
#include <string>
#include <vector>

#include "output/print/sheet_offset.h"

namespace billprint {

// One IPP job option, with the place in printers.conf that gave it, so that
// a value the queue does not support is named by file, line and key.
struct JobOption {
  std::string name;     // the key, which is the IPP attribute's name ("sides")
  std::string value;    // as IPP has it ("two-sided-long-edge"; "5" for high quality)
  std::string written;  // as the file has it ("high")
  std::string file;     // printers.conf, as messages name it
  int line = 0;         // the line of file that gave it
  bool operator==(const JobOption&) const = default;
};

struct QueueSettings {
  SheetOffset offset;
  std::vector<JobOption> options;  // by name, each at most once
  bool operator==(const QueueSettings&) const = default;
};

// The settings for the print queue a job goes to (its name as the print
// server has it). May throw BillprintError, before anything is printed.
using QueueSettingsFor = std::function<QueueSettings(const std::string& printer)>;

}  // namespace billprint
