// Units as bodies and minds: damage and wounds, going out of play with a
// body and the others' morale, falls, recovery, panic and berserk fits, the
// close-range effects and the shapes of the queued combat orders.
#include <algorithm>
#include <string>

#include "battle/item_type.h"
#include "battleui/screen_state.h"
#include "tests/battle/blast_fixture.h"

namespace blasttest {
namespace {

// Puts units through damage, collapse, death, falls, recovery, psi, close-range actions and panic,
// and reads the outcome from the units, their tiles, the action queue and the status messages.
// Effects that happen at once, such as TakeDamage, DownUnit or Fall, are checked straight after
// the call. Effects that are only ordered are checked by the list of queued codes, or by ticking
// the queue until it stops. Where a result hangs on chance, a seed is searched for right before
// the call, so a new or moved random draw in the tested code can break a test. Units and items
// live in the global game, and several loops free a tile by hand before the next case uses it.
class UnitStates : public BlastFixture {
protected:
    // Copies the codes of the live entries only, so a test can compare a whole order, its length
    // and its sequence at once. Entries beyond the count may be left over from earlier orders and
    // are ignored.
    std::vector<uint8_t> Codes() const {
        std::vector<uint8_t> codes;
        for (int i = 0; i < gActionQueue->count; ++i) codes.push_back(gActionQueue->entries[static_cast<size_t>(i)].code);
        return codes;
    }
    // Gives an empty string when no message has been shown, so a comparison with a text fails
    // instead of reading before the array. The result is a copy and stays valid when later
    // messages arrive.
    static std::string LastMessage() {
        const int n = gGame.statusMessageCount;
        return n > 0 ? gGame.statusMessageTexts[static_cast<size_t>(n - 1)].data() : "";
    }
    // Ticks only the action queue, so the turn controller does not get a step here. The result is
    // the number of ticks used, or -1 when the queue is still running at the limit.
    static int TickUntilStopped(int limit = 2000) {
        for (int n = 1; n <= limit; ++n) {
            gActionQueue->Tick();
            if (!gActionQueue->running) return n;
        }
        return -1;
    }
};

// Armour 10, resistance 50 (the factor stays 1 below 100), nothing drawn off.
TEST_F(UnitStates, ArmourPointsTakeDamageFirst) {
    Unit* u = AddUnit(5, 5);
    u->armour = 10;
    u->resistances[kResistanceBlast] = 50;
    u->armourPoints = 100;
    // The numbers are the upper bounds of the draws, each made to come out as 0 so that nothing is
    // taken off. A blast draws below a quarter of the damage left after armour: (50 - 10) / 4 =
    // 10, then (80 - 10) / 4 = 17.
    SeedForZeroDraws({10, 17});
    EXPECT_EQ(u->TakeDamage(50, kResistanceBlast, DamagePath::kBlast), 0);
    EXPECT_EQ(u->armourPoints, 60);
    EXPECT_EQ(u->health, 50);
    // 80 - 10 = 70 gets through. The 60 armour points left absorb their share and the other 10 go
    // to health. Only that health loss is returned and added to damageTaken.
    EXPECT_EQ(u->TakeDamage(80, kResistanceBlast, DamagePath::kBlast), 10);
    EXPECT_EQ(u->armourPoints, 0);
    EXPECT_EQ(u->health, 40);
    EXPECT_EQ(u->damageTaken, 10);
    // Resistance 100 and more takes the armour out of the sum.
    u->resistances[kResistanceBlast] = 100;
    // With the armour of 10 out of the sum all 20 points count, so the draw is below 20 / 4 = 5.
    // The armour points are already used up, so the full 20 reach health.
    SeedForZeroDraws({5});
    EXPECT_EQ(u->TakeDamage(20, kResistanceBlast, DamagePath::kBlast), 20);
}

// A wound for damage of at least half the maximum health, one more per 10
// above; blasts do not wound large units, direct hits do.
TEST_F(UnitStates, HeavyHitsWound) {
    struct Case { DamagePath path; uint8_t type; int power; int drawn; int wounds; };
    // Maximum health is 60, so wounds start at 30: 29 gives none, and 50 gives 1 + (50 - 30) / 10
    // = 3. The drawn column is the bound of the random deduction, half the damage for a direct hit
    // and a quarter for a blast.
    const Case cases[] = {
        {DamagePath::kDirect, kUnitArmour0, 30, 15, 1}, {DamagePath::kDirect, kUnitArmour0, 29, 14, 0},
        {DamagePath::kDirect, kUnitArmour0, 50, 25, 3}, {DamagePath::kBlast, kUnitArmour0, 30, 7, 1},
        {DamagePath::kBlast, kUnitOrbix, 30, 7, 0},     {DamagePath::kDirect, kUnitOrbix, 30, 15, 1},
    };
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.power << " type " << int(c.type));
        Unit* u = AddUnit(x, 0, 0, c.type, 60);
        // Large units cover two columns, so each unit is put two further on to keep them from
        // overlapping.
        x += 2;
        SeedForZeroDraws({c.drawn});
        u->TakeDamage(c.power, 0, c.path);
        EXPECT_EQ(u->fatalWounds, c.wounds);
    }
    Unit* u = AddUnit(5, 5);
    // At most half of the 200 is drawn off, so at least 8 wounds are due whatever the seed. The
    // count is one byte and must stop at 255 instead of wrapping round to a small number.
    u->fatalWounds = 250;
    u->TakeDamage(200, 0, DamagePath::kDirect);
    EXPECT_EQ(u->fatalWounds, 255);
}

