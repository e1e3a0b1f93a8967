// The settings store (over setup.ini) and the state store (over state.ini),
// and the two shared functions behind their rules.
#pragma once

#include <brontel/export.h>

#include <cstdint>

// Writes the program folder, ending in "/", into `directory` (room for 260
// bytes): the folder of the running executable, or the folder named by the
// environment variable QUORVANE_PROGRAM_DIR when that is set. When the folder
// does not fit in 260 bytes, or cannot be found, `directory` gets the empty
// text. Any thread may call it.
BRONTEL_C void GetProgramDirectory(char* directory);

// Nonzero when `text` begins with `word`, or when any part of `text` that
// directly follows a blank (the character 32) does, comparing over the word's
// length without regard to case. "POP3 Password" has a word beginning
// "password"; "MyPassword" and "Data-Directory" have none beginning
// "password" or "directory". A null text or word gives 0.
BRONTEL_C int32_t HasWordPrefix(const char* text, const char* word);
