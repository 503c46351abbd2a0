// SPDX-License-Identifier: Apache-2.0
// The Debian package that CPack builds from this build tree's install rules
// (as scripts/package.sh does from a release build; the fixture billprint_deb
// of tests/package/CMakeLists.txt runs CPack once), checked the way an
// administrator meets it: its control fields, its file list, the programs
// and manual pages unpacked from it; and `cmake --install` into a prefix of
// one's own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "billprint_version.h"
#include "tests/support/command_output.h"

namespace billprint::testing {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The command's output ends in a newline. Trailing newlines and spaces are cut so that the value
// can stand inside a file name and compare equal to the Architecture control field.
std::string Architecture() {
  std::string arch = RunCommand("dpkg", {"--print-architecture"}).out;
  while (!arch.empty() && (arch.back() == '\n' || arch.back() == ' ')) arch.pop_back();
  return arch;
}

std::string PackageFileName() {
  return std::string("billprint_") + kVersion + "_" + Architecture() + ".deb";
}

// The control fields of `dpkg-deb --info`, continuation lines left out.
std::map<std::string, std::string> ControlFields(const std::string& info) {
  std::map<std::string, std::string> fields;
  // One space, a name of letters and hyphens, then a colon and a space. A continuation line has a
  // second space where the name would start, and dpkg-deb's own summary lines have spaces within
  // the words before any colon, so neither matches.
  static const std::regex field(R"(^ ([A-Za-z-]+): (.*)$)");
  std::istringstream lines(info);
  std::string line;
  std::smatch match;
  while (std::getline(lines, line)) {
    // regex_match must cover the whole line. " Version: 1.2.0" is stored as "Version" with the
    // value "1.2.0"; a name that came twice would keep its last value.
    if (std::regex_match(line, match, field)) fields[match[1]] = match[2];
  }
  return fields;
}

struct Entry {
  std::string mode;   // "-rwxr-xr-x"
  std::string owner;  // "root/root"
};

// The entries of `dpkg-deb --contents`, by path without the leading ".".
std::map<std::string, Entry> Contents(const std::string& listing) {
  // A line such as "-rwxr-xr-x root/root 1234 2026-12-15 10:00 ./usr/bin/billprint" becomes the
  // key "/usr/bin/billprint" with its mode and owner. Size, date and time are read only to reach
  // the path, which is the sixth word and so ends at the first space.
  std::map<std::string, Entry> entries;
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    Entry entry;
    std::string size, date, time, path;
    words >> entry.mode >> entry.owner >> size >> date >> time >> path;
    // Too short a line leaves the path empty, and it is dropped here along with any whose sixth
    // word does not begin with "./".
    if (path.rfind("./", 0) != 0) continue;
    path.erase(0, 1);
    // Folders are listed with a slash at the end. Without it they can be looked up like files, as
    // "/usr/bin". The size test keeps the root itself as "/" instead of an empty key.
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    entries[path] = entry;
  }
  return entries;
}

// The package that the fixture billprint_deb has built.
class DebianPackage : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test's body, so a package that was not
  // built gives this one message and not a row of dpkg-deb errors.
  void SetUp() override {
    ASSERT_TRUE(FileExists(deb_)) << "no " << PackageFileName() << " in " BILLPRINT_DEB_DIR;
  }

  // The package unpacked into a fresh folder.
  std::unique_ptr<TempFolder> Unpacked() const {
    // dpkg-deb -x only extracts the files: it installs nothing and runs no maintainer scripts. The
    // caller owns the folder and should hold the pointer for as long as it uses paths inside.
    auto root = std::make_unique<TempFolder>();
    const CommandResult extract = RunCommand("dpkg-deb", {"-x", deb_, root->Path()});
    // ASSERT_EQ cannot be used in a function that returns a value, so a failed extraction is
    // recorded here and the test goes on with whatever was unpacked.
    EXPECT_EQ(extract.status, 0) << extract.err;
    return root;
  }

  // Set anew for each test, since GoogleTest makes a fresh fixture object every time, and before
  // SetUp runs. The folder macro must be a string literal, as it is joined to "/" by the compiler.
  const std::string deb_ = BILLPRINT_DEB_DIR "/" + PackageFileName();
};

