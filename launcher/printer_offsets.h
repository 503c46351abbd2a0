// SPDX-License-Identifier: Apache-2.0
#pragma once
// The print queues' offsets as this installation has them: the settings file
// that applies (output/printer_settings.h), checked against the layouts the
// program knows.
#include <optional>
#include <string>
#include <string_view>

#include "output/print/printer_settings.h"
#include "output/print/queue_settings.h"

namespace billprint {

struct LoadedPrinterSettings {
  std::optional<std::string> path;  // the file read; nullopt when none applies
  PrinterSettings settings;
};

// Reads the file that applies. Throws BillprintError (file, line and key).
LoadedPrinterSettings LoadPrinterSettings();

// For PrintReport: reads the settings when the print knows its queue, and
// gives that queue's settings for a statement of layoutCode (its offset and
// its job options).
QueueSettingsFor SettingsForLayout(std::string_view layoutCode);

}  // namespace billprint
