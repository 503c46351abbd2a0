// SPDX-License-Identifier: Apache-2.0
// Messages by id in the operators' language: every message id that is
// translated has its zh_CN translation, with the same parts as its English;
// the translation is found by the id, so a reworded English message keeps
// it; a message thrown by id reads in Chinese with its parts, and its reasons
// by id are translated in their turn.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>
#include <map>

#include "common/billprint_error.h"
#include "common/message_ids.h"
#include "launcher/operator_language.h"
#include "output/windows/operator_text.h"
#include "tests/support/child_process.h"

namespace billprint {
namespace {

QString English(MessageId id) {
  return QString::fromLatin1(WordingOf(id).english.data(),
                             static_cast<qsizetype>(WordingOf(id).english.size()));
}

// The parts a wording names: "%1", "%2", ….
QSet<QString> PartsNamed(const QString& wording) {
  QSet<QString> parts;
  static const QRegularExpression part(QStringLiteral("%[1-9]"));
  for (auto match = part.globalMatch(wording); match.hasNext();) parts << match.next().captured();
  return parts;
}

// Each wording in the operator's language by its key.
std::map<std::string_view, QString> Wordings() {
  std::map<std::string_view, QString> wordings;
  for (const MessageWording& wording : MessageWordings())
    wordings[wording.key] = OperatorWording(wording.id);
  return wordings;
}

class MessageTranslationTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(InstallTranslations(QLocale(QStringLiteral("zh_CN")))); }
  void TearDown() override {
    QCoreApplication::removeTranslator(&reworded_);
    InstallTranslations(QLocale::c());
  }
  QTranslator reworded_;
};

TEST_F(MessageTranslationTest, EveryTranslatedIdHasItsChineseTranslationWithTheSameParts) {
  for (const MessageWording& wording : MessageWordings()) {
    const QString english = English(wording.id);
    const QString chinese = OperatorWording(wording.id);
    if (!wording.translated) {
      // What callers match stays English.
      EXPECT_EQ(chinese, english) << wording.key;
      continue;
    }
    EXPECT_NE(chinese, english) << wording.key << " has no zh_CN translation";
    EXPECT_EQ(PartsNamed(chinese), PartsNamed(english))
        << wording.key << ": " << chinese.toStdString();
  }
}

// The translations with every English source reworded, as after a change of
// wording in the message table that the .ts file has not caught up with:
// each id still finds its translation.
TEST_F(MessageTranslationTest, RewordingTheEnglishKeepsTheTranslation) {
  const std::map<std::string_view, QString> before = Wordings();

  QFile ts(QStringLiteral(BILLPRINT_TRANSLATIONS_TS));
  ASSERT_TRUE(ts.open(QIODevice::ReadOnly));
  QString text = QString::fromUtf8(ts.readAll());
  const qsizetype sources = text.count(QStringLiteral("<source>"));
  ASSERT_GT(sources, 0);
  text.replace(QStringLiteral("<source>"), QStringLiteral("<source>Reworded: "));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile rewordedTs(dir.filePath(QStringLiteral("billprint_zh_CN.ts")));
  ASSERT_TRUE(rewordedTs.open(QIODevice::WriteOnly));
  rewordedTs.write(text.toUtf8());
  rewordedTs.close();
  const std::string qm = dir.filePath(QStringLiteral("billprint_zh_CN.qm")).toStdString();
  const testing::CommandResult lrelease = testing::RunCommand(
      BILLPRINT_LRELEASE, {"-idbased", rewordedTs.fileName().toStdString(), "-qm", qm});
  ASSERT_EQ(lrelease.status, 0) << lrelease.err;

  // Only the reworded translations are installed.
  InstallTranslations(QLocale::c());
  ASSERT_TRUE(reworded_.load(QString::fromStdString(qm)));
  QCoreApplication::installTranslator(&reworded_);
  EXPECT_EQ(Wordings(), before);
  EXPECT_EQ(OperatorText(MessageId::NoDefaultPrinter), QString::fromUtf8("没有安装默认打印机"));
}

struct ByIdCase {
  const char* name;
  Message message;
  const char* english;  // what() as thrown
  const char* chinese;  // OperatorText under zh_CN
};

