// The starting inputs of the fuzz targets: the demo set's own entries, and
// the damaged forms the readers' tests build, one folder per target.
#pragma once

#include <string>
#include <vector>

#include "tools/datakit/archive_writer.h"

namespace datakit {

// Several files in one input, as a fuzz target cuts them apart: each but the
// last is a u32 length and its bytes, the last is the rest.
Bytes JoinPieces(const std::vector<Bytes>& pieces);

// Writes DIR/TARGET/NAME for every target. False when a file cannot be
// written.
bool WriteFuzzSeeds(const std::string& dir);

}  // namespace datakit
