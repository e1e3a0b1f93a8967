/*
 * Turns the text file named by an environment variable into a Script. Each call starts from the
 * struct's defaults and applies the lines in order, so entries and connections add up while a
 * repeated single setting takes its last value. Nothing is kept between calls.
 */
#include "tests/net_dialup/fake_provider/fake_script.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

namespace fake_dialup {
namespace {

// Base 0 takes decimal, 0x hex and octal with a leading zero, so "010" is 8. Text that is no
// number gives 0, and "-1" wraps to 0xFFFFFFFF, which the int settings turn back into -1.
uint32_t Number(const std::string& text) { return static_cast<uint32_t>(strtoul(text.c_str(), nullptr, 0)); }

// The rest of the line after the keyword, without the blank between them.
std::string Rest(std::istringstream& words) {
  std::string rest;
  std::getline(words >> std::ws, rest);
  return rest;
}

void ReadLine(const std::string& line, Script* script) {
  std::istringstream words(line);
  std::string keyword;
  // Only a # at the start of the first word makes a comment: "entry A #1" names the entry "A #1".
  if (!(words >> keyword) || keyword[0] == '#') return;
  if (keyword == "entry") {
    script->entries.push_back(Rest(words));
  } else if (keyword == "entries-error") {
    script->entries_error = Number(Rest(words));
  } else if (keyword == "connection") {
    ScriptConnection connection;
    words >> connection.name;
    std::string flag;
    connection.ip_projection = (words >> flag) && flag == "ip";
    script->connections.push_back(connection);
  } else if (keyword == "dial-error") {
    script->dial_error = Number(Rest(words));
  } else if (keyword == "states") {
    // The listed states replace the default walk instead of extending it.
    script->states.clear();
    for (std::string state; words >> state;) script->states.push_back(Number(state));
  } else if (keyword == "step-ms") {
    script->step_ms = static_cast<int>(Number(Rest(words)));
  } else if (keyword == "fail-with") {
    script->fail_with = Number(Rest(words));
  } else if (keyword == "drop-after-ms") {
    script->drop_after_ms = static_cast<int>(Number(Rest(words)));
  } else if (keyword == "account") {
    script->account = Rest(words);
  } else if (keyword == "password") {
    script->password = Rest(words);
  } else if (keyword == "hang-up") {
    script->hang_up_never = Rest(words) == "never";
  } else if (keyword == "hang-up-ms") {
    script->hang_up_ms = static_cast<int>(Number(Rest(words)));
  } else if (keyword == "asks-for") {
    script->asks_for = Number(Rest(words));
  }
}

}  // namespace

Script ReadScript() {
  Script script;
  const char* path = getenv("FAKE_DIALUP_SCRIPT");
  if (path == nullptr) return script;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) ReadLine(line, &script);
  return script;
}

}  // namespace fake_dialup
