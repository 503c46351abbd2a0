// SPDX-License-Identifier: Apache-2.0
// The operators' language in the launcher: its error box in Simplified
// Chinese under a zh_CN locale (Qt's own button too), in English otherwise,
// and the wordings that are translated and those that never are.
#include "launcher/operator_language.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "output/windows/operator_text.h"
#include "tests/launcher/launcher_fixture.h"

namespace billprint {
namespace {

namespace fs = std::filesystem;

struct BoxCase {
  const char* locale;
  bool translated;       // billprint's own translations exist for it
  const char* noServer;  // the box's text for a print without a print server, %1 the server
  const char* ok;        // the box's button
};

// Shown by locale in test listings.
void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.locale; }

class OperatorLanguageBoxTest : public LauncherFormTest,
                                public ::testing::WithParamInterface<BoxCase> {
 protected:
  void SetUp() override {
    LauncherFormTest::SetUp();
    ASSERT_EQ(InstallTranslations(QLocale(QString::fromLatin1(GetParam().locale))),
              GetParam().translated);
  }
  void TearDown() override {
    InstallTranslations(QLocale::c());
    LauncherFormTest::TearDown();
  }
};

TEST_P(OperatorLanguageBoxTest, FailedPrintIsWordedInTheLocalesLanguage) {
  Write(job_, "1\r\n0\r\n");  // printing fails: the tests' print server is not there
  TfrmBillPrintVORN form({job_});
  EXPECT_EQ(RunLauncher(form), std::nullopt);
  ASSERT_TRUE(box_);
  EXPECT_EQ(box_->caption, QString::fromUtf8("自助打印"));
  EXPECT_EQ(box_->text,
            QString::fromUtf8(GetParam().noServer)
                .replace(QStringLiteral("%1"), QStringLiteral(BILLPRINT_TEST_CUPS_SERVER)));
  EXPECT_EQ(box_->okText, QString::fromUtf8(GetParam().ok));
}

TEST_P(OperatorLanguageBoxTest, MissingFileIsWordedAsAlways) {
  const std::string missing = (dir_ / "missing.txt").string();
  TfrmBillPrintVORN form({missing});
  EXPECT_EQ(RunLauncher(form), std::nullopt);
  ASSERT_TRUE(box_);
  EXPECT_EQ(box_->caption, QString::fromUtf8("自助打印"));
  EXPECT_TRUE(box_->text.startsWith(QString::fromStdString("Cannot open file " + missing)))
      << box_->text.toStdString();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Locales, OperatorLanguageBoxTest, ::testing::Values(
    BoxCase{"zh_CN", true,  "打印服务器 %1 无法连接。",           "确定"},
    BoxCase{"C",     false, "Cannot reach the print server %1.", "OK"},
    BoxCase{"en_US", false, "Cannot reach the print server %1.", "OK"}));
// clang-format on

// The error box as the launcher shows it, in each language: the reason the
// system gives, the sentence's full stop ("。" after Chinese; never right
// after a path), what to do next, and that the job file waits.
struct ErrorBoxCase {
  const char* name;
  const char* locale;
  enum class Job { Missing, Folder, PrintWithoutServer } job;
  // %P the path given, %S the print server.
  const char* text;
  const char* informative;
};

void PrintTo(const ErrorBoxCase& c, std::ostream* out) { *out << c.name; }

class ErrorBoxTextTest : public LauncherFormTest,
                         public ::testing::WithParamInterface<ErrorBoxCase> {
 protected:
  void SetUp() override {
    LauncherFormTest::SetUp();
    InstallTranslations(QLocale(QString::fromLatin1(GetParam().locale)));
  }
  void TearDown() override {
    InstallTranslations(QLocale::c());
    LauncherFormTest::TearDown();
  }
  QString Expected(const char* text, const std::string& path) const {
    return QString::fromUtf8(text)
        .replace(QStringLiteral("%P"), QString::fromStdString(path))
        .replace(QStringLiteral("%S"), QStringLiteral(BILLPRINT_TEST_CUPS_SERVER));
  }
};

TEST_P(ErrorBoxTextTest, SaysWhyAndWhatToDo) {
  std::string path = job_;
  switch (GetParam().job) {
    case ErrorBoxCase::Job::Missing:
      path = (dir_ / "missing.job").string();
      break;
    case ErrorBoxCase::Job::Folder:
      path = dir_.string();
      break;
    case ErrorBoxCase::Job::PrintWithoutServer:
      Write(job_, "1\r\n0\r\n");
      break;
  }
  TfrmBillPrintVORN form({path});
  EXPECT_EQ(RunLauncher(form), std::nullopt);
  ASSERT_TRUE(box_);
  EXPECT_EQ(box_->text, Expected(GetParam().text, path));
  EXPECT_EQ(box_->informativeText, Expected(GetParam().informative, path));

  // Behind the box: the job, the message and a button that closes the
  // launcher, which then ends as designed (the job file deleted).
  const auto* job = form.findChild<QLabel*>(QStringLiteral("launcherJobName"));
  const auto* message = form.findChild<QLabel*>(QStringLiteral("launcherMessage"));
  auto* close = form.findChild<QPushButton*>(QStringLiteral("launcherClose"));
  ASSERT_TRUE(job && message && close);
  EXPECT_TRUE(job->isVisible());
  EXPECT_TRUE(job->text().endsWith(QFileInfo(QString::fromStdString(path)).fileName()));
  EXPECT_EQ(message->text(), box_->text + QLatin1Char('\n') + box_->informativeText);
  EXPECT_EQ(close->text(), QString::fromUtf8("关闭"));
  // A grab of the launcher, kept where BILLPRINT_TEST_SCREENSHOTS names a folder.
  if (const char* folder = std::getenv("BILLPRINT_TEST_SCREENSHOTS")) {
    form.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/launcher-") +
                     QLatin1String(GetParam().name) + QStringLiteral(".png"));
  }
  std::optional<int> ended;
  QObject::connect(&form, &TfrmBillPrintVORN::Ended, [&](int status) { ended = status; });
  close->click();
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(fs::exists(job_));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Boxes, ErrorBoxTextTest, ::testing::Values(
    ErrorBoxCase{"MissingC", "C", ErrorBoxCase::Job::Missing,
                 "Cannot open file %P: No such file or directory.",
                 "Check the job file's path that the calling program passed to billprint."},
    ErrorBoxCase{"MissingChinese", "zh_CN", ErrorBoxCase::Job::Missing,
                 "Cannot open file %P：没有那个文件或目录。",
                 "请检查调用程序传给 billprint 的作业文件路径。"},
    ErrorBoxCase{"FolderC", "C", ErrorBoxCase::Job::Folder,
                 "Cannot open file %P: Is a directory.",
                 "Check the job file's path that the calling program passed to billprint."},
    ErrorBoxCase{"FolderChinese", "zh_CN", ErrorBoxCase::Job::Folder,
                 "Cannot open file %P：是一个目录。",
                 "请检查调用程序传给 billprint 的作业文件路径。"},
    ErrorBoxCase{"NoPrintServerC", "C", ErrorBoxCase::Job::PrintWithoutServer,
                 "Cannot reach the print server %S.",
                 "Start the print service (systemctl start cups) or name the print server in "
                 "CUPS_SERVER, then print the statement again.\n"
                 "The job file %P is kept until the launcher window is closed."},
    ErrorBoxCase{"NoPrintServerChinese", "zh_CN", ErrorBoxCase::Job::PrintWithoutServer,
                 "打印服务器 %S 无法连接。",
                 "启动打印服务（systemctl start cups）或在 CUPS_SERVER 中指定打印服务器，然后重新打印。\n"
                 "作业文件 %P 会保留，直到关闭“单封打印”窗口。"}),
    [](const ::testing::TestParamInfo<ErrorBoxCase>& param) { return param.param.name; });
