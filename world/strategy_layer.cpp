#include "world/strategy_layer.h"

#include "battle/game_object.h"
#include "platform/call_log.h"
#include "platform/surface.h"
#include "platform/text.h"

constinit int32_t gMessageCraft = 0;
StrategyLayer gStrategyLayer;

// The world map and its screens come with the strategic mode; until then a
// strategic frame is black.
void StrategyLayer::Draw() { FillRect(0, 0, kBackBufferWidth, kBackBufferHeight, 0, 0, 0); }

// The strategic screens come with the world map; until then their handlers
// only note what reached them.
void StrategyLayer::OnPenDown(int16_t x, int16_t y, uint8_t down) {
    gCallLog.Add("StrategyLayer::OnPenDown", {x, y, down});
}
void StrategyLayer::OnPenUp() { gCallLog.Add("StrategyLayer::OnPenUp"); }
void StrategyLayer::OnUpKey() { gCallLog.Add("StrategyLayer::OnUpKey"); }
void StrategyLayer::OnDownKey() { gCallLog.Add("StrategyLayer::OnDownKey"); }
void StrategyLayer::OnLeftKey() { gCallLog.Add("StrategyLayer::OnLeftKey"); }
void StrategyLayer::OnRightKey() { gCallLog.Add("StrategyLayer::OnRightKey"); }
void StrategyLayer::OnActionKey() { gCallLog.Add("StrategyLayer::OnActionKey"); }
void StrategyLayer::OnBKey() { gCallLog.Add("StrategyLayer::OnBKey"); }
void StrategyLayer::Back() { gCallLog.Add("StrategyLayer::Back"); }
void StrategyLayer::Tick() { gCallLog.Add("StrategyLayer::Tick"); }

// The build comes with the strategic mode; until then it raises the flag
// that the mode is up and shows its (black) frame once.
void OpenStrategyMode(uint8_t resume) {
    gCallLog.Add("OpenStrategyMode", {resume});
    gStrategyMode = 1;
    StrategyLayer::Draw();
    PresentFrame();
}