TEST_F(DebianPackage, ControlFieldsNameTheVersionAndTheRunTimeNeeds) {
  const CommandResult info = RunCommand("dpkg-deb", {"--info", deb_});
  ASSERT_EQ(info.status, 0) << info.err;
  // A field that is missing makes at() throw, which GoogleTest reports as a failure of this test.
  const auto fields = ControlFields(info.out);
  EXPECT_EQ(fields.at("Package"), "billprint");
  EXPECT_EQ(fields.at("Version"), kVersion);
  EXPECT_EQ(fields.at("Architecture"), Architecture());
  EXPECT_THAT(fields.at("Maintainer"), HasSubstr("@"));
  EXPECT_THAT(fields.at("Description"), HasSubstr("account statements"));
  // The font and Qt's translations that no library names, and the
  // libraries' own packages as dpkg-shlibdeps found them (jobs go to CUPS
  // through its client library).
  EXPECT_THAT(fields.at("Depends"),
              AllOf(HasSubstr("fonts-arphic-uming"), HasSubstr("qt6-translations-l10n"),
                    HasSubstr("libcups2"), HasSubstr("libqt6gui6"), HasSubstr("libqt6widgets6"),
                    HasSubstr("libc6")));
}

TEST_F(DebianPackage, HoldsTheProgramsTheirManualPagesAndTheDocumentation) {
  const CommandResult listing = RunCommand("dpkg-deb", {"--contents", deb_});
  ASSERT_EQ(listing.status, 0) << listing.err;
  const auto contents = Contents(listing.out);
  const std::string doc = "/usr/share/doc/billprint/";
  std::vector<std::string> expected = {"/usr/bin/billprint",
                                       "/usr/bin/billprint-render",
                                       "/usr/bin/billprint-batch",
                                       "/usr/bin/billprint-check",
                                       "/usr/share/man/man1/billprint.1.gz",
                                       "/usr/share/man/man1/billprint-render.1.gz",
                                       "/usr/share/man/man1/billprint-batch.1.gz",
                                       "/usr/share/man/man1/billprint-check.1.gz",
                                       "/usr/share/man/man5/billprint-printers.conf.5.gz",
                                       doc + "README.md",
                                       doc + "docs/operators-guide.md",
                                       doc + "copyright",
                                       doc + "changelog.gz"};
  // Every example job of the source tree.
  for (const auto& example :
       std::filesystem::directory_iterator(BILLPRINT_SOURCE_DIR "/examples")) {
    if (example.path().extension() == ".job") {
      expected.push_back(doc + "examples/" + example.path().filename().string());
    }
  }
  // This loop finds what is missing from the package; the loop over contents further down finds
  // what is there but should not be.
  for (const std::string& path : expected) {
    EXPECT_TRUE(contents.count(path)) << path << " missing from\n" << listing.out;
  }
  // Written without a slash at the end, as Contents stores them. A newly installed folder has to
  // be added here: otherwise it reaches the last branch below, where even one under the
  // documentation folder fails because its mode is not that of a plain file.
  static const std::set<std::string> kFolders = {"/usr",
                                                 "/usr/bin",
                                                 "/usr/share",
                                                 "/usr/share/man",
                                                 "/usr/share/man/man1",
                                                 "/usr/share/man/man5",
                                                 "/usr/share/doc",
                                                 "/usr/share/doc/billprint",
                                                 "/usr/share/doc/billprint/docs",
                                                 "/usr/share/doc/billprint/examples"};
  // billprint-render's PNG module, in a folder of its own under the
  // library folder.
  const auto isPngModule = [](const std::string& path) {
    // The middle of the path is left open because the library folder may have a level for the
    // architecture, as in /usr/lib/x86_64-linux-gnu/billprint.
    return path.rfind("/usr/lib/", 0) == 0 &&
           path.ends_with("/billprint/billprint-render-png.so");
  };
  // A folder counts only if the module lies beneath it. For a module in
  // /usr/lib/x86_64-linux-gnu/billprint these are /usr/lib and the two folders below it. The slash
  // added to the path keeps a mere beginning of a name, such as /usr/lib/x86, from matching.
  const auto isModuleFolder = [&](const std::string& path) {
    return path.rfind("/usr/lib", 0) == 0 && std::any_of(contents.begin(), contents.end(), [&](const auto& item) {
             return isPngModule(item.first) && item.first.rfind(path + "/", 0) == 0;
           });
  };
  EXPECT_TRUE(std::any_of(contents.begin(), contents.end(),
                          [&](const auto& item) { return isPngModule(item.first); }))
      << "no PNG module in\n" << listing.out;
  for (const auto& [path, entry] : contents) {
    EXPECT_EQ(entry.owner, "root/root") << path;
    if (isPngModule(path)) {
      EXPECT_EQ(entry.mode, "-rw-r--r--") << path;
    } else if (kFolders.count(path) || isModuleFolder(path)) {
      EXPECT_EQ(entry.mode, "drwxr-xr-x") << path;
    } else if (path.rfind("/usr/bin/", 0) == 0) {
      // "/usr/bin/" is 9 characters long, so substr(9) below leaves the program's name:
      // /usr/bin/billprint-check needs /usr/share/man/man1/billprint-check.1.gz.
      EXPECT_EQ(entry.mode, "-rwxr-xr-x") << path;
      // Every program has its manual page.
      EXPECT_TRUE(contents.count("/usr/share/man/man1/" + path.substr(9) + ".1.gz")) << path;
    } else {
      // Nothing else: no libraries, headers or test programs.
      EXPECT_TRUE(path.rfind("/usr/share/man/man1/", 0) == 0 ||
                  path.rfind("/usr/share/man/man5/", 0) == 0 || path.rfind(doc, 0) == 0)
          << path << " should not be in the package";
      EXPECT_EQ(entry.mode, "-rw-r--r--") << path;
    }
  }
}

