// SPDX-License-Identifier: Apache-2.0
#include "launcher/display_start_up.h"

#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <vector>

namespace billprint {
namespace {

// Owns copies of the strings because QMessageLogContext carries bare pointers that need not
// outlive the handler call, while a held message is replayed later.
struct HeldMessage {
  QtMsgType type;
  std::string file;
  int line;
  std::string function;
  std::string category;
  QString text;
};

struct StartUp {
  bool on = false;
  std::string refusal;  // the whole line written when the display refuses
  QtMessageHandler before = nullptr;
  std::vector<HeldMessage> held;
};

// Qt's message handler is a plain function without a user pointer, so the guard's state has to be
// reachable from here.
StartUp& State() {
  static StartUp state;
  return state;
}

// Context pointers can be null, and building a std::string from null is undefined;
// EndDisplayStartUp turns the empty strings back into nulls.
std::string Text(const char* value) { return value != nullptr ? value : ""; }

void StartUpMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  StartUp& state = State();
  if (type == QtFatalMsg) {
    // Only the platform plugin's start can fail this early: the display
    // refused Qt's connection. write(2) only: Qt is about to abort.
    [[maybe_unused]] const auto written =
        ::write(STDERR_FILENO, state.refusal.data(), state.refusal.size());
    ::_exit(1);
  }
  state.held.push_back({type, Text(context.file), context.line, Text(context.function),
                        Text(context.category), text});
}

}  // namespace

void GuardDisplayStartUp(const std::string& program, const std::string& display) {
  StartUp& state = State();
  // Built before the handler is installed, so the fatal path only has to write finished bytes.
  state.refusal = program + ": Cannot connect to the display " + display + "\n";
  state.held.clear();
  state.before = qInstallMessageHandler(StartUpMessage);
  state.on = true;
}

void EndDisplayStartUp() {
  StartUp& state = State();
  if (!state.on) return;
  state.on = false;
  // Restored before the replay: a message logged meanwhile would otherwise reach StartUpMessage
  // and grow held while the loop walks it.
  qInstallMessageHandler(state.before);
  for (const HeldMessage& message : state.held) {
    const QMessageLogContext context(message.file.empty() ? nullptr : message.file.c_str(),
                                     message.line,
                                     message.function.empty() ? nullptr : message.function.c_str(),
                                     message.category.empty() ? nullptr : message.category.c_str());
    if (state.before != nullptr) {
      state.before(message.type, context, message.text);
    } else {
      // With no earlier handler to call, Qt's default output takes the message.
      qt_message_output(message.type, context, message.text);
    }
  }
  state.held.clear();
}

}  // namespace billprint