TEST_F(UnitStates, CollapseNeedsStunAtHealthAndSparesStandingLargeUnits) {
    struct Case { uint8_t type; uint16_t health, stun; bool down; bool queued; };
    // Stun equal to health is enough, one point less is not. Health 0 also meets the rule with no
    // stun at all. A unit already down is not queued a second time, and a large unit collapses
    // only at health 0, however high its stun.
    const Case cases[] = {
        {kUnitArmour0, 50, 50, false, true}, {kUnitArmour0, 50, 49, false, false},
        {kUnitArmour0, 0, 0, false, true},   {kUnitArmour0, 50, 60, true, false},
        {kUnitOrbix, 50, 90, false, false},  {kUnitOrbix, 0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " " << c.health << "/" << c.stun);
        gActionQueue->Reset();
        Unit* u = AddUnit(2, 2, 0, c.type);
        u->health = c.health;
        u->stun = c.stun;
        if (c.down) u->flags |= kUnitDown;
        u->CheckCollapse(1);
        EXPECT_EQ(Codes(), c.queued ? std::vector<uint8_t>{kCollapse} : std::vector<uint8_t>{});
        if (c.queued) {
            EXPECT_EQ(gActionQueue->entries[0].collapseKind, 1);
            // The check also starts the queue, so the collapse plays without a further call. The
            // argument 1 is passed on as the collapse kind.
            EXPECT_EQ(gActionQueue->running, 1);
        }
        u->tile->occupant = nullptr;
        u->tile = nullptr;
    }
}

// Bravery 30 everywhere: 1000 / 90 = 11, 500 / 90 = 5.
TEST_F(UnitStates, DeathShakesMoraleOnBothSides) {
    Unit* soldier = AddUnit(1, 1);
    Unit* comrade = AddUnit(2, 1);
    Unit* alien = AddUnit(5, 5, 0, kUnitVorlan);
    Unit* other = AddUnit(6, 5, 0, kUnitVorlan);
    soldier->health = 0;
    gActionQueue->DownUnit(soldier);
    // Losing a comrade costs a soldier 11 but an alien only 5, while the other side gains 23 in
    // both cases. The changes add up over the deaths, so the order of the DownUnit calls matters
    // for the later figures.
    EXPECT_EQ(comrade->morale, 50 - 11);
    EXPECT_EQ(alien->morale, 50 + 23);
    alien->health = 0;
    gActionQueue->DownUnit(alien);
    EXPECT_EQ(other->morale, 73 - 5);
    EXPECT_EQ(comrade->morale, 39 + 23);
    // Signed and kept in 0..100: bravery 5 at morale 20 gives 0, not -12;
    // bravery 0 (a bad save) counts as 1.
    other->bravery = 5;
    other->morale = 20;
    comrade->bravery = 0;
    Unit* second = AddUnit(3, 3);
    second->health = 0;
    gActionQueue->DownUnit(second);
    EXPECT_EQ(other->morale, 0);
    EXPECT_EQ(comrade->morale, 0);
    EXPECT_EQ(gGame.downCount, 3);
    EXPECT_EQ(gGame.playerUnitCount, 1);
    EXPECT_EQ(gGame.alienCount, 1);
}

