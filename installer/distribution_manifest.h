// The fixed list of files the installer copies from its own folder. The build
// writes it from installer/distribution.txt and lays out the distribution
// folder from the same list, so the two always agree.
#pragma once

#include <span>

enum class DistributionKind {
  kProgram,  // the executable and its libraries
  kData,     // first-run files, templates, fragments, pictures, documents
};

struct DistributionFile {
  DistributionKind kind;
  // A file name, or one folder level, "/" and a file name; never absolute,
  // never "." or "..", never a double quote or a backslash.
  const char* name;
};

// Every file of the distribution but the installer, in the list's order.
std::span<const DistributionFile> DistributionFiles();
