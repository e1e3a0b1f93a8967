/*
 * Builds the whole line first and hands it to _LogError in one call; adding 999 before dividing
 * turns 1500 ms into 2 seconds.
 */
#include "engine/net/dialup_log.h"

#include <brontel/reporting.h>

#include <charconv>
#include <string>

void LogDialUpTimeout(const char* what, std::chrono::milliseconds waited) {
  const long long seconds = (waited.count() + 999) / 1000;
  char number[24];
  const std::to_chars_result end = std::to_chars(number, number + sizeof(number), seconds);
  _LogError(("Cannot " + std::string(what) + ": no answer within " + std::string(number, end.ptr) + " seconds").c_str());
}
