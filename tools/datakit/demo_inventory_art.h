// The demo's pictures of the inventory and the battle menu's screens.
#pragma once

#include "tools/datakit/demo.h"

namespace datakit {

// "invv", the paperdolls, "twonone", "bigobs" and the buttons.
void AddDemoInventoryArt(DemoSet& set);

}  // namespace datakit
