/*
 * Checks how the packer's arguments and the text of an INI script become records, without building
 * an archive. Both parsers fill an output object, return whether they succeeded and put what they
 * object to in a string. A table covers which command lines are accepted, and the two tests after
 * it look into the parsed entries and script records themselves.
 */
#include "launcher/Archive.h"
#include "launcher/QzpackOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct OptionsCase {
  const char* what;
  std::vector<std::string> arguments;
  bool accepted;
  std::size_t entries;
};

TEST(QzpackOptionsTest, RefusesWhatWouldBeWrittenOtherwiseThanAsked)
{
  // A stage has to fit in a byte: 255 is the largest that does, while 258 cut down to a byte would
  // turn into 2, a different stage from the one asked for. The count in the last column is
  // compared for accepted lines alone.
  const OptionsCase cases[] = {
      {"archive and entries", {"-o", "new.qzp", "extract:bin\\a.exe=a.exe", "delete:old.txt"}, true, 2},
      {"sign only", {"--sign", "new.qzp", "-k", "p.pem"}, true, 0},
      {"stage 255", {"-o", "n.qzp", "--stage", "255", "run:a.exe=/x"}, true, 1},
      {"stage beyond a byte", {"-o", "n.qzp", "--stage", "258", "run:a.exe=/x"}, false, 0},
      {"stage not a number", {"-o", "n.qzp", "--stage", "two", "run:a.exe=/x"}, false, 0},
      {"negative flags", {"-o", "n.qzp", "--flags", "-1", "run:a.exe=/x"}, false, 0},
      {"flags with a tail", {"-o", "n.qzp", "--flags", "4x", "run:a.exe=/x"}, false, 0},
      {"option without its value", {"-o"}, false, 0},
      {"no archive", {"delete:a"}, false, 0},
      {"sign without a key", {"--sign", "n.qzp"}, false, 0},
      {"unknown action", {"-o", "n.qzp", "copy:a=b"}, false, 0},
      {"neither option nor entry", {"-o", "n.qzp", "stray"}, false, 0},
  };
  for (const OptionsCase& c : cases) {
    QzpackOptions options;
    std::string error;
    EXPECT_EQ(ParseQzpackOptions(c.arguments, options, error), c.accepted) << c.what;
    // Result and message must agree: a refusal explains itself, and an accepted line leaves the
    // string empty.
    EXPECT_EQ(error.empty(), c.accepted) << c.what << ": " << error;
    if (c.accepted) {
      EXPECT_EQ(options.entries.size(), c.entries) << c.what;
    }
  }
}

TEST(QzpackOptionsTest, StageAndFlagsApplyToTheEntriesAfterThem)
{
  QzpackOptions options;
  std::string error;
  ASSERT_TRUE(ParseQzpackOptions({"-o", "n.qzp", "delete:a", "--stage", "3", "--flags", "4", "ini:b.ini=s.txt",
                                  "registry:c=r.bin=x"},
                                 options, error))
      << error;
  ASSERT_EQ(options.entries.size(), 3u);
  // delete:a stands before both options and keeps the default stage and flags 0, as options do not
  // reach back.
  EXPECT_EQ(options.entries[0].stage, kUpdateStage);
  EXPECT_EQ(options.entries[0].flags, 0);
  EXPECT_EQ(options.entries[1].action, kActionIniScript);
  EXPECT_EQ(options.entries[1].stage, 3);
  EXPECT_EQ(options.entries[1].flags, 4);
  EXPECT_EQ(options.entries[1].source, "s.txt");
  EXPECT_EQ(options.entries[2].name, "c");
  // Name and source part at the first '=', so a later one belongs to the source.
  EXPECT_EQ(options.entries[2].source, "r.bin=x");
}

TEST(QzpackOptionsTest, ReadsAnIniScriptLineByLine)
{
  std::vector<IniScriptRecord> records;
  std::string bad;
  ASSERT_TRUE(ParseIniScriptText("# comment\r\nset|Main|Key|a|b\nset|Main|Empty|\r\n\ndelkey|Main|Old\ndelsection|Gone",
                                 records, bad) == false);
  EXPECT_EQ(bad, "set|Main|Key|a|b") << "a value holding '|' is one field too many";
  // Carriage returns, blank lines and # lines yield no record, and the last line needs no line
  // end.
  ASSERT_TRUE(ParseIniScriptText("# comment\r\nset|Main|Empty|\r\n\ndelkey|Main|Old\ndelsection|Gone", records, bad));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].op, 0x81);
  EXPECT_EQ(records[0].value, "") << "an empty value is set as empty";
  EXPECT_EQ(records[1].op, 0x82);
  EXPECT_EQ(records[2].op, 0x83);
  EXPECT_EQ(records[2].section, "Gone");
  EXPECT_FALSE(ParseIniScriptText("delkey|Main|Old|", records, bad));
  EXPECT_FALSE(ParseIniScriptText("|", records, bad));
}

}  // namespace
