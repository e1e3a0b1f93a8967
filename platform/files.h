// The file layer: everything the engine needs of the file system.
//   file_handle.h      open a file with a disposition; read, write, seek, times
//   file_status.h      kind, size and the three times of a name
//   file_time.h        64-bit file times and their local form
//   file_attributes.h  the attribute word (archive, temporary, ...)
//   file_operations.h  delete, move, copy, create a folder, current folder
//   find_files.h       directory search with a name pattern
//   mapped_file.h      read-only view of a whole file
//   case_fallback.h    existing names found ignoring case
#pragma once

#include "platform/case_fallback.h"
#include "platform/file_attributes.h"
#include "platform/file_handle.h"
#include "platform/file_operations.h"
#include "platform/file_status.h"
#include "platform/file_time.h"
#include "platform/find_files.h"
#include "platform/mapped_file.h"
