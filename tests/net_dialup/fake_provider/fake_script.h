// The behaviour of the fake dial-up provider, read from a small text file
// whose path is in the environment variable FAKE_DIALUP_SCRIPT. The file is
// read afresh by every provider call that needs it, so a test may rewrite it
// between calls. A missing file is an empty script.
//
// One setting per line, "#" starts a comment:
//   entry NAME            a phone-book entry (in order; only these can be dialled,
//                         any other dials fail with 623)
//   entries-error CODE    listing the phone book answers CODE
//   connection WORD [ip]  a connection already active (its entry name one word),
//                         not dialled through the provider; "ip": its IP
//                         projection can be read
//   dial-error CODE       dialling fails at once with CODE
//   states S...           the states a dial walks through, each reported to the
//                         notifier and then shown by the status (default:
//                         0 2 3 5 0x2000)
//   step-ms N             pause before each state after the first (default 1)
//   fail-with CODE        once the last state is reached, the status and the
//                         notifier report error CODE
//   drop-after-ms N       a late disconnect: N ms after the last state the
//                         connection drops (state disconnected, not listed)
//   account NAME          a dial whose user name differs fails with 691 when
//   password TEXT         it reaches state 5 (or its last state); the same for
//                         the password
//   hang-up never         a hang-up leaves the connection up
//   hang-up-ms N          a connection is gone N ms after its hang-up (default 0)
//   asks-for N            listing the phone book or the connections claims N
//                         bytes are needed while the room given is smaller
//                         (a provider asking for more than it will use)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fake_dialup {

struct ScriptConnection {
  std::string name;
  bool ip_projection = false;
};

struct Script {
  std::vector<std::string> entries;
  uint32_t entries_error = 0;
  std::vector<ScriptConnection> connections;
  uint32_t dial_error = 0;
  std::vector<uint32_t> states = {0, 2, 3, 5, 0x2000};
  int step_ms = 1;
  uint32_t fail_with = 0;
  int drop_after_ms = -1;
  std::optional<std::string> account;
  std::optional<std::string> password;
  bool hang_up_never = false;
  int hang_up_ms = 0;
  uint32_t asks_for = 0;
};

// The script named by FAKE_DIALUP_SCRIPT; unknown lines are ignored.
Script ReadScript();

}  // namespace fake_dialup