void PrintTo(const ByIdCase& c, std::ostream* out) { *out << c.name; }

class MessageByIdTest : public MessageTranslationTest,
                        public ::testing::WithParamInterface<ByIdCase> {};

TEST_P(MessageByIdTest, ReadsInEnglishAsThrownAndInChineseByItsId) {
  EXPECT_EQ(BillprintError(GetParam().message).what(), std::string(GetParam().english));
  EXPECT_EQ(OperatorText(GetParam().message), QString::fromUtf8(GetParam().chinese));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Messages, MessageByIdTest, ::testing::Values(
    ByIdCase{"ReasonById",
             Message(MessageId::PrintJobNotSent, {"q", Message(MessageId::PrintServerUnreachableReason, {"/x.sock"})}),
             "The print job could not be sent to the printer q: the print server /x.sock cannot be reached",
             "打印作业无法送到打印机 q：打印服务器 /x.sock 无法连接"},
    // Text is never looked up, even where it reads like a reason with an id.
    ByIdCase{"ReasonAsText",
             Message(MessageId::PrintJobNotSent, {"q", "the print server did not answer"}),
             "The print job could not be sent to the printer q: the print server did not answer",
             "打印作业无法送到打印机 q：the print server did not answer"},
    // A path that reads like a wording, or holds "%2", stays whole.
    ByIdCase{"PathLikeAWording",
             Message(MessageId::PdfFileNotWritten, {"/tmp/Out of memory: %2.pdf", MessageId::IsAFolder}),
             "Cannot write PDF file /tmp/Out of memory: %2.pdf: it is a folder",
             "无法写入 PDF 文件 /tmp/Out of memory: %2.pdf：这是一个文件夹"},
    ByIdCase{"Number",
             Message(MessageId::PrinterSettingsLine, {"/etc/billprint/printers.conf", 7, "key copies: \"0\" is not a number of copies from 1 to 999"}),
             "Printer settings /etc/billprint/printers.conf, line 7: key copies: \"0\" is not a number of copies from 1 to 999",
             "打印机设置 /etc/billprint/printers.conf 第 7 行：key copies: \"0\" is not a number of copies from 1 to 999"},
    ByIdCase{"KeptInEnglish",
             Message(MessageId::CannotOpenFile, {"/tmp/job.txt"}),
             "Cannot open file /tmp/job.txt", "Cannot open file /tmp/job.txt"},
    ByIdCase{"NoId", Message(std::string("mdtTemp2: Field index out of range")),
             "mdtTemp2: Field index out of range", "mdtTemp2: Field index out of range"}),
    [](const ::testing::TestParamInfo<ByIdCase>& param) { return std::string(param.param.name); });
// clang-format on

TEST_F(MessageTranslationTest, TheBoxAndTheNextStepComeFromTheId) {
  const BillprintError error(MessageId::PrinterNotFound, {"lp2", "LPDEST"});
  EXPECT_EQ(OperatorBoxText(error.Wording()),
            QString::fromUtf8("LPDEST 指定的打印机 lp2 不存在。"));
  EXPECT_EQ(OperatorNextStep(error.Wording()),
            QString::fromUtf8("lpstat -p 列出所有打印机：在 LPDEST 中指定其中一台，或取消 LPDEST "
                              "以使用默认打印机。"));
  // The system's reason beside a message kept in English.
  EXPECT_EQ(OperatorBoxText(Message(MessageId::CannotOpenFile, {"/tmp/j"}), MessageId::NoSuchFile),
            QString::fromUtf8("Cannot open file /tmp/j：没有那个文件或目录。"));
  EXPECT_EQ(OperatorNextStep(Message(std::string("Out of memory"))), QString());
  InstallTranslations(QLocale::c());
  EXPECT_EQ(OperatorBoxText(error.Wording()),
            QStringLiteral("The printer lp2 named by LPDEST does not exist."));
  EXPECT_EQ(OperatorNextStep(error.Wording()),
            QStringLiteral("lpstat -p lists the printers: name one of them in LPDEST, or unset "
                           "LPDEST to print on the default printer."));
}

}  // namespace
}  // namespace billprint
