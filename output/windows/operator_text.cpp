// SPDX-License-Identifier: Apache-2.0
#include "output/windows/operator_text.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

#include "common/error_message.h"
#include "output/paint/gbk_qstring.h"

namespace billprint {
namespace {

constexpr char kContext[] = "OperatorText";

// The English wordings of the messages, as thrown, with %1, %2, … for their
// parts. A wording that begins like another and goes on further comes first.
// clang-format off
constexpr const char* kWordings[] = {
    QT_TRANSLATE_NOOP("OperatorText", "Cannot reach the print server %1: it sent nothing for %2 s"),
    QT_TRANSLATE_NOOP("OperatorText", "Cannot reach the print server %1"),
    QT_TRANSLATE_NOOP("OperatorText", "The printer %1 named by %2 does not exist"),
    QT_TRANSLATE_NOOP("OperatorText", "No default printer is installed"),
    QT_TRANSLATE_NOOP("OperatorText", "The print job could not be sent to the printer %1: %2"),
    QT_TRANSLATE_NOOP("OperatorText", "The print job for the printer %1 could not be written"),
    QT_TRANSLATE_NOOP("OperatorText", "Cannot write the PDF document: %1"),
    QT_TRANSLATE_NOOP("OperatorText", "Cannot write PDF file %1: %2"),
    QT_TRANSLATE_NOOP("OperatorText", "Cannot show the preview: no display"),
    QT_TRANSLATE_NOOP("OperatorText", "Printer settings %1, line %2: %3"),
    QT_TRANSLATE_NOOP("OperatorText", "Printer settings %1 cannot be read: %2"),
    QT_TRANSLATE_NOOP("OperatorText", "Printer settings %1 cannot be read"),
    QT_TRANSLATE_NOOP("OperatorText", "Out of memory"),
    QT_TRANSLATE_NOOP("OperatorText", "Unknown error"),
    QT_TRANSLATE_NOOP("OperatorText", "printing cancelled"),
    QT_TRANSLATE_NOOP("OperatorText", "%1 was not deleted: it is not the job file that was read"),
    // Reasons, the last part of the messages above.
    QT_TRANSLATE_NOOP("OperatorText", "the print server %1 cannot be reached"),
    QT_TRANSLATE_NOOP("OperatorText", "the print server did not answer"),
    QT_TRANSLATE_NOOP("OperatorText", "the page size is not positive"),
    QT_TRANSLATE_NOOP("OperatorText", "no file name given"),
    QT_TRANSLATE_NOOP("OperatorText", "it is a folder"),
    QT_TRANSLATE_NOOP("OperatorText", "it is a symbolic link (an output is never written through a link)"),
    QT_TRANSLATE_NOOP("OperatorText", "No such file or directory"),
    QT_TRANSLATE_NOOP("OperatorText", "Permission denied"),
    QT_TRANSLATE_NOOP("OperatorText", "No space left on device"),
    QT_TRANSLATE_NOOP("OperatorText", "Read-only file system"),
    QT_TRANSLATE_NOOP("OperatorText", "File too large"),
    QT_TRANSLATE_NOOP("OperatorText", "Disk quota exceeded"),
    QT_TRANSLATE_NOOP("OperatorText", "Is a directory"),
    QT_TRANSLATE_NOOP("OperatorText", "not a regular file"),
    QT_TRANSLATE_NOOP("OperatorText", "Too many levels of symbolic links"),
};

// What to do next, for the messages that have an obvious next step: the
// wording it follows (as in kWordings, the parts shared) and the step.
struct NextStepWording {
  const char* message;
  const char* step;
};
constexpr NextStepWording kNextSteps[] = {
    {"Cannot reach the print server %1: it sent nothing for %2 s",
     QT_TRANSLATE_NOOP("OperatorText", "Check the print server: systemctl status cups; then print the statement again")},
    {"Cannot reach the print server %1",
     QT_TRANSLATE_NOOP("OperatorText", "Start the print service (systemctl start cups) or name the print server in CUPS_SERVER, then print the statement again")},
    {"The printer %1 named by %2 does not exist",
     QT_TRANSLATE_NOOP("OperatorText", "lpstat -p lists the printers: name one of them in %2, or unset %2 to print on the default printer")},
    {"No default printer is installed",
     QT_TRANSLATE_NOOP("OperatorText", "Set the default printer: lpoptions -d QUEUE")},
    {"The print job could not be sent to the printer %1: %2",
     QT_TRANSLATE_NOOP("OperatorText", "lpstat -p %1 shows the printer's state")},
    {"Printer settings %1, line %2: %3",
     QT_TRANSLATE_NOOP("OperatorText", "Correct line %2 of that file (billprint-printers.conf(5) gives its form)")},
    {"Printer settings %1 cannot be read: %2",
     QT_TRANSLATE_NOOP("OperatorText", "Make that file readable, or name another one in BILLPRINT_PRINTERS")},
    {"Printer settings %1 cannot be read",
     QT_TRANSLATE_NOOP("OperatorText", "Make that file readable, or name another one in BILLPRINT_PRINTERS")},
    {"Cannot open file %1",
     QT_TRANSLATE_NOOP("OperatorText", "Check the job file's path that the calling program passed to billprint")},
    {"Text exceeds memo capacity",
     QT_TRANSLATE_NOOP("OperatorText", "The job file is larger than 256 MB: split the statement into smaller jobs")},
    {"Cannot write PDF file %1: %2",
     QT_TRANSLATE_NOOP("OperatorText", "Save the copy in another folder")},
};

constexpr const char* kJobFileKept =
    QT_TRANSLATE_NOOP("OperatorText", "The job file %1 is kept until the launcher window is closed");
// clang-format on
// clang-format on

struct Wording {
  const char* english;
  QRegularExpression pattern;  // the whole message, each part a group
};

// The wording's pattern: its fixed text as it is, each part as much as it can take.
QRegularExpression WordingPattern(const char* english) {
  static const QRegularExpression part(QStringLiteral("%[1-9]"));
  const QString text = QString::fromLatin1(english);
  QString pattern = QStringLiteral("^");
  qsizetype from = 0;
  for (auto match = part.globalMatch(text); match.hasNext();) {
    const auto found = match.next();
    pattern += QRegularExpression::escape(text.mid(from, found.capturedStart() - from));
    pattern += QStringLiteral("(.+)");
    from = found.capturedEnd();
  }
  pattern += QRegularExpression::escape(text.mid(from)) + QLatin1Char('$');
  return QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption);
}

const std::vector<Wording>& Wordings() {
  static const std::vector<Wording> wordings = [] {
    std::vector<Wording> list;
    // A path may hold ": ", a reason never does.
    for (const char* english : kWordings) list.push_back({english, WordingPattern(english)});
    return list;
  }();
  return wordings;
}

// translated with each %n replaced by parts[n - 1] in one pass, so that a
// part holding "%2" (a path may) stays as it is.
QString Fill(const QString& translated, const QStringList& parts) {
  QString text;
  for (qsizetype i = 0; i < translated.size(); ++i) {
    const QChar c = translated[i];
    if (c == QLatin1Char('%') && i + 1 < translated.size() &&
        translated[i + 1] >= QLatin1Char('1') && translated[i + 1] <= QLatin1Char('9')) {
      const qsizetype n = translated[i + 1].unicode() - '1';
      if (n < parts.size()) {
        text += parts[n];
        ++i;
        continue;
      }
    }
    text += c;
  }
  return text;
}

// message translated, or nothing when no wording fits or the operator's
// language has no translation for it.
std::optional<QString> Translate(const QString& message) {
  for (const Wording& wording : Wordings()) {
    const QRegularExpressionMatch match = wording.pattern.match(message);
    if (!match.hasMatch()) continue;
    const QString translated = QCoreApplication::translate(kContext, wording.english);
    if (translated == QLatin1String(wording.english)) return std::nullopt;
    QStringList parts;
    for (int n = 1; n <= match.lastCapturedIndex(); ++n) {
      const QString part = match.captured(n);
      parts << Translate(part).value_or(part);
    }
    return Fill(translated, parts);
  }
  return std::nullopt;
}

}  // namespace

