#include "world/strategy_layer.h"

constinit int32_t gMessageCraft = 0;

// The world map and its screens come with the strategic mode; until then a
// strategic frame presents the back buffer as it stands.
void StrategyLayer::Draw() {}
