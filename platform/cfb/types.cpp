/*
 * Stamps the present time from the system's real-time clock and turns result codes into fixed
 * English text.
 */
#include "platform/cfb/types.h"

#include <time.h>

namespace platform::cfb {

FileTime FileTimeNow() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return FileTimeFromTimespec(now);
}

const char* StatusText(Status status) {
  switch (status) {
    case Status::kOk: return "ok";
    case Status::kNotFound: return "not found";
    case Status::kAlreadyExists: return "already exists";
    case Status::kAccessDenied: return "access denied";
    case Status::kShareViolation: return "open elsewhere";
    case Status::kInvalidName: return "invalid name";
    case Status::kAmbiguousName: return "ambiguous name";
    case Status::kInvalidMode: return "invalid mode";
    case Status::kInvalidArgument: return "invalid argument";
    case Status::kCorrupt: return "damaged file";
    case Status::kIoError: return "input/output error";
    case Status::kTooLarge: return "too large";
  }
  // Reached only by a value outside the enumeration, such as one cast from an integer; without a
  // default label, compilers can still warn about an enumerator that has no case.
  return "unknown";
}

}  // namespace platform::cfb
