// SPDX-License-Identifier: Apache-2.0
// printers.conf: which file applies, what a queue's section gives a layout,
// and every mistake named by file, line and key.
#include "output/print/printer_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/billprint_error.h"

namespace billprint {
namespace {

namespace fs = std::filesystem;

// Checks how printer settings are found, read and turned into a sheet offset and job options for
// one queue and layout. Most tests parse text held in memory and compare results or whole error
// messages, with tables of named cases for the many variants. The path tests build a private home
// folder and change environment variables, then ask PrinterSettingsPath which file applies and let
// Read load it. Offsets are written in millimetres but come back as whole tenths, so 1.5 is
// expected as 15.
constexpr std::array<std::string_view, 3> kCodes{"0", "1", "2"};

// The path given here turns up in the error messages and as the source file of each job option, so
// the expected values below repeat it. A layout code outside kCodes is a mistake, as the case with
// layout 3 shows.
PrinterSettings Parse(std::string_view text) {
  return PrinterSettings::Parse(text, "/etc/billprint/printers.conf", kCodes);
}

// One lookup: the settings text, the queue and layout asked for, and the offset expected in tenths
// of a millimetre.
struct OffsetCase {
  const char* name;
  const char* text;
  const char* printer;
  const char* layout;
  SheetOffset expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name where
// it would otherwise dump the bytes of the struct.
void PrintTo(const OffsetCase& c, std::ostream* out) { *out << c.name; }

class PrinterOffsetTest : public ::testing::TestWithParam<OffsetCase> {};

// An offset applies only to the layouts its section lists. With no layouts key that is layout 0
// alone, while an empty "layouts=" switches the offset off for layout 0 too. The limits count as
// valid: 20 gives 200 and -20.0 gives -200.
TEST_P(PrinterOffsetTest, GivesTheQueuesOffsetForTheLayout) {
  const OffsetCase& c = GetParam();
  const SheetOffset offset = Parse(c.text).OffsetFor(c.printer, c.layout);
  EXPECT_EQ(offset.x, c.expected.x);
  EXPECT_EQ(offset.y, c.expected.y);
}

// Has no layouts key, so layout 0 gets {15, -8} and layout 1 gets {0, 0}. Queue names match in any
// case, and a queue without a section gets no offset as there is no [default].
constexpr const char* kForm =
    "; the form printer feeds a little to the left\n"
    "[FormPrinter]\n"
    "offset-x-mm = 1.5\n"
    "offset-y-mm = -0.8\n";
// Defaults are filled in key by key, not section by section. FormPrinter has its own x, -20 mm or
// -200, and takes y = 20 and the layouts 0 and 1 from [default]; layout 2 is in neither, so it
// gets {0, 0}.
constexpr const char* kWithDefault =
    "[default]\n"
    "offset-x-mm = +0.3\n"
    "offset-y-mm = 2\n"
    "layouts = 0,1\n"
    "\n"
    "# only x of its own\n"
    "[FormPrinter]\n"
    "offset-x-mm = -20\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, PrinterOffsetTest, ::testing::Values(
    OffsetCase{"QueueLayout0",            kForm, "FormPrinter", "0", {15, -8}},
    OffsetCase{"QueueNameInAnyCase",      kForm, "formprinter", "0", {15, -8}},
    OffsetCase{"Layout1NotListed",        kForm, "FormPrinter", "1", {0, 0}},
    OffsetCase{"AnotherQueue",            kForm, "Office",      "0", {0, 0}},
    OffsetCase{"EmptyFile",               "",    "FormPrinter", "0", {0, 0}},
    OffsetCase{"Layouts01",               "[q]\noffset-x-mm=1\nlayouts = 0, 1\n", "q", "1", {10, 0}},
    OffsetCase{"Layouts1Only",            "[q]\noffset-x-mm=1\nlayouts=1\n", "q", "0", {0, 0}},
    OffsetCase{"NoLayouts",               "[q]\noffset-x-mm=1\nlayouts=\n", "q", "0", {0, 0}},
    OffsetCase{"QuotedValues",            "[q]\noffset-x-mm=\"1.5\"\nlayouts=\"0,2\"\n", "q", "2", {15, 0}},
    OffsetCase{"DefaultForOtherQueue",    kWithDefault, "Office",      "1", {3, 20}},
    OffsetCase{"KeysLeftOutFromDefault",  kWithDefault, "FormPrinter", "1", {-200, 20}},
    OffsetCase{"DefaultLayoutsToo",       kWithDefault, "FormPrinter", "2", {0, 0}},
    OffsetCase{"TrailingZeros",           "[q]\noffset-x-mm=3.50\noffset-y-mm=-0.0\n", "q", "0", {35, 0}},
    OffsetCase{"WindowsLineEnds",         "[q]\r\noffset-y-mm = 0.1\r\n", "q", "0", {0, 1}},
    OffsetCase{"Limits",                  "[q]\noffset-x-mm=20\noffset-y-mm=-20.0\n", "q", "0", {200, -200}}),
    [](const ::testing::TestParamInfo<OffsetCase>& param) { return param.param.name; });
// clang-format on

struct MistakeCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  const char* text;
  const char* message;  // after "Printer settings /etc/billprint/printers.conf, "
};

