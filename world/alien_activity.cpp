/*
 * Defines the single shared respawn flag, clear at program start.
 */
#include "world/alien_activity.h"

constinit uint8_t gRespawnRequest = 0;
