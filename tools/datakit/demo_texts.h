// The demo set's text table and item types, for the demo set and for tests
// that check them.
#pragma once

#include <string>
#include <vector>

#include "tools/datakit/item_type_writer.h"

namespace datakit {

// Every text id 0..1499, index = id.
std::vector<std::string> DemoTexts();
// A few item types with plausible values; the full table grows with the
// item rules.
std::vector<ItemTypeRecord> DemoItemTypes();

}  // namespace datakit
