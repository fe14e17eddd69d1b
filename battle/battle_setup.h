// Setting a battle up from the mission parameters, and closing it again.
#pragma once

#include <cstdint>

// Mode 0 builds a new battle from the mission block of the game object;
// mode 1 rebuilds a battle from a saved game.
void StartBattle(int32_t mode);
// Mode 0 goes back to the world map, applying the battle's losses to the
// roster, the craft, the sites and the bases; mode 1 leaves the campaign
// for good and frees all of it.
void CloseBattle(int32_t mode);

// The steps of a new battle, in the order StartBattle runs them.
// The squad: the soldiers the mission takes, on the equipment tile.
void SelectMissionTeam();
// The aliens and civilians, with their ranks, statistics and weapons.
void CreateMissionAliens();
// The items the squad takes along, laid on the equipment tile.
void LoadMissionEquipment();
// Every soldier arms itself from the equipment tile.
void EquipSoldiers();
// The end of the equipment phase: the tanks, and every unit of the squad on
// its seat or node.
void DeployMissionUnits();

// Which row of the alien set-up tables the mission uses.
int32_t MissionIndex();
