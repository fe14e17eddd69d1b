// The aliens' craft on the world map and what brings new ones.
#pragma once

#include <cstdint>

// Set when the aliens should top their craft on the map up again.
extern uint8_t gRespawnRequest;