void PrintTo(const MistakeCase& c, std::ostream* out) { *out << c.name; }

class PrinterSettingsMistakeTest : public ::testing::TestWithParam<MistakeCase> {};

TEST_P(PrinterSettingsMistakeTest, NamesFileLineAndKey) {
  const MistakeCase& c = GetParam();
  try {
    Parse(c.text);
    // FAIL records the failure and returns from the test; it does not pass through the catch
    // below.
    FAIL() << "accepted";
  } catch (const BillprintError& error) {
    // Made into a std::string because EXPECT_EQ on two char pointers would compare addresses, not
    // text.
    EXPECT_EQ(std::string(error.what()),
              std::string("Printer settings /etc/billprint/printers.conf, ") + c.message);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, PrinterSettingsMistakeTest, ::testing::Values(
    MistakeCase{"OutOfRange",   "[q]\n\noffset-x-mm = 20.1\n",
                "line 3: key offset-x-mm: \"20.1\" is outside -20 to 20 mm"},
    MistakeCase{"FarOutOfRange", "[q]\noffset-y-mm = -123456789012\n",
                "line 2: key offset-y-mm: \"-123456789012\" is outside -20 to 20 mm"},
    MistakeCase{"NotANumber",   "[q]\noffset-y-mm = 1,5\n",
                "line 2: key offset-y-mm: \"1,5\" is not a number of millimetres (such as 1.5 or -0.8)"},
    MistakeCase{"Empty",        "[q]\noffset-y-mm =\n",
                "line 2: key offset-y-mm: \"\" is not a number of millimetres (such as 1.5 or -0.8)"},
    MistakeCase{"WithUnit",     "[q]\noffset-x-mm = 1.5mm\n",
                "line 2: key offset-x-mm: \"1.5mm\" is not a number of millimetres (such as 1.5 or -0.8)"},
    MistakeCase{"FinerStep",    "[q]\noffset-x-mm = 0.25\n",
                "line 2: key offset-x-mm: \"0.25\" is not in steps of 0.1 mm"},
    MistakeCase{"UnknownKey",   "[q]\noffset-x-mm = 1\noffset-x = 1\n",
                "line 3: key offset-x: unknown key (the keys are offset-x-mm, offset-y-mm, layouts, sides, media-source, output-bin, copies and print-quality)"},
    MistakeCase{"KeyCase",      "[q]\nOffset-X-mm = 1\n",
                "line 2: key Offset-X-mm: unknown key (the keys are offset-x-mm, offset-y-mm, layouts, sides, media-source, output-bin, copies and print-quality)"},
    MistakeCase{"UnknownLayout", "[q]\nlayouts = 0,3\n",
                "line 2: key layouts: \"3\" is not a layout code (0, 1, 2)"},
    MistakeCase{"KeyTwice",     "[q]\noffset-x-mm = 1\noffset-x-mm = 2\n",
                "line 3: key offset-x-mm: already given on line 2"},
    MistakeCase{"SectionTwice", "[q]\n[r]\n[Q]\n",
                "line 3: section [q] was already given on line 1"},
    MistakeCase{"KeyOutsideSection", "offset-x-mm = 1\n",
                "line 1: key offset-x-mm: given before any [section]"},
    MistakeCase{"OpenSection",  "\n[q\n",
                "line 2: \"[q\" is not a [section] line"},
    MistakeCase{"EmptySection", "[ ]\n",
                "line 1: \"[ ]\" is not a [section] line"},
    MistakeCase{"NoEquals",     "[q]\noffset-x-mm 1.5\n",
                "line 2: \"offset-x-mm 1.5\" is neither [section] nor key = value"},
    MistakeCase{"SidesMisspelt", "[q]\nsides = duplex\n",
                "line 2: key sides: \"duplex\" is not one-sided, two-sided-long-edge or two-sided-short-edge"},
    MistakeCase{"NoCopies",     "[q]\ncopies = 0\n",
                "line 2: key copies: \"0\" is not a number of copies from 1 to 999"},
    MistakeCase{"TooManyCopies", "[q]\ncopies = 1000\n",
                "line 2: key copies: \"1000\" is not a number of copies from 1 to 999"},
    MistakeCase{"QualityNumber", "[q]\nprint-quality = 5\n",
                "line 2: key print-quality: \"5\" is not draft, normal or high"},
    MistakeCase{"TrayWithSpace", "[q]\nmedia-source = Tray 1\n",
                "line 2: key media-source: \"Tray 1\" is not a keyword the print server uses (such as tray-1)"},
    MistakeCase{"EmptyBin",     "[q]\noutput-bin =\n",
                "line 2: key output-bin: \"\" is not a keyword the print server uses (such as tray-1)"},
    MistakeCase{"OptionTwice",  "[q]\nsides = one-sided\nsides = one-sided\n",
                "line 3: key sides: already given on line 2"}),
    [](const ::testing::TestParamInfo<MistakeCase>& param) { return param.param.name; });
// clang-format on

// Which file applies, from the environment: the variables are set for the
// test and put back after it.
class PrinterSettingsPathTest : public ::testing::Test {
 protected:
  // Leaves a home and an XDG folder that both lack a printers.conf, with HOME as the only variable
  // set. A test then adds just the file or variable it is about.
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folders.
    folder_ = fs::temp_directory_path() / ("billprint-settings-" + std::to_string(::getpid()));
    // A run that ended early may have left a folder under the same process id.
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "home/.config/billprint");
    fs::create_directories(folder_ / "xdg/billprint");
    for (const char* name : {"BILLPRINT_PRINTERS", "XDG_CONFIG_HOME", "HOME"}) {
      // The value is copied into a string at once, since the pointer from getenv may not survive
      // the setenv and unsetenv calls that follow. An unset variable is kept as nullopt, apart
      // from one set to an empty string.
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    ::unsetenv("BILLPRINT_PRINTERS");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", (folder_ / "home").c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      // A variable that was unset before must be removed again; setting it to an empty string
      // would not be the same state.
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    // Symbolic links are removed themselves and not followed, so the link cases leave their
    // targets alone.
    fs::remove_all(folder_);
  }
  // The parent folder must exist already, as ofstream creates none. The stream is a temporary, so
  // the file is written and closed when the statement ends.
  static void Touch(const fs::path& path) { std::ofstream(path) << "[q]\n"; }
  // What applies when no user file does: the system's file, where it exists.
  static std::optional<std::string> SystemFile() {
    // The machine running the tests may have this file, so the expected result is worked out and
    // not fixed as nullopt.
    const std::string system = "/etc/billprint/printers.conf";
    return fs::is_regular_file(system) ? std::optional<std::string>(system) : std::nullopt;
  }

  fs::path folder_;
  // Filled by SetUp and used up by TearDown. GoogleTest builds a new fixture object for each test,
  // so it starts empty.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(PrinterSettingsPathTest, UserFileInConfigFolderOfHome) {
  // Asked before the user file exists, to show that the lookup falls through to the system's file
  // and that the later answer comes from Touch.
  EXPECT_EQ(PrinterSettingsPath(), SystemFile());
  Touch(folder_ / "home/.config/billprint/printers.conf");
  EXPECT_EQ(PrinterSettingsPath(), (folder_ / "home/.config/billprint/printers.conf").string());
}

