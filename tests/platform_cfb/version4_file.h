// A small version 4 compound file (4096-byte sectors) built byte by byte,
// since the layer writes version 3 only: a 10-byte stream "small"
// ("0123456789") in the mini stream and a stream "big" of the given bytes
// (up to 8192) in sectors 4 and 5. The tests and the fuzz target's seeds
// start from it; the layer keeps a file's version when it changes it.
// Needs nothing but the layer's format header.
#pragma once

#include <string>

namespace cfbtest {

std::string Version4File(const std::string& big);

}  // namespace cfbtest
