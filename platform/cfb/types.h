// Results, modes, times and element statistics of the compound-file layer.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_time.h"

namespace platform::cfb {

// Every operation returns one of these; nothing throws.
enum class Status {
  kOk,
  kNotFound,         // no element, or no file, of that name
  kAlreadyExists,    // create without kCreate over an existing element or file
  kAccessDenied,     // writing through a read-only open; the element is open
  kShareViolation,   // the file is open elsewhere (this process or another)
  kInvalidName,      // empty, longer than 31 characters, or a character / \ : !
  kAmbiguousName,    // a name holding "?" that more than one element is listed as
  kInvalidMode,      // a mode combination the layer does not accept
  kInvalidArgument,  // a seek before the start, a copy into its own subtree
  kCorrupt,          // the file is damaged where this operation needed it
  kIoError,          // the operating system refused a read or write
  kTooLarge,         // a stream or file beyond what the format can hold
};

// Short English text for a status, for messages and test output.
const char* StatusText(Status status);

// Mode bits, combined with |. The layer accepts: access kRead or kReadWrite,
// always with kShareExclusive, plus kCreate when creating, plus
// kDeleteOnRelease for a temporary file. Anything else is kInvalidMode.
enum Mode : uint32_t {
  kRead = 0x0,
  kReadWrite = 0x2,
  kShareExclusive = 0x10,
  kCreate = 0x1000,
  kDeleteOnRelease = 0x4000000,
};

// Every time that enters or leaves this layer is universal time.
using platform::FileTime;

// The present universal time.
FileTime FileTimeNow();

enum class ElementType { kStorage = 1, kStream = 2, kRoot = 5 };

// Statistics of an element. The name is Windows-1252 text; a character the
// set cannot hold reads as "?" (see element_name.h for how such names are
// opened). Times are 0 where the file holds none (a
// stream has no times of its own); a stream's size is its length in bytes,
// a storage's is 0.
struct ElementInfo {
  ElementType type = ElementType::kStream;
  std::string name;
  uint64_t size = 0;
  FileTime created = 0;
  FileTime modified = 0;
  FileTime accessed = 0;
};

}  // namespace platform::cfb
