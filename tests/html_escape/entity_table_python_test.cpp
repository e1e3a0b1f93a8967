// The entity table checked entry by entry against Python's html.entities.
#include <gtest/gtest.h>

#include <string>

#include "engine/html/entity_table.h"
#include "tests/support/temp_dir.h"

namespace {

// Writes the table as one "name code" line per entry and lets a Python script look each name up in
// both of Python's tables, the second with a ";" added to the name. The script exits with 1 on a
// mismatch and prints the details, which the test shows.
TEST(EntityTable, EveryEntryMatchesPythonsHtmlEntities) {
  qvtest::TempDir folder;
  std::string table;
  for (const THTMLEntity& entity : kEntities) table += std::string(entity.name) + " " + std::to_string(entity.code) + "\n";
  qvtest::WriteFile(folder.File("table.txt"), table);
  const std::string script =
      "import html.entities, sys\n"
      "bad = 0\n"
      "lines = open(sys.argv[1]).read().split('\\n')[:-1]\n"
      "for line in lines:\n"
      "    name, code = line.split(' ')\n"
      "    if html.entities.name2codepoint.get(name) != int(code) or html.entities.html5.get(name + ';') != chr(int(code)):\n"
      "        print('mismatch', name, code, html.entities.name2codepoint.get(name)); bad += 1\n"
      "print('entries', len(lines))\n"
      "sys.exit(1 if bad else 0)\n";
  qvtest::WriteFile(folder.File("check.py"), script);
  int exit_code = -1;
  const std::string output =
      qvtest::RunCommand("/usr/bin/python3 " + folder.File("check.py") + " " + folder.File("table.txt") + " 2>&1", &exit_code);
  EXPECT_EQ(exit_code, 0) << output;
  // The exact count matters: with an empty table the script would find no mismatch and still exit
  // with 0.
  EXPECT_EQ(output, "entries 100\n");
}

}  // namespace
