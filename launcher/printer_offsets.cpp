// SPDX-License-Identifier: Apache-2.0
#include "launcher/printer_offsets.h"

#include <vector>

#include "layouts/layout_registry.h"

namespace billprint {

LoadedPrinterSettings LoadPrinterSettings() {
  LoadedPrinterSettings loaded;
  loaded.path = PrinterSettingsPath();
  if (!loaded.path) return loaded;
  std::vector<std::string_view> codes;
  for (const LayoutEntry& layout : Layouts()) codes.push_back(layout.code);
  loaded.settings = PrinterSettings::Read(*loaded.path, codes);
  return loaded;
}

QueueSettingsFor SettingsForLayout(std::string_view layoutCode) {
  // Read at each print, so that a print from the preview sees the file as it
  // is then.
  return [code = std::string(layoutCode)](const std::string& printer) {
    return LoadPrinterSettings().settings.SettingsFor(printer, code);
  };
}

}  // namespace billprint
