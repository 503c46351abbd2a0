// SPDX-License-Identifier: Apache-2.0
// Messages by id: the English text formatted from the id's wording and its
// parts (each part whole, whatever it holds), the system's reasons by id
// where the table has them, and the table's keys, one per message.
#include "common/message.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <stdexcept>
#include <string>

#include "common/billprint_error.h"

namespace billprint {
namespace {

TEST(MessageTest, EnglishIsTheWordingWithItsPartsInOnePass) {
  EXPECT_EQ(Message(MessageId::PrintServerSilent, {"/run/cups.sock", 30}).English(),
            "Cannot reach the print server /run/cups.sock: it sent nothing for 30 s");
  // A part holding "%2" stays as it is, a reason by id reads as its English.
  EXPECT_EQ(
      Message(MessageId::PdfFileNotWritten, {"/tmp/a%2.pdf", MessageId::IsASymbolicLink}).English(),
      "Cannot write PDF file /tmp/a%2.pdf: it is a symbolic link (an output is never "
      "written through a link)");
  EXPECT_EQ(FillWording("%1 and %3", {"one", "two"}), "one and %3");
}

TEST(MessageTest, AnErrorByIdSaysItsEnglishAndKeepsItsId) {
  const BillprintError error(MessageId::PrinterNotFound, {"lp2", "LPDEST"});
  EXPECT_STREQ(error.what(), "The printer lp2 named by LPDEST does not exist");
  EXPECT_EQ(error.Wording().Id(), MessageId::PrinterNotFound);
  ASSERT_EQ(error.Wording().Parts().size(), 2u);
  EXPECT_EQ(error.Wording().Parts()[1].English(), "LPDEST");

  const BillprintError text("mdtTemp2: Field index out of range");
  EXPECT_EQ(text.Wording().Id(), std::nullopt);
  EXPECT_EQ(text.Wording().English(), text.what());
  EXPECT_EQ(ErrorMessage(std::logic_error("broken")).English(), "broken");
  EXPECT_EQ(ErrorMessage(error).Id(), MessageId::PrinterNotFound);
}

TEST(MessageTest, TheSystemsReasonHasItsIdWhereTheTableNamesIt) {
  EXPECT_EQ(SystemReason(ENOENT).Id(), MessageId::NoSuchFile);
  EXPECT_EQ(SystemReason(ENOENT).English(), "No such file or directory");
  EXPECT_EQ(SystemReason(EISDIR).Id(), MessageId::IsADirectory);
  EXPECT_EQ(SystemReason(EPIPE).Id(), std::nullopt);
  EXPECT_EQ(SystemReason(EPIPE).English(), "Broken pipe");
}

TEST(MessageTest, EachMessageHasAKeyOfItsOwnAndItsRowAtItsId) {
  std::set<std::string_view> keys;
  for (const MessageWording& wording : MessageWordings()) {
    EXPECT_TRUE(keys.insert(wording.key).second) << wording.key << " twice";
    EXPECT_EQ(WordingOf(wording.id).key, wording.key);
    EXPECT_FALSE(wording.english.empty()) << wording.key;
  }
}

}  // namespace
}  // namespace billprint