TEST_F(UnitStates, GoingDownLeavesABodyOnTheFloorBelow) {
    // Only the ground level gets a floor, so the sleeper on level 2 has nothing under it and its
    // body drops to level 0.
    LayFloors(kGround, {0});
    Unit* sleeper = AddUnit(4, 4, 2);
    sleeper->stun = 60;
    Unit* dead = AddUnit(6, 6, 0);
    dead->health = 0;
    gActionQueue->DownUnit(sleeper);
    gActionQueue->DownUnit(dead);
    // Knocked out: the body is the unit's, dropped two levels, which costs
    // one level's worth (0.4 x 50).
    ASSERT_EQ(sleeper->tile, T(4, 4, 0));
    EXPECT_EQ(T(4, 4, 2)->occupant, nullptr);
    // A living unit stays tied to its body through the item's owner, which is what separates it
    // from the ownerless corpse below. Unit and body have to stay on the same tile.
    BattleItem* body = BodyItemOf(*sleeper);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->itemType, &Type(gCorpseItems[kUnitArmour0]));
    EXPECT_EQ(sleeper->health, 30);
    EXPECT_TRUE(sleeper->HasFlag(kUnitDown));
    EXPECT_EQ(sleeper->side, kSideOutOfPlay);
    // Dead: a corpse nobody owns.
    ASSERT_NE(T(6, 6)->firstItem, nullptr);
    EXPECT_EQ(T(6, 6)->firstItem->owner, nullptr);
    EXPECT_EQ(gGame.battleItemCount, 2);
    // The announcements name the unit.
    EXPECT_NE(LastMessage().find(gTexts[kTextKilled].data()), std::string::npos);
}

TEST_F(UnitStates, LargeUnitsLeaveFourQuartersAndCarryOnWithoutBodies) {
    Unit* tank = AddUnit(2, 2, 0, kUnitTankGun, 60);
    tank->health = 0;
    gActionQueue->DownUnit(tank);
    // Each of the four tiles gets its own item type, in the order of the positions listed next,
    // and all four stop being occupied.
    const int expected[4] = {75, 125, 126, 127};
    const int at[4][2] = {{2, 2}, {3, 2}, {2, 3}, {3, 3}};
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE(q);
        const Tile* t = T(at[q][0], at[q][1]);
        EXPECT_EQ(t->occupant, nullptr);
        ASSERT_NE(t->firstItem, nullptr);
        EXPECT_EQ(t->firstItem->itemType, &Type(expected[q]));
    }
    // With the item table full no body is made, but the unit goes down.
    while (NewBattleItem(gGame, kFragItem)) {}
    Unit* u = AddUnit(7, 7);
    u->health = 0;
    gActionQueue->DownUnit(u);
    EXPECT_TRUE(u->HasFlag(kUnitDown));
    EXPECT_EQ(T(7, 7)->firstItem, nullptr);
    EXPECT_EQ(gGame.battleItemCount, kMaxBattleItems);
    // The down list holds 60: one more still goes out of play.
    while (gGame.downCount < kMaxDownUnits) gGame.downUnits[static_cast<size_t>(gGame.downCount++)] = tank;
    Unit* last = AddUnit(8, 1);
    last->health = 0;
    gActionQueue->DownUnit(last);
    EXPECT_TRUE(last->HasFlag(kUnitDown));
    EXPECT_EQ(last->side, kSideOutOfPlay);
    EXPECT_EQ(gGame.downCount, kMaxDownUnits);
}

