// The demo set's text table, for the demo set and for the tests that check
// it.
#pragma once

#include <string>
#include <vector>


namespace datakit {

// Every text id 0..1499, index = id.
std::vector<std::string> DemoTexts();

}  // namespace datakit