// clang-format on

struct WordingCase {
  const char* message;  // as thrown (ASCII here, so GBK too)
  const char* chinese;  // nullptr: stays as it is
};

class OperatorTextTest : public ::testing::TestWithParam<WordingCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(InstallTranslations(QLocale(QStringLiteral("zh_CN")))); }
  void TearDown() override { InstallTranslations(QLocale::c()); }
};

TEST_P(OperatorTextTest, KnownWordingsAreTranslatedWithTheirParts) {
  const char* expected = GetParam().chinese ? GetParam().chinese : GetParam().message;
  EXPECT_EQ(OperatorText(GetParam().message), QString::fromUtf8(expected));
  // Without a translation every message stays as thrown.
  InstallTranslations(QLocale::c());
  EXPECT_EQ(OperatorText(GetParam().message), QString::fromUtf8(GetParam().message));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Wordings, OperatorTextTest, ::testing::Values(
    WordingCase{"No default printer is installed", "没有安装默认打印机"},
    WordingCase{"The printer lp2 named by LPDEST does not exist", "LPDEST 指定的打印机 lp2 不存在"},
    WordingCase{"Cannot reach the print server /run/cups.sock: it sent nothing for 30 s",
                "无法连接打印服务器 /run/cups.sock：它 30 秒内没有任何回应"},
    WordingCase{"The print job could not be sent to the printer q: the print server /x.sock cannot be reached",
                "打印作业无法送到打印机 q：打印服务器 /x.sock 无法连接"},
    WordingCase{"The print job could not be sent to the printer q: client-error-not-possible",
                "打印作业无法送到打印机 q：client-error-not-possible"},
    // A path with ": " and "%2" in it comes back whole.
    WordingCase{"Cannot write PDF file /tmp/a: b%2.pdf: Permission denied",
                "无法写入 PDF 文件 /tmp/a: b%2.pdf：权限不够"},
    WordingCase{"Cannot show the preview: no display", "无法显示预览：没有可用的显示器"},
    WordingCase{"printing cancelled", "打印已取消"},
    // What callers may match, and what has no translation, stays.
    WordingCase{"Cannot open file /tmp/job.txt", nullptr},
    WordingCase{"Text exceeds memo capacity", nullptr},
    WordingCase{"mdtTemp2: Field index out of range", nullptr},
    WordingCase{"No default printer is installed yet", nullptr}));
