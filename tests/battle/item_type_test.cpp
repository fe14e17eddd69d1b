// The item type record as the datakit writes it, the demo item table loaded
// into the game, the sound and behaviour tables, battle items, and item
// tables too short for the numbers the game uses by value.
#include "battle/item_type.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "battle/battle_item.h"
#include "battle/game_object.h"
#include "platform/byte_reader.h"
#include "platform/game_data.h"
#include "tests/platform/draw_fixture.h"
#include "tools/datakit/demo.h"
#include "tools/datakit/demo_items.h"
#include "tools/datakit/item_type_writer.h"

namespace {

using datakit::ItemTypeRecord;

ItemType Decode(const datakit::Bytes& bytes) {
    ItemType t;
    ByteReader r(bytes.data(), bytes.size());
    r.Bytes(&t, sizeof t);
    EXPECT_TRUE(r.Ok());
    return t;
}

TEST(ItemTypeRecord, EveryFieldSitsWhereTheWriterPutsIt) {
    ItemTypeRecord w;
    w.name = "Test piece";
    w.itemKind = 2;
    for (int i = 0; i < 8; ++i) w.baseStock[static_cast<size_t>(i)] = static_cast<uint16_t>(1000 + i);
    for (int i = 0; i < 50; ++i) w.craftStock[static_cast<size_t>(i)] = static_cast<uint16_t>(2000 + 3 * i);
    w.floorSprite = 0x1234;
    w.handSprite = 0x2345;
    w.picture = 0x3456;
    w.twoHanded = 1;
    w.weight = 17;
    w.width = 2;
    w.height = 3;
    w.acceptedClips = {0x4001, 0x4002, 0x4003};
    w.roundsPerClip = 33;
    w.damageClass = 2;
    w.accuracy = {41, 42, 43};
    w.timeCost = {51, 52, 53};
    w.power = 0x5678;
    w.category = 5;
    w.engineerHours = 0x6789;
    w.price = -123456789;
    w.materials = {61, 62, 63, 64};
    w.damageKind = 4;
    w.storageSize = 9;
    w.itemNumber = 0x789A;
    w.carriedIntoBattle = -7;
    w.recovered = 0x89AB;
    datakit::Bytes bytes = w.Build();
    ASSERT_EQ(bytes.size(), static_cast<size_t>(kItemTypeBytes));

    ItemType t = Decode(bytes);
    EXPECT_STREQ(t.name.data(), "Test piece");
    EXPECT_EQ(t.itemKind, 2);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(t.baseStock[static_cast<size_t>(i)], 1000 + i) << i;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(t.craftStock[static_cast<size_t>(i)], 2000 + 3 * i) << i;
    EXPECT_EQ(t.floorSprite, 0x1234);
    EXPECT_EQ(t.handSprite, 0x2345);
    EXPECT_EQ(t.picture, 0x3456);
    EXPECT_EQ(t.twoHanded, 1);
    EXPECT_EQ(t.weight, 17);
    EXPECT_EQ(t.width, 2);
    EXPECT_EQ(t.height, 3);
    EXPECT_EQ(t.acceptedClips, (std::array<uint16_t, 3>{0x4001, 0x4002, 0x4003}));
    EXPECT_EQ(t.roundsPerClip, 33);
    EXPECT_EQ(t.damageClass, 2);
    EXPECT_EQ(t.accuracy, (std::array<uint8_t, 3>{41, 42, 43}));
    EXPECT_EQ(t.timeCost, (std::array<uint8_t, 3>{51, 52, 53}));
    EXPECT_EQ(t.power, 0x5678);
    EXPECT_EQ(t.category, 5);
    EXPECT_EQ(t.engineerHours, 0x6789);
    EXPECT_EQ(t.price, -123456789);
    EXPECT_EQ(t.materials, (std::array<uint8_t, 4>{61, 62, 63, 64}));
    EXPECT_EQ(t.damageKind, 4);
    EXPECT_EQ(t.storageSize, 9);
    EXPECT_EQ(t.itemNumber, 0x789A);
    EXPECT_EQ(t.carriedIntoBattle, -7);
    EXPECT_EQ(t.recovered, 0x89AB);
}

TEST(ItemSounds, TablesFollowTheirGroups) {
    // Written out from the groups, one number at a time.
    struct Group { uint16_t sound; std::vector<int> numbers; };
    auto expect = [](const std::array<uint16_t, 148>& table, const std::vector<Group>& groups) {
        std::array<uint16_t, 148> want{};
        want.fill(18);
        for (const Group& g : groups)
            for (int n : g.numbers) want[static_cast<size_t>(n)] = g.sound;
        want[147] = 0;
        for (size_t n = 0; n < 148; ++n) EXPECT_EQ(table[n], want[n]) << "item number " << n;
    };
    expect(gShotSounds, {{20, {0, 22}}, {8, {1, 4, 31}}, {5, {2, 3, 5, 6, 9, 11, 33, 34}}, {3, {7, 8}},
                         {11, {10, 12, 13, 32, 35}}, {21, {24}}});
    expect(gImpactSounds, {{4, {2, 5, 9, 33, 34, 37, 39, 49}}, {2, {14, 15, 16, 17, 18, 19, 41, 42, 44, 45}},
                           {9, {31, 36, 38}}, {1, {32, 35, 46, 47, 48, 50, 51, 57, 58}}, {10, {40, 43, 56}}});
    // Item numbers from the data past the tables read the common sound.
    for (uint32_t n : {148u, 1000u, 65535u}) {
        EXPECT_EQ(ShotSoundOf(n), 18);
        EXPECT_EQ(ImpactSoundOf(n), 18);
    }
    EXPECT_EQ(ShotSoundOf(147), 0);
}

TEST(ItemBehaviour, RulesByItemNumber) {
    std::set<uint32_t> guided, tanks, twoHandedTools, tools;
    for (uint32_t n = 0; n < 300; ++n) {
        if (IsGuidedLauncher(n)) guided.insert(n);
        if (!CanBeThrown(n)) tanks.insert(n);
        if (HeldTwoHanded(n, 0)) twoHandedTools.insert(n);
        if (ToolUseTimePercent(n)) tools.insert(n);
        EXPECT_TRUE(HeldTwoHanded(n, 1));
    }
    EXPECT_EQ(guided, (std::set<uint32_t>{13, 35}));
    EXPECT_EQ(tanks, (std::set<uint32_t>{31, 32, 33, 34, 35}));
    EXPECT_EQ(twoHandedTools, (std::set<uint32_t>{22, 24}));
    // Only 1 means both hands; a higher byte is a stacking rank alone.
    EXPECT_FALSE(HeldTwoHanded(1, 2));
    EXPECT_TRUE(HeldTwoHanded(kItemStunRod, 2));
    EXPECT_EQ(tools, (std::set<uint32_t>{20, 21, 22, 23}));
    EXPECT_EQ(ToolUseTimePercent(21), 80);
    EXPECT_EQ(ToolUseTimePercent(20), 40);
}

class ItemTable : public testing::Test {
protected:
    void TearDown() override { UnloadGameData(); }

