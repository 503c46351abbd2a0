// SPDX-License-Identifier: Apache-2.0
#pragma once
// The preview of a report in a window of its own.
#include <string>

#include "engine/report.h"
#include "output/print/queue_settings.h"

namespace billprint {

// What the program asks of the preview beyond the report.
struct PreviewChoices {
  // The name "save a copy" proposes (GBK, without ".pdf"); empty: the title.
  std::string copyName;
  // Zoom and window size kept in the user's settings (QSettings "billprint",
  // group "preview") from one preview to the next; off, the preview opens at
  // fit width and its default size and keeps nothing.
  bool rememberView = false;
};

// Preview: one run of the report shown in a preview window captioned with the
// report title (page buttons, zoom, Print, Close); its Print button starts
// PrintReport on the same report (a new run, with a progress window) and
// shows a failure in an error box captioned with the application's display
// name. Returns when the window is closed or the application quits. Needs a
// QApplication. The preview is never moved; a print from it takes its
// settings from settingsFor.
void PreviewReport(Report& report, const QueueSettingsFor& settingsFor = {},
                   const PreviewChoices& choices = {});

}  // namespace billprint
