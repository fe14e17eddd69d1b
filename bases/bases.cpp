#include "bases/bases.h"

constinit Bases gBases;

// Losing a base (its map object, soldiers, craft, shipments and slot) comes
// with the base rules; until then the battle close calls it and the base
// stays.
void Bases::DestroyBase(int32_t) {}