TEST_F(UnitStates, ABodyOnAFloorThatGoesFallsWithItsOwner) {
    LayFloors(kGround, {0});
    T(5, 5, 1)->parts[kSlotFloor] = P(kWeakFloor);
    Unit* sleeper = AddUnit(5, 5, 1);
    sleeper->stun = 60;
    gActionQueue->DownUnit(sleeper);
    ASSERT_EQ(sleeper->tile, T(5, 5, 1));
    SetType(kDirect50, kDamageDirect, 30);
    // The hit destroys the floor on level 1. Body and unit must both move down, and the link
    // between them has to survive the move.
    gGame.Impact(5, 5, 1, kSlotFloor, &Type(kDirect50));
    EXPECT_EQ(T(5, 5, 1)->Floor(), nullptr);
    EXPECT_EQ(sleeper->tile, T(5, 5, 0));
    EXPECT_EQ(BodyItemOf(*sleeper)->owner, sleeper);
}

TEST_F(UnitStates, ADyingZombieBecomesAKlix) {
    Unit* z = AddUnit(4, 4, 0, kUnitZombie, 0);
    // The unit is changed in place instead of being replaced: it keeps its tile and its entry
    // among the aliens, and neither the down flag nor the down list is touched. Maximum health is
    // drawn anew, hence the check for a range from 100 to 119.
    gActionQueue->DownUnit(z);
    EXPECT_EQ(z->unitType, kUnitKlix);
    EXPECT_FALSE(z->HasFlag(kUnitDown));
    EXPECT_EQ(z->side, kSideAlien);
    EXPECT_EQ(T(4, 4)->occupant, z);
    EXPECT_EQ(gGame.alienCount, 1);
    EXPECT_EQ(gGame.downCount, 0);
    EXPECT_EQ(z->health, 0);   // it keeps the zombie's health
    EXPECT_EQ(z->maxTimeUnits, 80);
    EXPECT_GE(z->maxHealth, 100);
    EXPECT_LE(z->maxHealth, 119);
    EXPECT_EQ(std::string(z->name.data()), gUnitTypeNames[kUnitKlix].data());
}

TEST_F(UnitStates, ADyingOrbixExplodesNineTimesInTen) {
    for (bool blows : {false, true}) {
        SCOPED_TRACE(blows);
        gActionQueue->explosionAnimation = 0;
        Unit* disc = AddUnit(blows ? 2 : 6, 2, 0, kUnitOrbix, 60);
        Unit* near = AddUnit(blows ? 2 : 6, 5);
        // The disc stays whole only when the draw from 10 is 0. For blows the search therefore
        // wants any other value, and for the quiet case exactly 0. It has to come after the units
        // are added, so that DownUnit makes the first draw from the seed.
        SeedWhere([&] { return (Random(10) == 0) != blows; });
        disc->health = 0;
        gActionQueue->DownUnit(disc);
        EXPECT_EQ(gActionQueue->explosionAnimation, blows ? 1 : 0);
        EXPECT_EQ(near->health < 50, blows);
    }
}

// (level fallen - 1) x 0.4 x maximum health.
TEST_F(UnitStates, FallingCostsHealthPastTheFirstLevel) {
    LayFloors(kGround, {0});
    struct Case { int level; int damage; };
    int x = 0;
    // With 50 maximum health: one level costs nothing, two cost 0.4 x 50 = 20, three cost 40.
    for (const Case& c : {Case{1, 0}, Case{2, 20}, Case{3, 40}}) {
        SCOPED_TRACE(c.level);
        Unit* u = AddUnit(x, 0, c.level);
        x += 2;
        u->Fall();
        EXPECT_EQ(u->tile, T(u->tile->x, 0, 0));
        EXPECT_EQ(u->health, 50 - c.damage);
    }
    // Stunned past its health, a large unit lands and stays up.
    Unit* big = AddUnit(6, 6, 3, kUnitOrbix, 50);
    big->unitType = kUnitTankGun;
    // The fall of three levels leaves 50 - 40 = 10 health, far below the stun of 200. A small unit
    // would collapse here; the large one must leave the queue empty.
    big->stun = 200;
    gActionQueue->Reset();
    big->Fall();
    EXPECT_EQ(big->tile, T(6, 6, 0));
    EXPECT_EQ(big->health, 10);
    EXPECT_TRUE(Codes().empty());
    // A small unit landing on a large one goes down itself.
    Unit* faller = AddUnit(7, 7, 2);
    faller->Fall();
    EXPECT_TRUE(faller->HasFlag(kUnitDown));
    EXPECT_EQ(T(7, 7)->occupant, big);
}

