#include "world/strategy_layer.h"

constinit int32_t gMessageCraft = 0;
