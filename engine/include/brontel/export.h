// Marks what the engine library exports. Everything else in libbrontel.so is
// hidden (the library is built with -fvisibility=hidden).
//
// Integer sizes: the interface was laid out for a machine whose `long` is 32
// bits. Every such number of the interface (indexes, counts, link ids,
// results, the halves of a TTime) is declared here as int32_t or uint32_t,
// and none as `long`, which has 64 bits on a 64-bit Linux machine: a client
// that declares them as `long` reads the wrong halves of its registers and
// records. `int` is 32 bits and `double` 64 bits; the records returned by
// value have their sizes fixed by static_asserts next to them.
#pragma once

#include <cstdint>

static_assert(sizeof(int) == 4 && sizeof(int32_t) == 4, "the interface's integers are 32 bits");
static_assert(sizeof(double) == 8, "date-times are 64-bit floats");

#define BRONTEL_API __attribute__((visibility("default")))
#define BRONTEL_C extern "C" BRONTEL_API
