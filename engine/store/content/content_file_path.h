// The path of a content file: data folder + object name + the kind's
// extension, joined with nothing between them.
//
// Object names reach these functions from outside the engine (the control
// center, mailed survey forms), so a name that could lead the path out of
// the folder is refused: an empty name, the names "." and "..", or one
// holding "/", "\", ":" or a control character (bytes 1 to 31 and 127).
// Without a separator no part of the path but the last can come from the
// name, so dots elsewhere ("Wait... what", "a..b") are ordinary characters.
// The folder is the caller's own (a setting) and is taken as it is.
#pragma once

#include <cstddef>

// Room for a content file's path with its terminator: at most 259 characters.
inline constexpr std::size_t kContentPathSize = 260;

// True when name (not null) may name a content file in a folder.
bool IsSafeContentName(const char* name);

// Writes folder + name + extension into path (kContentPathSize bytes).
// False, with path emptied, when the name is not safe or the whole path
// would be longer than 259 characters. A null folder counts as empty (the
// current folder).
bool MakeContentFilePath(char* path, const char* folder, const char* name, const char* extension);
