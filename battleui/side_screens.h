// The pen menu, the minimap, the unit statistics and the scanner.
#pragma once

struct Unit;

// The unit the statistics show; null shows the selected one.
extern Unit* gStatsUnit;

// Pen-menu rows.
void OnPenMenuB();
void OnPenMenuA();
void OnPenMenuBDownUp();
void OnPenMenuC();
void OnPenMenuADownUp();
void OnPenMenuMinimise();
void OnPenMenuRestore();
void OnPenMenuBattleMenu();
void OnPenMenuClose();

void OnMinimapClose();
void OnMinimapLevelUp();
void OnMinimapLevelDown();

void OnStatsClose();
void OnStatsPrevious();
void OnStatsNext();
// Back to the screen the statistics were opened from.
void LeaveUnitStats();

void OnScannerClose();