// clang-format on

// The next steps that need a print server of a kind the tests do not start.
TEST(OperatorNextStepTest, SaysWhatToDoInTheOperatorsLanguage) {
  ASSERT_TRUE(InstallTranslations(QLocale(QStringLiteral("zh_CN"))));
  EXPECT_EQ(OperatorNextStep("No default printer is installed"),
            QString::fromUtf8("设置默认打印机：lpoptions -d 队列名。"));
  EXPECT_EQ(OperatorNextStep("The printer lp2 named by LPDEST does not exist"),
            QString::fromUtf8("lpstat -p 列出所有打印机：在 LPDEST 中指定其中一台，或取消 LPDEST "
                              "以使用默认打印机。"));
  EXPECT_EQ(OperatorNextStep("Out of memory"), QString());
  InstallTranslations(QLocale::c());
  EXPECT_EQ(OperatorNextStep("No default printer is installed"),
            QStringLiteral("Set the default printer: lpoptions -d QUEUE."));
  EXPECT_EQ(OperatorNextStep("The print job could not be sent to the printer q: client-error"),
            QStringLiteral("lpstat -p q shows the printer's state."));
}

TEST(OperatorBoxTextTest, AppendsTheFullStopToTheTranslation) {
  ASSERT_TRUE(InstallTranslations(QLocale(QStringLiteral("zh_CN"))));
  // A Chinese sentence ends in "。".
  EXPECT_EQ(OperatorBoxText("No default printer is installed"),
            QString::fromUtf8("没有安装默认打印机。"));
  EXPECT_EQ(OperatorBoxText("Text exceeds memo capacity"),
            QStringLiteral("Text exceeds memo capacity."));
  InstallTranslations(QLocale::c());
  EXPECT_EQ(OperatorBoxText("No default printer is installed"),
            QStringLiteral("No default printer is installed."));
}

}  // namespace
}  // namespace billprint
