/*
 * Compiles the generated file list into a constant array and hands it out as a span.
 */
#include "installer/distribution_manifest.h"

namespace {

constexpr DistributionFile kFiles[] = {
#include "installer/distribution_manifest.inc"
};

}  // namespace

std::span<const DistributionFile> DistributionFiles() { return kFiles; }