    // Writes the archives to a fresh folder and loads the game data.
    static void Load(const datakit::DemoSet& set) { drawtest::LoadArchives(set); }
    void LoadObjects(const datakit::Bytes& objects) {
        datakit::DemoSet set;
        set.main.Add("objects.dat", objects);
        Load(set);
    }
    static const ItemType& T(int n) { return *gGame.itemTypes[static_cast<size_t>(n)]; }
};

TEST_F(ItemTable, DemoTableLoadsWithCoherentItems) {
    Load(datakit::BuildDemoSet());
    ASSERT_GE(gGame.itemTypeCount, 149);
    for (int n = 0; n < 149; ++n) {
        SCOPED_TRACE(n);
        ASSERT_NE(gGame.itemTypes[static_cast<size_t>(n)], nullptr);
        EXPECT_EQ(T(n).itemNumber, n);
        EXPECT_GT(std::strlen(T(n).name.data()), 0u);
        EXPECT_EQ(T(n).name.back(), '\0');
    }
    EXPECT_EQ(T(kTypeCellFiller).weight, 0);

    // Weapons that take clips: every accepted clip is a clip with rounds, of
    // the range the craft restock knows.
    for (int n : {1, 3, 4, 6, 7, 8, 10, 11, 12, 13}) {
        SCOPED_TRACE(n);
        const ItemType& w = T(n);
        ASSERT_NE(w.acceptedClips[0], 0);
        EXPECT_TRUE(w.UsesAmmunition());
        EXPECT_FALSE(w.IsClip());
        EXPECT_NE(w.handSprite, 0);
        for (uint16_t c : w.acceptedClips) {
            if (!c) continue;
            EXPECT_GE(c, 36);
            EXPECT_LE(c, 51);
            EXPECT_TRUE(T(c).IsClip()) << c;
            EXPECT_GT(T(c).roundsPerClip, 0) << c;
            EXPECT_NE(T(c).roundsPerClip, kNoAmmunition) << c;
        }
        EXPECT_TRUE(w.accuracy[kFireSnap] || w.accuracy[kFireAimed]);
    }
    for (int n : {1, 4, 7, 8, 10})
        for (uint16_t c : T(n).acceptedClips) EXPECT_LE(c, 48) << n;
    // Weapons without ammunition fire their own power.
    for (int n : {2, 5, 9, 33}) {
        EXPECT_FALSE(T(n).UsesAmmunition()) << n;
        EXPECT_GT(T(n).power, 0) << n;
    }
    for (int n = 14; n <= 19; ++n) EXPECT_TRUE(T(n).IsGrenade()) << n;
    EXPECT_EQ(T(18).category, kCategoryGrenade);
    // Tank weapons and their ammunition.
    EXPECT_EQ(T(31).acceptedClips[0], 56);
    EXPECT_EQ(T(32).acceptedClips[0], 57);
    EXPECT_EQ(T(35).acceptedClips[0], 58);
    EXPECT_EQ(T(35).itemNumber, kItemGuidedTankLauncher);
    // Clips and ammunition weigh something; bodies lie first on a tile.
    for (int n = 36; n <= 51; ++n) EXPECT_GT(T(n).weight, 0) << n;
    for (int n = 59; n <= 76; ++n) EXPECT_EQ(T(n).twoHanded, 1) << n;
    // Wrecks and the quarters of large bodies stay off the ground list;
    // nothing else a soldier meets does. The quarters and the orbix's hull
    // lie on the floor with their own sprites.
    for (int n = 0; n < 149; ++n)
        EXPECT_EQ(T(n).itemKind == kItemKindHidden, n == 75 || n == 76 || (n >= 125 && n <= 139)) << n;
    for (int n = 125; n <= 139; ++n) EXPECT_NE(T(n).floorSprite, 0) << n;
    EXPECT_NE(T(99).floorSprite, 0);
    // The crash debris blasts; smoke spreads like fire but as its own item.
    EXPECT_EQ(T(kTypeCellFiller).damageClass, kDamageHighExplosive);
    EXPECT_GT(T(kTypeCellFiller).power, 0);
    EXPECT_EQ(T(kItemSmokeGrenade).damageClass, kDamageIncendiary);
    EXPECT_EQ(T(kItemStunBomb).damageClass, kDamageHighExplosive);
    EXPECT_GT(T(kTypeMeleeAttack).power, 0);
}

TEST_F(ItemTable, ShortTableReadsMissingTypesAsEmpty) {
    // 30 whole records and a torn one: types 0..29 exist.
    std::vector<ItemTypeRecord> items(30);
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].name = "thing";
        items[i].weight = static_cast<uint8_t>(i);
        items[i].itemNumber = static_cast<uint16_t>(i);
    }
    items[4].acceptedClips = {29, 0, 0};
    items[4].roundsPerClip = 20;
    datakit::Bytes objects = datakit::BuildObjectsDat(items);
    objects.resize(objects.size() + 100, 0xEE);
    LoadObjects(objects);
    ASSERT_EQ(gGame.itemTypeCount, 30);

    for (int n : {24, 29}) {
        ASSERT_NE(gGame.FindItemType(n), nullptr);
        EXPECT_EQ(gGame.FindItemType(n)->weight, n);
    }
    for (int n : {30, 141, 148, 999, 1000, 65535, -1}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(gGame.FindItemType(n), nullptr);
        ItemType* empty = gGame.ItemTypeFor(n);
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->weight, 0);
        EXPECT_EQ(empty->name[0], '\0');
        empty->weight = 99;   // a careless write does not stick
        EXPECT_EQ(gGame.ItemTypeFor(n)->weight, 0);
    }

    // The pseudo-items get what there is: 0 and 24 exist, 141 does not.
    PreparePseudoItems(gGame);
    EXPECT_EQ(gCellFillerItem.itemType, gGame.itemTypes[0]);
    EXPECT_EQ(gCellFillerItem.saveSerial, 32000);
    EXPECT_EQ(gPsiAttackItem.itemType, gGame.itemTypes[24]);
    ASSERT_NE(gMeleeItem.itemType, nullptr);
    EXPECT_EQ(gMeleeItem.Type().power, 0);

    // A loaded clip that points past the table adds nothing to the weight.
    BattleItem weapon;
    weapon.itemType = gGame.itemTypes[4];
    weapon.rounds = 5;
    weapon.loadedClip = 29;
    EXPECT_EQ(weapon.Weight(gGame), 4 + 29);
    weapon.loadedClip = 4000;
    EXPECT_EQ(weapon.Weight(gGame), 4);
    BattleItem typeless;
    EXPECT_EQ(typeless.Weight(gGame), 0);
    EXPECT_EQ(typeless.StackRank(), 0);
}