QString OperatorText(std::string_view gbkMessage) {
  const QString message = GbkToQString(gbkMessage);
  return Translate(message).value_or(message);
}

namespace {

// A character of Chinese text: CJK letters and their full-width punctuation.
bool IsChinese(QChar c) {
  return c.unicode() >= 0x2E80 && !(c.unicode() >= 0xFF61 && c.unicode() <= 0xFFEF);
}

bool EndsSentence(QChar c) {
  return c == QChar(0x3002) || c == QChar(0xFF01) || c == QChar(0xFF1F);  // 。！？
}

}  // namespace

QString WithFullStop(const QString& text) {
  if (text.isEmpty()) return text;
  const QChar last = text.back();
  if (IsChinese(last) || last == QChar(0xFF09)) {  // or "）"
    return EndsSentence(last) ? text : text + QChar(0x3002);
  }
  return last > QLatin1Char('.') ? text + QLatin1Char('.') : text;
}

QString OperatorBoxText(std::string_view gbkMessage, std::string_view gbkReason) {
  const QString message = GbkToQString(gbkMessage);
  const std::optional<QString> translated = Translate(message);
  if (!translated && gbkReason.empty()) return GbkToQString(ErrorBoxText(gbkMessage));
  QString text = translated.value_or(message);
  if (!gbkReason.empty()) {
    const QString reason = GbkToQString(gbkReason);
    const QString worded = Translate(reason).value_or(reason);
    const bool chinese = std::any_of(worded.begin(), worded.end(), IsChinese);
    text += (chinese ? QString(QChar(0xFF1A)) : QStringLiteral(": ")) + worded;
  }
  return WithFullStop(text);
}

QString OperatorNextStep(std::string_view gbkMessage) {
  const QString message = GbkToQString(gbkMessage);
  for (const NextStepWording& wording : kNextSteps) {
    const QRegularExpressionMatch match = WordingPattern(wording.message).match(message);
    if (!match.hasMatch()) continue;
    QStringList parts;
    for (int n = 1; n <= match.lastCapturedIndex(); ++n) parts << match.captured(n);
    return WithFullStop(Fill(QCoreApplication::translate(kContext, wording.step), parts));
  }
  return {};
}

QString OperatorJobFileKept(const QString& path) {
  return WithFullStop(Fill(QCoreApplication::translate(kContext, kJobFileKept), {path}));
}

}  // namespace billprint