TEST_F(PrinterSettingsPathTest, XdgConfigHomeReplacesConfigFolder) {
  Touch(folder_ / "home/.config/billprint/printers.conf");
  ::setenv("XDG_CONFIG_HOME", (folder_ / "xdg").c_str(), 1);
  // The file under HOME exists at this point but is passed over: once XDG_CONFIG_HOME is set, the
  // lookup goes from its folder straight to the system's file.
  EXPECT_EQ(PrinterSettingsPath(), SystemFile());
  Touch(folder_ / "xdg/billprint/printers.conf");
  EXPECT_EQ(PrinterSettingsPath(), (folder_ / "xdg/billprint/printers.conf").string());
}

TEST_F(PrinterSettingsPathTest, BillprintPrintersNamesTheFileExistingOrNot) {
  Touch(folder_ / "home/.config/billprint/printers.conf");
  const std::string named = (folder_ / "missing.conf").string();
  ::setenv("BILLPRINT_PRINTERS", named.c_str(), 1);
  // The named path is returned although nothing exists there, and the user file made above does
  // not step in. The mistake comes to light in Read, which names the file and the system's reason.
  EXPECT_EQ(PrinterSettingsPath(), named);
  try {
    PrinterSettings::Read(named, kCodes);
    FAIL() << "read a missing file";
  } catch (const BillprintError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Printer settings " + named + " cannot be read: No such file or directory");
  }
}

