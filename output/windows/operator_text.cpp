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

// The id's wording in the operator's language, looked up by the id's key;
// nothing when its English stays in every language or the operator's
// language has no translation for it.
std::optional<QString> TranslatedWording(MessageId id) {
  const MessageWording& wording = WordingOf(id);
  if (!wording.translated) return std::nullopt;
  const QByteArray key(wording.key.data(), static_cast<qsizetype>(wording.key.size()));
  const QString translated = qtTrId(key.constData());
  if (translated.isEmpty() || translated == QLatin1String(key)) return std::nullopt;
  return translated;
}

QString EnglishWording(MessageId id) {
  const std::string_view english = WordingOf(id).english;
  return QString::fromLatin1(english.data(), static_cast<qsizetype>(english.size()));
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

// message translated, or nothing when it has no id or no translation.
std::optional<QString> Translate(const Message& message) {
  if (!message.Id()) return std::nullopt;
  const std::optional<QString> wording = TranslatedWording(*message.Id());
  if (!wording) return std::nullopt;
  QStringList parts;
  for (const Message& part : message.Parts()) parts << OperatorText(part);
  return Fill(*wording, parts);
}

// A message that comes as text: which id's wording it is, with its parts.
struct Recognized {
  MessageId id;
  QStringList parts;
};

struct WordingPattern {
  MessageId id;
  QRegularExpression pattern;  // the whole message, each part a group
  qsizetype fixed;             // characters of the wording outside its parts
};

// The wording's pattern: its fixed text as it is, each part as much as it
// can take (a path may hold ": ", a reason never does).
WordingPattern PatternOf(const MessageWording& wording) {
  static const QRegularExpression part(QStringLiteral("%[1-9]"));
  const QString text = EnglishWording(wording.id);
  QString pattern = QStringLiteral("^");
  qsizetype from = 0;
  qsizetype fixed = 0;
  for (auto match = part.globalMatch(text); match.hasNext();) {
    const auto found = match.next();
    const QString literal = text.mid(from, found.capturedStart() - from);
    pattern += QRegularExpression::escape(literal) + QStringLiteral("(.+)");
    fixed += literal.size();
    from = found.capturedEnd();
  }
  pattern += QRegularExpression::escape(text.mid(from)) + QLatin1Char('$');
  fixed += text.size() - from;
  return {wording.id, QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption),
          fixed};
}

const std::vector<WordingPattern>& Patterns() {
  static const std::vector<WordingPattern> patterns = [] {
    std::vector<WordingPattern> list;
    for (const MessageWording& wording : MessageWordings()) list.push_back(PatternOf(wording));
    return list;
  }();
  return patterns;
}

// Of the wordings that fit the whole text, the one with the most fixed text
// ("Cannot reach the print server %1: it sent nothing for %2 s" before
// "Cannot reach the print server %1"), whatever the table's order.
std::optional<Recognized> Recognize(const QString& text) {
  const WordingPattern* best = nullptr;
  QRegularExpressionMatch bestMatch;
  for (const WordingPattern& wording : Patterns()) {
    if (best != nullptr && wording.fixed <= best->fixed) continue;
    QRegularExpressionMatch match = wording.pattern.match(text);
    if (!match.hasMatch()) continue;
    best = &wording;
    bestMatch = std::move(match);
  }
  if (best == nullptr) return std::nullopt;
  Recognized recognized{best->id, {}};
  for (int n = 1; n <= bestMatch.lastCapturedIndex(); ++n)
    recognized.parts << bestMatch.captured(n);
  return recognized;
}

// text translated, its parts in their turn; nothing when no wording fits or
// the wording has no translation.
std::optional<QString> TranslateText(const QString& text) {
  const std::optional<Recognized> recognized = Recognize(text);
  if (!recognized) return std::nullopt;
  const std::optional<QString> wording = TranslatedWording(recognized->id);
  if (!wording) return std::nullopt;
  QStringList parts;
  for (const QString& part : recognized->parts) parts << TranslateText(part).value_or(part);
  return Fill(*wording, parts);
}

// A character of Chinese text: CJK letters and their full-width punctuation.
bool IsChinese(QChar c) {
  return c.unicode() >= 0x2E80 && !(c.unicode() >= 0xFF61 && c.unicode() <= 0xFFEF);
}

bool EndsSentence(QChar c) {
  return c == QChar(0x3002) || c == QChar(0xFF01) || c == QChar(0xFF1F);  // 。！？
}

// The error box's text from the message (GBK, as thrown), its translation
// and the reason as the operator reads it.
QString BoxText(std::string_view gbkMessage, const std::optional<QString>& translated,
                const std::optional<QString>& reason) {
  if (!translated && !reason) return GbkToQString(ErrorBoxText(gbkMessage));
  QString text = translated.value_or(GbkToQString(gbkMessage));
  if (reason) {
    const bool chinese = std::any_of(reason->begin(), reason->end(), IsChinese);
    text += (chinese ? QString(QChar(0xFF1A)) : QStringLiteral(": ")) + *reason;
  }
  return WithFullStop(text);
}

// The step after the message with id, its parts as they are; empty when
// there is none.
QString NextStep(MessageId id, const QStringList& parts) {
  const std::optional<MessageId> step = NextStepOf(id);
  if (!step) return {};
  return WithFullStop(Fill(OperatorWording(*step), parts));
}

}  // namespace

QString OperatorText(const Message& message) {
  return Translate(message).value_or(GbkToQString(message.English()));
}

QString OperatorText(std::string_view gbkMessage) {
  const QString message = GbkToQString(gbkMessage);
  return TranslateText(message).value_or(message);
}

QString OperatorWording(MessageId id) { return TranslatedWording(id).value_or(EnglishWording(id)); }

QString WithFullStop(const QString& text) {
  if (text.isEmpty()) return text;
  const QChar last = text.back();
  if (IsChinese(last) || last == QChar(0xFF09)) {  // or "）"
    return EndsSentence(last) ? text : text + QChar(0x3002);
  }
  return last > QLatin1Char('.') ? text + QLatin1Char('.') : text;
}

QString OperatorBoxText(const Message& message, const Message& reason) {
  return BoxText(message.English(), Translate(message),
                 reason.Empty() ? std::nullopt : std::optional<QString>(OperatorText(reason)));
}

QString OperatorBoxText(std::string_view gbkMessage, std::string_view gbkReason) {
  return BoxText(
      gbkMessage, TranslateText(GbkToQString(gbkMessage)),
      gbkReason.empty() ? std::nullopt : std::optional<QString>(OperatorText(gbkReason)));
}

QString OperatorNextStep(const Message& message) {
  if (!message.Id()) return {};
  QStringList parts;
  for (const Message& part : message.Parts()) parts << GbkToQString(part.English());
  return NextStep(*message.Id(), parts);
}

QString OperatorNextStep(std::string_view gbkMessage) {
  const std::optional<Recognized> recognized = Recognize(GbkToQString(gbkMessage));
  return recognized ? NextStep(recognized->id, recognized->parts) : QString();
}

QString OperatorJobFileKept(const QString& path) {
  return WithFullStop(Fill(OperatorWording(MessageId::JobFileKept), {path}));
}

}  // namespace billprint
