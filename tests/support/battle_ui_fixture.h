// A demo battle on the headless host, deployed and on the map view, for the
// tests of the battle screens: taps on tiles, the sounds played since a
// mark, and the calls that reached orders still waiting for their code.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "battle/action_queue.h"
#include "battle/battle_setup.h"
#include "battle/game_object.h"
#include "battle/tile.h"
#include "battle/turn_controller.h"
#include "battle/unit.h"
#include "battleui/battle_controls.h"
#include "battleui/battle_view.h"
#include "battleui/hud.h"
#include "battleui/inventory.h"
#include "battleui/screen_state.h"
#include "host/device.h"
#include "platform/call_log.h"
#include "platform/sound.h"
#include "tests/support/battle_fixture.h"
#include "tests/support/tap_point.h"

namespace battleuitest {

using testsupport::Point;

class BattleUiFixture : public battletest::BattleFixture {
protected:
    static constexpr int kCarbine = 4;
    static constexpr int kCarbineClip = 38;

    // The squad on its seats with carbines (item 4) and their clips, the
    // view centred on the first soldier.
    void StartDemoBattle(int soldiers = 4) {
        battletest::RecruitSquad(soldiers, 0);
        battletest::SetCraftStock(kCarbine, 0, soldiers);
        battletest::SetCraftStock(kCarbineClip, 0, soldiers);
        battletest::ZavSiteMission(1, 0, 0, battletest::kPlane, 0);
        StartBattle(0);
        // The equipment phase ends as the inventory's close ends it.
        ASSERT_EQ(gScreenState, kInventory);
        CloseInventory();
        gCallLog.Clear();
        MarkSounds();
    }

    Unit* Soldier(int i) const { return gGame.playerUnits[static_cast<size_t>(i)]; }

    // A screen point whose map tap lands on (x, y) at the cursor level: the
    // middle of the points that do.
    Point TapPointOf(int x, int y) const {
        long n = 0;
        const Point p = testsupport::MiddleTapPoint(x, y, 0, HudTop(), n);
        EXPECT_GT(n, 0) << "tile " << x << ", " << y << " is not on screen";
        return p;
    }

    void Tap(Point p) {
        gBattleControls.OnStylusDown(static_cast<int16_t>(p.x), static_cast<int16_t>(p.y), 1);
        gBattleControls.OnStylusUp();
    }

    void Ticks(int n) {
        for (int i = 0; i < n; ++i) gGame.TickBattleInput();
    }

    // The codes queued so far; the queue cleared again by ClearQueue.
    static std::vector<int> QueuedCodes() {
        std::vector<int> codes;
        for (int i = 0; i < gActionQueue->count; ++i) codes.push_back(gActionQueue->entries[static_cast<size_t>(i)].code);
        return codes;
    }
    static int Queued(int code) {
        int n = 0;
        for (int c : QueuedCodes()) n += c == code;
        return n;
    }
    static void ClearQueue() { gActionQueue->Reset(); }
    static const ActionEntry* FirstQueued(int code) {
        for (int i = 0; i < gActionQueue->count; ++i)
            if (gActionQueue->entries[static_cast<size_t>(i)].code == code) return &gActionQueue->entries[static_cast<size_t>(i)];
        return nullptr;
    }

    // A free tile on the selected unit's level that it can walk to, at
    // least `distance` tiles away (the nearest such).
    static Tile* ReachableTileNear(int distance = 2) {
        GameObject& g = gGame;
        const Unit* u = g.selectedUnit;
        for (int d = distance; d <= 8; ++d)
            for (int dy = -d; dy <= d; ++dy)
                for (int dx = -d; dx <= d; ++dx) {
                    if (std::max(std::abs(dx), std::abs(dy)) != d) continue;
                    Tile* t = g.TileAt(u->tile->x + dx, u->tile->y + dy, u->tile->level);
                    if (!t || t->occupant || !t->Floor()) continue;
                    if (g.FindPath(t->x, t->y, t->level, u->facing, u->Flies())) return t;
                }
        ADD_FAILURE() << "nowhere to walk";
        return nullptr;
    }

    void MarkSounds() { soundMark_ = SoundLines().size(); }

    // The effect numbers played since the mark.
    std::vector<int> Sounds() const {
        std::vector<int> out;
        const std::vector<std::string> lines = SoundLines();
        for (size_t i = soundMark_; i < lines.size(); ++i) {
            std::istringstream in(lines[i]);
            std::string word;
            long handle = 0;
            if (!(in >> word >> handle) || word != "SamplePlay") continue;
            for (int n = 0; n < gSampleCount; ++n)
                if (static_cast<long>(gSamples[static_cast<size_t>(n)]) == handle) out.push_back(n);
        }
        return out;
    }

private:
    static std::vector<std::string> SoundLines() {
        std::vector<std::string> lines;
        std::istringstream in(host::detail::SoundLogText());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    size_t soundMark_ = 0;
};

}  // namespace battleuitest