TEST_F(DebianPackage, UnpackedRendererLaysTheExampleJobOutAsPdf) {
  const auto root = Unpacked();
  const std::string pdf = root->File("statement.pdf");
  // The job file comes from the unpacked package too, so this also shows that the installed
  // example can be used as it is.
  const std::string example = root->File("usr/share/doc/billprint/examples/fund-transaction.job");
  const CommandResult render = RunCommand(root->File("usr/bin/billprint-render"),
                                          {"--date", "20261215", "--pdf", pdf, example});
  ASSERT_EQ(render.status, 0) << render.err;
  const CommandResult info = RunCommand("pdfinfo", {pdf});
  ASSERT_EQ(info.status, 0) << info.err;
  // pdfinfo puts the name of a paper size it recognises in brackets after the measurements.
  EXPECT_THAT(info.out, HasSubstr("(A4)"));
  EXPECT_EQ(PdfPageCount(pdf), 2);
  // Finding these strings takes more than drawn shapes: the PDF must also let its glyphs be mapped
  // back to characters, the Chinese ones included.
  const std::string text = PdfText(pdf);
  for (const char* shown : {"824628194821", "余额表", "交易清单"}) {
    EXPECT_NE(text.find(shown), std::string::npos) << shown << " not in the PDF's text";
  }
  EXPECT_TRUE(FileExists(example)) << "the renderer never deletes its job file";
}

// Every program in /usr/bin, run from the unpacked package, names itself and
// the package's version.
TEST_F(DebianPackage, EveryProgramAnswersVersionWithThePackageVersion) {
  const CommandResult field = RunCommand("dpkg-deb", {"--field", deb_, "Version"});
  ASSERT_EQ(field.status, 0) << field.err;
  // Asked for a single field, dpkg-deb prints the value alone and a newline, which is cut off
  // here.
  const std::string version = field.out.substr(0, field.out.find('\n'));
  ASSERT_FALSE(version.empty());
  const auto root = Unpacked();
  int programs = 0;
  for (const auto& program : std::filesystem::directory_iterator(root->File("usr/bin"))) {
    ++programs;
    const std::string name = program.path().filename().string();
    const CommandResult shown = RunCommand(program.path().string(), {"--version"});
    // The + 1 keeps the newline in the comparison. Output with no newline at all also fails: npos
    // + 1 wraps round to 0, and the empty string left does not equal the expected line.
    EXPECT_EQ(shown.status, 0) << name << ": " << shown.err;
    // The first line names the program and its version; the licence follows.
    EXPECT_EQ(shown.out.substr(0, shown.out.find('\n') + 1), name + " " + version + "\n");
    EXPECT_NE(shown.out.find("Apache License, Version 2.0"), std::string::npos) << name;
  }
  // Without a lower bound, an empty folder would pass, as the loop would check nothing.
  EXPECT_GE(programs, 4);
}

// Each page as man-db shows it: no groff warning (-ww) on a Unicode terminal
// or a plain ASCII one, every section an administrator looks for, and the
// package's version in the footer.
TEST_F(DebianPackage, ManualPagesRenderWithoutWarnings) {
  const auto root = Unpacked();
  const std::filesystem::path man1 = root->File("usr/share/man/man1");
  int pages = 0;
  for (const auto& page : std::filesystem::directory_iterator(man1)) {
    ++pages;
    const std::string name = page.path().filename().string();
    for (const char* locale : {"C.UTF-8", "C"}) {
      // -l takes the page from the given file instead of searching the manual path. The fixed
      // width and cat as pager make the output the same on any terminal and let it be captured.
      const CommandResult shown =
          RunCommand("man", {"--warnings=w", "-l", page.path().string()},
                     {std::string("LC_ALL=") + locale, "MANWIDTH=80", "MANPAGER=cat", "PAGER=cat"});
      EXPECT_EQ(shown.status, 0) << name << " " << locale << ": " << shown.err;
      // Warnings go to the error stream and need not change the exit status, so both are checked.
      EXPECT_THAT(shown.err, IsEmpty()) << name << " " << locale;
      for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "JOB FILE FORMAT",
                                  "EXIT STATUS", "ENVIRONMENT", "FILES", "EXAMPLES"}) {
        // The newlines on both sides demand a heading alone on its line and flush left; the same
        // word within a sentence does not count.
        EXPECT_TRUE(std::regex_search(shown.out, std::regex(std::string("\n") + section + "\n")))
            << name << " has no section " << section;
      }
      for (const char* variable : {"CUPS_SERVER", "LPDEST", "PRINTER", "DISPLAY"}) {
        EXPECT_THAT(shown.out, HasSubstr(variable)) << name;
      }
      EXPECT_THAT(shown.out, HasSubstr(std::string("billprint ") + kVersion)) << name;
    }
  }
  EXPECT_GE(pages, 4);
}

