// Reads an INI file with Python's configparser (Debian's /usr/bin/python3),
// the independent reader the INI tests compare with.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace initest {

// Every value configparser finds in the file at `path`, one
// "section|key|value\n" line each in file order, bytes as Latin-1. The helper
// script is written into `scratch`. Fails the current test when Python fails.
inline std::string ConfigparserDump(const qvtest::TempDir& scratch, const std::string& path) {
  const std::string script =
      "import configparser,sys\n"
      "p=configparser.ConfigParser(interpolation=None)\n"
      "p.optionxform=str\n"
      "p.read(sys.argv[1],encoding='latin-1')\n"
      "for s in p.sections():\n"
      "  for k,v in p.items(s):\n"
      "    sys.stdout.buffer.write((s+'|'+k+'|'+v+'\\n').encode('latin-1'))\n";
  qvtest::WriteFile(scratch.File("dump.py"), script);
  int code = -1;
  const std::string out = qvtest::RunCommand("/usr/bin/python3 " + scratch.File("dump.py") + " '" + path + "'", &code);
  EXPECT_EQ(code, 0) << out;
  return out;
}

}  // namespace initest