TEST_F(UnitStates, RecoveryBleedsWakesAndEndsMindControl) {
    LayFloors(kGround, {0});
    Unit* u = AddUnit(1, 1);
    u->fatalWounds = 3;
    u->stun = 25;
    u->morale = 97;
    // One call takes 3 health for the 3 wounds and 10 off the stun, and raises morale no higher
    // than 100.
    u->RecoverAtTurnStart();
    EXPECT_EQ(u->health, 47);
    EXPECT_EQ(u->stun, 15);
    EXPECT_EQ(u->morale, 100);
    u->RecoverAtTurnStart();   // once per turn
    EXPECT_EQ(u->health, 47);
    // Clearing the mark by hand stands in for a new turn. On a burning tile the stun ends up 3
    // higher, from 15 to 18, instead of falling by 10.
    u->turnRecoveryDone = 0;
    T(1, 1)->SetFireStage(1);
    u->RecoverAtTurnStart();
    EXPECT_EQ(u->stun, 18);

    // A knocked-out soldier whose stun has worn below its health gets up.
    Unit* sleeper = AddUnit(3, 3);
    sleeper->stun = 60;
    gActionQueue->DownUnit(sleeper);
    sleeper->stun = 45;
    gActionQueue->Reset();
    // Recovery only queues the getting up. The flag goes and the tile is occupied again once the
    // queue has played, hence the ticking before the last two checks.
    sleeper->RecoverAtTurnStart();
    EXPECT_EQ(Codes(), std::vector<uint8_t>{kGetUp});
    EXPECT_NE(LastMessage().find(gTexts[kTextWakesUp].data()), std::string::npos);
    TickUntilStopped();
    EXPECT_FALSE(sleeper->HasFlag(kUnitDown));
    EXPECT_EQ(T(3, 3)->occupant, sleeper);

    // A controlled alien goes home with no time units left.
    Unit* alien = AddUnit(8, 8, 0, kUnitVorlan);
    // Imitates mind control by moving the alien between the lists and changing its side, while its
    // type stays that of an alien. Recovery must undo all of it, including the entry in the alien
    // list.
    gGame.alienUnits[--gGame.alienCount] = nullptr;
    gGame.playerUnits[gGame.playerUnitCount++] = alien;
    alien->side = kSidePlayer;
    alien->timeUnits = 40;
    alien->RecoverAtTurnStart();
    EXPECT_EQ(alien->side, kSideAlien);
    EXPECT_EQ(alien->timeUnits, 0);
    EXPECT_EQ(gGame.alienUnits[0], alien);
}

TEST_F(UnitStates, PsiContestByRatioOfStrengthTimesSkill) {
    struct Case { int defenceStrength; int draw; bool wins; };
    // The attack is 40 x 40 = 1600. A defence of 3199 is less than twice that and loses without a
    // draw, marked by -1. From 3200, exactly twice, a draw from 150 decides: 50 still wins, 51
    // fails.
    const Case cases[] = {{3199, -1, true}, {3200, 50, true}, {3200, 51, false}, {1, -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.defenceStrength << " draw " << c.draw);
        Unit* actor = AddUnit(1, 1, 0, kUnitVorlan);
        Unit* target = AddUnit(3, 3);
        actor->psiStrength = 40;
        actor->psiSkill = 40;
        target->psiStrength = static_cast<uint16_t>(c.defenceStrength);
        target->psiSkill = 1;
        if (c.draw >= 0) SeedWhere([&] { return Random(150) == c.draw; });
        actor->CloseRangeEffect(target, nullptr, 4);
        // 1600 / 150 = 10 and 1000 / 30 = 33 off the morale.
        EXPECT_EQ(target->morale, c.wins ? 50 - 10 - 33 : 50);
        EXPECT_EQ(LastMessage(), gTexts[c.wins ? kTextPsiSucceeded : kTextPsiFailed].data());
    }
    // An attack of 0 fails, never dividing by it.
    Unit* actor = AddUnit(5, 5, 0, kUnitVorlan);
    Unit* target = AddUnit(6, 6);
    actor->CloseRangeEffect(target, nullptr, 5);
    EXPECT_EQ(target->morale, 50);
    EXPECT_EQ(LastMessage(), gTexts[kTextPsiFailed].data());
}

