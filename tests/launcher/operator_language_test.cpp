// SPDX-License-Identifier: Apache-2.0
// The operators' language in the launcher: its error box in Simplified
// Chinese under a zh_CN locale (Qt's own button too), in English otherwise,
// and the wordings that are translated and those that never are.
#include "launcher/operator_language.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <string>

#include "output/operator_text.h"
#include "tests/launcher/launcher_fixture.h"

namespace billprint {
namespace {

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
  EXPECT_EQ(box_->text, QString::fromStdString("Cannot open file " + missing + "."));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Locales, OperatorLanguageBoxTest, ::testing::Values(
    BoxCase{"zh_CN", true,  "无法连接打印服务器 %1.",             "确定"},
    BoxCase{"C",     false, "Cannot reach the print server %1.", "OK"},
    BoxCase{"en_US", false, "Cannot reach the print server %1.", "OK"}));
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
                "打印作业无法送到打印机 q：无法连接打印服务器 /x.sock"},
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

TEST(OperatorBoxTextTest, AppendsTheFullStopToTheTranslation) {
  ASSERT_TRUE(InstallTranslations(QLocale(QStringLiteral("zh_CN"))));
  EXPECT_EQ(OperatorBoxText("No default printer is installed"),
            QString::fromUtf8("没有安装默认打印机."));
  EXPECT_EQ(OperatorBoxText("Text exceeds memo capacity"),
            QStringLiteral("Text exceeds memo capacity."));
  InstallTranslations(QLocale::c());
  EXPECT_EQ(OperatorBoxText("No default printer is installed"),
            QStringLiteral("No default printer is installed."));
}

}  // namespace
}  // namespace billprint
