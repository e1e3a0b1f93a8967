// The compound-file (structured storage) layer: files of storages and
// streams in the compound file binary format, version 3 written, versions 3
// and 4 read. Include this header for the whole interface.
#pragma once

#include "platform/cfb/storage.h"  // IWYU pragma: export
#include "platform/cfb/stream.h"   // IWYU pragma: export
#include "platform/cfb/types.h"    // IWYU pragma: export