// A name at the user's place that is there but is no readable file is the
// file that applies (never passed over for the system's), and reading it
// fails at once with the file's name and the reason.
struct UnreadableCase {
  const char* name;
  // Puts the unreadable entry at the first path; the second is the test's own folder, for anything
  // else the case needs. A plain function pointer is enough because the lambdas capture nothing.
  void (*make)(const fs::path& at, const fs::path& folder);
  const char* reason;  // after "cannot be read: "
};

void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.name; }

// Takes only the parameter interface as its second base, because PrinterSettingsPathTest already
// derives from ::testing::Test and TestWithParam would bring in that base twice.
class UnreadableUserFileTest : public PrinterSettingsPathTest,
                               public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableUserFileTest, AppliesAndFailsToReadWithItsReason) {
  const UnreadableCase& c = GetParam();
  const fs::path user = folder_ / "home/.config/billprint/printers.conf";
  c.make(user, folder_);
  // Stops the test if another file was chosen, since the error checked below would then say
  // nothing about the lookup.
  ASSERT_EQ(PrinterSettingsPath(), user.string());
  try {
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here. If Read
    // opened it that way before looking at its kind, the FIFO cases would hang and not fail.
    PrinterSettings::Read(user.string(), kCodes);
    FAIL() << "read " << c.name;
  } catch (const BillprintError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Printer settings " + user.string() + " cannot be read: " + c.reason);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableUserFileTest, ::testing::Values(
    UnreadableCase{"DanglingLink",
                   [](const fs::path& at, const fs::path&) {
                     // A link can be made without its target. Since fs::exists follows links and
                     // reports false for this one, a lookup that relies on it alone would pass
                     // over the user's file.
                     fs::create_symlink("/nonexistent-share/printers.conf", at);
                   },
                   "No such file or directory (a link to /nonexistent-share/printers.conf)"},
    UnreadableCase{"Folder",
                   [](const fs::path& at, const fs::path&) { fs::create_directory(at); },
                   "it is a folder, not a file"},
    UnreadableCase{"Fifo",
                   [](const fs::path& at, const fs::path&) { ::mkfifo(at.c_str(), 0600); },
                   "it is a FIFO, not a regular file"},
    UnreadableCase{"LinkToFifo",
                   [](const fs::path& at, const fs::path& folder) {
                     ::mkfifo((folder / "fifo").c_str(), 0600);
                     // The reason speaks of the FIFO and not of the link, so the kind reported is
                     // that of the target.
                     fs::create_symlink(folder / "fifo", at);
                   },
                   "it is a FIFO, not a regular file"},
    UnreadableCase{"LinkLoop",
                   [](const fs::path& at, const fs::path&) {
                     // A relative target is resolved in the link's own folder, so this link points
                     // to itself. The message shows the target as stored, the bare name
                     // printers.conf.
                     fs::create_symlink(at.filename(), at);
                   },
                   "Too many levels of symbolic links (a link to printers.conf)"}),
    [](const ::testing::TestParamInfo<UnreadableCase>& param) { return param.param.name; });
