// Battles from preset mission parameters: the campaign records a mission
// needs (bases, craft, recruits, stock) and the mission blocks the mission
// launch would write. The tests build their battles with these, and the
// program starts the named demo battle with them (--battle NAME).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct BaseRecord;
struct Craft;
struct Unit;

namespace battlepreset {

constexpr uint8_t kPlane = 1;
constexpr uint8_t kVeldrake = 2;
constexpr uint8_t kTormask = 3;

// Campaign records, as the bases and hangars would hold them.
Craft* AddCraft(uint8_t homeSlot);
BaseRecord* AddBase(int8_t baseId);
// A recruit of the base, assigned to the craft (255 none).
Unit* Recruit(uint8_t baseSlot, uint8_t craft);
std::vector<Unit*> RecruitSquad(int count, uint8_t craft, uint8_t baseSlot = 0);
void SetCraftStock(int itemType, int craft, int count);
void SetBaseStock(int itemType, int base, int count);

// Mission blocks as the mission launch writes them; the squad comes on
// craft 0.
void ZavSiteMission(uint8_t zavClass, uint8_t variant, uint8_t damage, uint8_t craftType, uint8_t race,
                    uint8_t terrain = 0);
void TerrorMission(uint8_t craftType, uint8_t race);
void AlienBaseMission(uint8_t race);
// The base in slot 0 is attacked; its map blocks come from `layout`.
void BaseDefenceMission(uint8_t race, const std::array<uint8_t, 36>& layout);
// The four races of an alien race 0..4.
std::array<uint8_t, 4> RacesOf(uint8_t race);

// Whether a battle of that name exists.
bool IsNamedBattle(const std::string& name);
// Sets up the named battle's campaign and mission and starts it; "demo"
// then deploys the squad and shows it, as the equipment screen's close
// would; "equipment", "terror" and "final" stay on that screen (the final
// mission under its briefing). False for an unknown name.
bool StartNamedBattle(const std::string& name);

}  // namespace battlepreset
