// Marks what the engine library exports. Everything else in libbrontel.so is
// hidden (the library is built with -fvisibility=hidden).
#pragma once

#define BRONTEL_API __attribute__((visibility("default")))
#define BRONTEL_C extern "C" BRONTEL_API
