// What the player's units see and how the battlefield is lit: the sight-ray
// tables, the night lighting and the units' vision.
#pragma once

struct GameObject;
struct Unit;

// Fills the view-ray and ray-cell tables; every battle start runs it.
void BuildRayTables();
// Recomputes every tile's light (night battles).
void ComputeLighting(GameObject& game);
// Every player unit looks around, in list order.
void UpdatePlayerVision(GameObject& game);
// One unit looks around: its seen list and the tiles it shows the player.
void UpdateVision(Unit& unit);
// Fills the turn controller's reactor list for a move of `mover`; true
// when at least one unit of the other side reacts.
bool CollectReactors(Unit& mover);
