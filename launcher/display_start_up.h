// SPDX-License-Identifier: Apache-2.0
#pragma once
// The start of Qt's GUI on a display that was found to open. The display can
// still refuse Qt's own connection a moment later (an X server under load
// refuses clients), and Qt's platform plugin then ends the program with
// qFatal: an abort and five lines of Qt's text. While the guard is on, such a
// fatal message ends the program instead with one line of its own,
// "<program>: Cannot connect to the display <name>", and status 1; nothing
// has been read or deleted yet, so the job file is kept. Qt's other messages
// of the start-up are held back and given to the message handler that was
// there before once the start-up ends well.
#include <string>

namespace billprint {

// program: the name the line starts with; display: the display's name as the
// environment gives it (DISPLAY or WAYLAND_DISPLAY). Call before the
// application object exists.
void GuardDisplayStartUp(const std::string& program, const std::string& display);

// The application object exists: Qt's messages go where they went before,
// the held ones first. Does nothing when no guard is on.
void EndDisplayStartUp();

}  // namespace billprint