TEST_F(UnitStates, MindControlTakesTheTargetOverAtHalfMorale) {
    Unit* actor = AddUnit(1, 1);
    Unit* target = AddUnit(4, 4, 0, kUnitVorlan);
    actor->psiStrength = 60;
    actor->psiSkill = 60;
    target->timeUnits = 3;
    target->maxTimeUnits = 45;
    // 3600 / 150 = 24 and 600 / 30 = 20: morale 70 - 44 = 26.
    target->morale = 70;
    // The contest needs no seed, as the target's defence is left unset. The morale loss comes
    // first and leaves 26, low enough for the takeover. The target then leaves the alien list,
    // becomes the selected unit and has its time refilled from 3 to its maximum of 45.
    actor->CloseRangeEffect(target, nullptr, 5);
    EXPECT_EQ(target->side, kSidePlayer);
    EXPECT_EQ(gGame.selectedUnit, target);
    EXPECT_EQ(target->timeUnits, 45);
    EXPECT_EQ(gGame.alienCount, 0);
}

TEST_F(UnitStates, MedicalKitRevivesThenCuresThenHealsThenCheers) {
    struct Case { uint16_t stun; uint8_t wounds; uint16_t health; uint8_t morale; int text; };
    // One use gives one treatment, the first that applies: stun 30 against health 20 is revived
    // and keeps its wounds, stun 5 does not count and the wounds are cured. Healing adds 20 up to
    // the maximum, so 45 becomes 50. Only a patient with nothing else wrong gains morale, 50 + 30
    // = 80.
    const Case cases[] = {
        {30, 2, 20, 50, kTextRevived},
        {5, 2, 20, 50, kTextHealedWounds},
        {0, 0, 20, 50, kTextHealed},
        {0, 0, 45, 50, kTextHealed},
        {0, 0, 50, 50, kTextMoraleRaised},
    };
    BattleItem* kit = NewBattleItem(gGame, kItemMedicalKit);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Unit* medic = AddUnit(1, 1);
        Unit* patient = AddUnit(2, 1);
        patient->stun = c.stun;
        patient->fatalWounds = c.wounds;
        patient->health = c.health;
        patient->morale = c.morale;
        patient->bravery = 30;
        medic->CloseRangeEffect(patient, kit, 8);
        EXPECT_EQ(LastMessage(), gTexts[c.text].data());
        EXPECT_EQ(patient->stun, c.text == kTextRevived ? 0 : c.stun);
        EXPECT_EQ(patient->fatalWounds, c.text == kTextHealedWounds ? 0 : c.wounds);
        EXPECT_EQ(patient->health, c.text == kTextHealed ? std::min(c.health + 20, 50) : c.health);
        EXPECT_EQ(patient->morale, c.text == kTextMoraleRaised ? 80 : c.morale);
        // Both tiles are freed so that the next case can put a new pair in the same places.
        medic->tile->occupant = nullptr;
        patient->tile->occupant = nullptr;
    }
}

TEST_F(UnitStates, StunRodKnocksOutWellPastHealth) {
    BattleItem* rod = NewBattleItem(gGame, kItemStunRod);
    Type(kItemStunRod).power = 65;
    Unit* actor = AddUnit(1, 1);
    Unit* target = AddUnit(2, 1, 0, kUnitVorlan);
    // Close to the top of 16 bits, so adding the rod's effect to it would wrap round. The result
    // is instead set from the health of 50 plus 70 to 120, whatever the stun was before.
    target->stun = 65530;
    actor->CloseRangeEffect(target, rod, 6);
    EXPECT_GE(target->stun, 50 + 70);
    EXPECT_LE(target->stun, 50 + 120);
    EXPECT_EQ(Codes(), std::vector<uint8_t>{kCollapse});
}