TEST_F(ItemTable, MissingTableHasNoTypes) {
    Load(datakit::DemoSet{});
    EXPECT_EQ(gGame.itemTypeCount, 0);
    PreparePseudoItems(gGame);
    EXPECT_EQ(gCellFillerItem.Type().weight, 0);
    EXPECT_EQ(gPsiAttackItem.Type().itemNumber, 0);
}

TEST_F(ItemTable, WeaponWeighsItsClipOnlyWhileLoaded) {
    Load(datakit::BuildDemoSet());
    ASSERT_GE(gGame.itemTypeCount, 39);
    BattleItem carbine;
    carbine.itemType = gGame.itemTypes[4];
    carbine.loadedClip = 38;
    carbine.rounds = 20;
    const int own = T(4).weight;
    const int clip = T(38).weight;
    EXPECT_EQ(carbine.Weight(gGame), own + clip);
    carbine.rounds = 0;   // an emptied clip no longer counts
    EXPECT_EQ(carbine.Weight(gGame), own);

    BattleItem arc;   // no ammunition: its own weight whatever it holds
    arc.itemType = gGame.itemTypes[5];
    arc.loadedClip = 38;
    arc.rounds = kRoundsNoAmmunition;
    EXPECT_EQ(arc.Weight(gGame), T(5).weight);

    BattleItem magazine;   // a clip on its own
    magazine.itemType = gGame.itemTypes[38];
    magazine.loadedClip = 38;
    magazine.rounds = 20;
    EXPECT_EQ(magazine.Weight(gGame), clip);
}

}  // namespace