// clang-format on

TEST_F(PrinterSettingsPathTest, AFolderNamedByBillprintPrintersIsRefusedByName) {
  ::setenv("BILLPRINT_PRINTERS", folder_.c_str(), 1);
  try {
    PrinterSettings::Read(folder_.string(), kCodes);
    FAIL() << "read a folder";
  } catch (const BillprintError& error) {
    EXPECT_EQ(std::string(error.what()), "Printer settings " + folder_.string() +
                                             " cannot be read: it is a folder, not a file");
  }
}

// A queue's job options: its own section's, each one it leaves out from
// [default], in IPP's form, each with the place that gave it; the layout
// does not limit them.
TEST(PrinterSettingsTest, JobOptionsComeFromTheQueuesSectionThenDefault) {
  const PrinterSettings settings = Parse(
      "[default]\n"
      "copies = 2\n"
      "sides = one-sided\n"
      "[FormPrinter]\n"
      "offset-x-mm = 1.5\n"
      "sides = two-sided-long-edge\n"
      "media-source = tray-1\n"
      "print-quality = high\n");
  const std::string file = "/etc/billprint/printers.conf";
  const std::vector<JobOption> expected{
      {"sides", "two-sided-long-edge", "two-sided-long-edge", file, 6},
      {"media-source", "tray-1", "tray-1", file, 7},
      {"copies", "2", "2", file, 2},
      {"print-quality", "5", "high", file, 8}};
  EXPECT_EQ(settings.SettingsFor("formprinter", "0"), (QueueSettings{{15, 0}, expected}));
  // Layout 1 loses the offset, since no layouts key lists it, yet keeps the full set of options.
  EXPECT_EQ(settings.SettingsFor("FormPrinter", "1"), (QueueSettings{{0, 0}, expected}));
  // This queue has no section, so both options come from [default] and carry its line numbers;
  // options given nowhere are left out, not listed as empty.
  EXPECT_EQ(settings.SettingsFor("office", "0").options,
            (std::vector<JobOption>{{"sides", "one-sided", "one-sided", file, 3},
                                    {"copies", "2", "2", file, 2}}));
  EXPECT_EQ(Parse("").SettingsFor("office", "0"), QueueSettings{});
}

TEST(PrinterSettingsTest, AByteOrderMarkIsSkipped) {
  // If the three bytes of the UTF-8 mark were kept, the first line would not begin with a bracket
  // and could not be taken as a section.
  EXPECT_EQ(Parse("\xEF\xBB\xBF[FormPrinter]\noffset-x-mm = 1.5\n").OffsetFor("FormPrinter", "0"),
            (SheetOffset{15, 0}));
}

TEST(PrinterSettingsTest, ControlCharactersOfALineAreShownEscaped) {
  try {
    // The raw bytes would act on a terminal that prints the message, so the error has to show them
    // as \x escapes. Printable characters among them, such as "[2J", stay as they are.
    Parse("[q]\n\x1B[2J\x01\x7F binary\n");
    FAIL() << "took a line of binary";
  } catch (const BillprintError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Printer settings /etc/billprint/printers.conf, line 2: "
              "\"\\x1B[2J\\x01\\x7F binary\" is neither [section] nor key = value");
  }
}

TEST_F(PrinterSettingsPathTest, ReadsTheFileItNames) {
  const fs::path file = folder_ / "printers.conf";
  // The temporary stream closes at the end of this statement, so the text is on disk before Read
  // opens the file.
  std::ofstream(file) << "[FormPrinter]\noffset-x-mm = 1.5\noffset-y-mm = -0.8\n";
  const SheetOffset offset =
      PrinterSettings::Read(file.string(), kCodes).OffsetFor("FormPrinter", "0");
  // The same values as in kForm, now read from a file: 1.5 mm gives 15 and -0.8 mm gives -8.
  EXPECT_EQ(offset, (SheetOffset{15, -8}));
}

}  // namespace
}  // namespace billprint