TEST_F(UnitStates, KlixTurnsSoldiersIntoZombies) {
    Unit* klix = AddUnit(1, 1, 0, kUnitKlix);
    klix->maxTimeUnits = 80;
    klix->timeUnits = 30;
    Unit* soldier = AddUnit(2, 1);
    BattleItem* gun = NewBattleItem(gGame, kHe60);
    soldier->handA = gun;
    klix->CloseRangeEffect(soldier, nullptr, 12);
    EXPECT_EQ(soldier->unitType, kUnitZombie);
    EXPECT_EQ(soldier->side, kSideAlien);
    EXPECT_EQ(soldier->timeUnits, 80);
    EXPECT_EQ(soldier->handA, nullptr);
    // A zombie holds nothing, so the weapon drops on the victim's tile instead of being lost with
    // the change. The victim remains the same unit object on the same tile and only moves from the
    // player's list to the aliens'.
    EXPECT_TRUE(OnTile(gun, T(2, 1)));
    EXPECT_EQ(T(2, 1)->occupant, soldier);
    EXPECT_EQ(gGame.alienCount, 2);
    EXPECT_EQ(gGame.playerUnitCount, 0);
    EXPECT_EQ(klix->timeUnits, 10);

    // With the alien list full the victim dies instead.
    while (gGame.alienCount < kMaxSideUnits) gGame.alienUnits[gGame.alienCount++] = klix;
    Unit* last = AddUnit(5, 5);
    klix->CloseRangeEffect(last, nullptr, 12);
    EXPECT_TRUE(last->HasFlag(kUnitDown));
    EXPECT_EQ(last->health, 0);
}

TEST_F(UnitStates, AutoShotWithTwoRoundsQueuesTwoShots) {
    Unit* u = AddUnit(5, 5);
    u->timeUnits = 50;
    BattleItem* gun = NewBattleItem(gGame, kHe60);
    Type(kHe60).roundsPerClip = 20;
    gun->rounds = 2;
    u->QueueShot(gun, 0, 8, 5, 0, 20, 60);
    // Each shot is a pair of firing and what follows it, between one turn towards the target and
    // one leaving of the pose. The burst is paid for once: the first shot carries the cost of 20,
    // the second costs 0.
    EXPECT_EQ(Codes(), (std::vector<uint8_t>{kTurn, kFire, kAfterShot, kFire, kAfterShot, kLeaveFiringPose}));
    EXPECT_EQ(gActionQueue->entries[1].timeUnitCost, 20);
    EXPECT_EQ(gActionQueue->entries[3].timeUnitCost, 0);
    EXPECT_EQ(gActionQueue->entries[1].x, 8);
    EXPECT_EQ(gActionQueue->entries[1].accuracy, 60);

    // Short of time units: a refusal and nothing queued.
    gActionQueue->Reset();
    // One unit short of the price of 20. Shot, throw and close action each have to refuse before
    // queueing anything, or a half-built order would be left behind.
    u->timeUnits = 19;
    u->QueueShot(gun, 1, 8, 5, 0, 20, 60);
    u->QueueThrow(gun, 8, 5, 0, 20, 60);
    u->QueueCloseAction(u, gun, 20, 6);
    EXPECT_TRUE(Codes().empty());
    EXPECT_EQ(LastMessage(), gTexts[1].data());

    // A guided order flies one leg per waypoint, whatever the rounds.
    u->timeUnits = 50;
    gGame.shotCount = 3;
    gGame.waypoints = {T(6, 6), T(7, 7), T(8, 8)};
    // The gun still has 2 rounds, yet three legs are queued because the count comes from the
    // waypoints. Shots sit at entries 1, 3 and 5, so entry 3 heads for (7, 7) and entry 5 for (8,
    // 8).
    u->QueueShot(gun, 7, 8, 8, 0, 20, 100);
    EXPECT_EQ(Codes(),
              (std::vector<uint8_t>{kTurn, kFire, kAfterShot, kFire, kAfterShot, kFire, kAfterShot, kLeaveFiringPose}));
    EXPECT_EQ(gActionQueue->entries[3].x, 7);
    EXPECT_EQ(gActionQueue->entries[5].y, 8);
}