// The settings file's page: no groff warning either, the sections of a file
// format's page, and the version.
TEST_F(DebianPackage, PrinterSettingsPageRendersWithoutWarnings) {
  const auto root = Unpacked();
  const std::string page = root->File("usr/share/man/man5/billprint-printers.conf.5.gz");
  for (const char* locale : {"C.UTF-8", "C"}) {
    const CommandResult shown =
        RunCommand("man", {"--warnings=w", "-l", page},
                   {std::string("LC_ALL=") + locale, "MANWIDTH=80", "MANPAGER=cat", "PAGER=cat"});
    EXPECT_EQ(shown.status, 0) << locale << ": " << shown.err;
    EXPECT_THAT(shown.err, IsEmpty()) << locale;
    for (const char* section :
         {"NAME", "SYNOPSIS", "DESCRIPTION", "ENVIRONMENT", "FILES", "EXAMPLES", "SEE ALSO"}) {
      EXPECT_TRUE(std::regex_search(shown.out, std::regex(std::string("\n") + section + "\n")))
          << "no section " << section;
    }
    for (const char* word : {"offset-x-mm", "offset-y-mm", "layouts", "BILLPRINT_PRINTERS",
                             "XDG_CONFIG_HOME", "--alignment-page"}) {
      // The words are sought with plain ASCII hyphens and in one piece, so the page must give them
      // that way in both locales, not broken across two lines.
      EXPECT_THAT(shown.out, HasSubstr(word)) << locale;
    }
    EXPECT_THAT(shown.out, HasSubstr(std::string("billprint ") + kVersion)) << locale;
  }
}

TEST(CmakeInstall, PutsEverythingUnderThePrefixGiven) {
  TempFolder folder;
  const std::string prefix = folder.File("opt/billprint");
  // Runs the install rules of the build tree as it stands, with the prefix replaced for this run
  // only.
  const CommandResult install =
      RunCommand(BILLPRINT_CMAKE, {"--install", BILLPRINT_BUILD_DIR, "--prefix", prefix});
  ASSERT_EQ(install.status, 0) << install.out << install.err;
  for (const char* path :
       {"bin/billprint", "bin/billprint-render", "bin/billprint-batch", "bin/billprint-check",
        "share/man/man1/billprint.1.gz", "share/man/man1/billprint-render.1.gz",
        "share/man/man1/billprint-batch.1.gz", "share/man/man1/billprint-check.1.gz",
        "share/man/man5/billprint-printers.conf.5.gz", "share/doc/billprint/README.md",
        "share/doc/billprint/docs/operators-guide.md",
        "share/doc/billprint/copyright", "share/doc/billprint/changelog.gz",
        "share/doc/billprint/examples/fund-transaction.job"}) {
    EXPECT_TRUE(FileExists(prefix + "/" + path)) << path;
  }
  // Nothing lands outside the prefix's own folders.
  std::vector<std::string> top;
  // Looks at the prefix's direct children only. The matcher below ignores their order, which the
  // iterator does not fix, but fails on a folder too many or too few.
  for (const auto& entry : std::filesystem::directory_iterator(prefix)) {
    top.push_back(entry.path().filename().string());
  }
  EXPECT_THAT(top, ::testing::UnorderedElementsAre("bin", "lib", "share"));
  // billprint-render's PNG module, where it looks for it.
  std::size_t modules = 0;
  // Searched at any depth, since the level between lib and the module's folder can vary. A missing
  // lib folder makes the iterator throw, which fails the test.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(prefix + "/lib")) {
    if (entry.path().filename() == "billprint-render-png.so") ++modules;
  }
  EXPECT_EQ(modules, 1u);
  // A stem, not a file name: the renderer adds the page number and the extension, so the second
  // page is page-2.png.
  const std::string png = folder.File("page");
  // The program is started from the prefix, so it has to find its PNG module there and not in
  // /usr.
  const CommandResult render = RunCommand(prefix + "/bin/billprint-render",
                                          {"--png", png, BILLPRINT_SOURCE_DIR "/examples/fund-transaction.job"});
  EXPECT_EQ(render.status, 0) << render.err;
  EXPECT_TRUE(FileExists(png + "-2.png"));
}

}  // namespace
}  // namespace billprint::testing
