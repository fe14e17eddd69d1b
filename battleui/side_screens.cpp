#include "battleui/side_screens.h"

#include "battle/game_object.h"
#include "battleui/screen_state.h"
#include "platform/call_log.h"

Unit* gStatsUnit = nullptr;

// The screens come with their own drawers; until then their buttons only
// note that they fired.
void OnPenMenuB() { gCallLog.Add("OnPenMenuB"); }
void OnPenMenuA() { gCallLog.Add("OnPenMenuA"); }
void OnPenMenuBDownUp() { gCallLog.Add("OnPenMenuBDownUp"); }
void OnPenMenuC() { gCallLog.Add("OnPenMenuC"); }
void OnPenMenuADownUp() { gCallLog.Add("OnPenMenuADownUp"); }
void OnPenMenuMinimise() { gCallLog.Add("OnPenMenuMinimise"); }
void OnPenMenuRestore() { gCallLog.Add("OnPenMenuRestore"); }
void OnPenMenuBattleMenu() { gCallLog.Add("OnPenMenuBattleMenu"); }
void OnPenMenuClose() { gCallLog.Add("OnPenMenuClose"); }

void OnMinimapClose() { gCallLog.Add("OnMinimapClose"); }
void OnMinimapLevelUp() { gCallLog.Add("OnMinimapLevelUp"); }
void OnMinimapLevelDown() { gCallLog.Add("OnMinimapLevelDown"); }

void OnStatsClose() { gCallLog.Add("OnStatsClose"); }
void OnStatsPrevious() { gCallLog.Add("OnStatsPrevious"); }
void OnStatsNext() { gCallLog.Add("OnStatsNext"); }

void LeaveUnitStats() {
    gCallLog.Add("LeaveUnitStats");
    gScreenState = gGame.statsFromInventory ? kInventory : kMapView;
}

void OnScannerClose() { gCallLog.Add("OnScannerClose"); }