TEST_F(UnitStates, BerserkFiresSnapShotsRoundItselfNeverAtItsOwnTile) {
    Type(kHe60).roundsPerClip = 20;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        gActionQueue->Reset();
        Unit* u = AddUnit(5, 5);
        u->timeUnits = 60;
        BattleItem* gun = NewBattleItem(gGame, kHe60);
        gun->rounds = 2;
        u->handA = gun;
        // A first draw of 0 picks the berserk fit. The second is tied to the loop number only to
        // get twelve different seeds, and so different targets to test.
        SeedWhere([&] { return Random(2) == 0 && Random(100) == round; });
        u->Panic();
        int fires = 0;
        for (int i = 0; i < gActionQueue->count; ++i) {
            const ActionEntry& e = gActionQueue->entries[static_cast<size_t>(i)];
            if (e.code != kFire) continue;
            ++fires;
            EXPECT_EQ(e.mode, 1);
            EXPECT_LE(std::abs(e.x - 5), 2);
            EXPECT_LE(std::abs(e.y - 5), 2);
            EXPECT_FALSE(e.x == 5 && e.y == 5 && e.level == 0);
        }
        // The two rounds in the gun limit the fit to two shots. The queue also keeps hold of the
        // unit and stays quiet while the fit is running.
        EXPECT_EQ(fires, 2);
        EXPECT_EQ(gActionQueue->quiet, 1);
        EXPECT_EQ(gActionQueue->panickingUnit, u);
        u->tile->occupant = nullptr;
        u->tile = nullptr;
    }
}

// Medical kits and grenades are not weapons for a berserk soldier: it runs,
// dropping them; with nowhere to run it just stops.
TEST_F(UnitStates, APanickingSoldierWithoutAWeaponDropsItsHandsAndRuns) {
    Unit* u = AddUnit(5, 5);
    u->timeUnits = 60;
    BattleItem* kit = NewBattleItem(gGame, kItemMedicalKit);
    u->handA = kit;
    // The same first draw that makes an armed soldier berserk; with only a medical kit in hand it
    // has to end in running instead.
    SeedWhere([] { return Random(2) == 0; });
    u->Panic();
    EXPECT_EQ(u->handA, nullptr);
    EXPECT_TRUE(OnTile(kit, T(5, 5)));
    // No floor anywhere: no path, so the fit ends with no time units.
    EXPECT_EQ(u->timeUnits, 0);
    EXPECT_EQ(gActionQueue->quiet, 0);
}

TEST_F(UnitStates, AMineThatKillsTheWalkerLeavesItDownWhenTheWalkEnds) {
    LayFloors(kGround, {0});
    SetType(kMineItem, kDamageHighExplosive, 200);
    // The mine lies beside the path along row 5, not on it, and goes off when the walker comes
    // level with it at x 5.
    AddPrimed(kMineItem, 0, 5, 7);
    Unit* u = AddUnit(2, 5);
    // Time and energy are ample for the six steps to x 8, so only the mine can cut the walk short.
    u->timeUnits = 80;
    u->energy = 100;
    u->maxTimeUnits = 80;
    u->facing = 2;
    gGame.selectedUnit = u;
    ASSERT_TRUE(gGame.WalkSelectedUnitTo(8, 5, 0, 1));
    EXPECT_GT(TickUntilStopped(), 0);
    // The walk is still in progress when the unit dies, and its end must not put the unit back on
    // its feet. The down count of 1 shows that it went out of play just once.
    EXPECT_TRUE(u->HasFlag(kUnitDown));
    EXPECT_EQ(u->health, 0);
    // The walk stopped where the mine went off.
    ASSERT_NE(u->tile, nullptr);
    EXPECT_EQ(u->tile->x, 5);
    EXPECT_EQ(gGame.downCount, 1);
}

}  // namespace
}  // namespace blasttest
