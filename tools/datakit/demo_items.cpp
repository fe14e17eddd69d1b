// The demo item table, the tile parts of every demo tile set and the
// line-of-fire templates.
#include "tools/datakit/demo_items.h"

#include <initializer_list>

#include "tools/datakit/demo.h"

namespace datakit {

namespace {

// ----------------------------------------------------------------- items --

enum : uint8_t {
    kKindKinetic = 0,
    kKindBlast = 1,
    kKindArc = 2,
    kKindIon = 3,
    kKindFire = 4,
    kKindShock = 5,
};

// The inventory art switches on these numbers: 3 draws a disc, 4 an upright box, 5 a box with a
// dot, and the rest share the default shape, so a renumbering here must be matched in ItemPicture.
enum : uint8_t {
    kCatPistol = 0,
    kCatRifle = 1,
    kCatRocket = 2,
    kCatGrenade = 3,
    kCatAmmunition = 4,
    kCatDevice = 5,
    kCatOther = 6,
};

// Fills the record in place and hands back a reference, so the richer builders can go on from it.
// It touches just these five fields: a second call for the same number puts them back to these
// values but leaves weight, power or kind as they were.
ItemTypeRecord& Base(std::vector<ItemTypeRecord>& items, int n, const char* name) {
    ItemTypeRecord& r = items[static_cast<size_t>(n)];
    r.name = name;
    r.itemNumber = static_cast<uint16_t>(n);
    r.picture = static_cast<uint16_t>(n);
    r.category = kCatOther;
    r.storageSize = 1;
    return r;
}

// Something a soldier can carry into battle: it lies on the floor with its
// own floor sprite.
ItemTypeRecord& Carried(std::vector<ItemTypeRecord>& items, int n, const char* name, int weight, int w, int h) {
    // Base has to come first, since it sets the category and storage size that the callers of this
    // builder then override.
    ItemTypeRecord& r = Base(items, n, name);
    r.weight = static_cast<uint8_t>(weight);
    r.width = static_cast<uint8_t>(w);
    r.height = static_cast<uint8_t>(h);
    // A floor sprite other than 0 is also what makes the inventory art draw a picture for the
    // item; with 0 it stores an empty frame.
    r.floorSprite = static_cast<uint16_t>(n);
    return r;
}

// Three accuracies, then the three time costs in the same order. A mode with accuracy 0 also has
// cost 0 in the weapon list: the sidearm's {0, 60, 78, 0, 18, 30} has no automatic fire, a snap
// shot of 60 for 18 and an aimed one of 78 for 30.
struct Fire { uint8_t autoAcc, snapAcc, aimedAcc, autoTu, snapTu, aimedTu; };

// A hand weapon, with its own hand sprites.
ItemTypeRecord& Weapon(std::vector<ItemTypeRecord>& items, int n, const char* name, int weight, int w, int h,
                       uint8_t category, bool twoHanded, Fire fire, std::initializer_list<uint16_t> clips,
                       uint8_t rounds) {
    ItemTypeRecord& r = Carried(items, n, name, weight, w, h);
    // Hand sprites go in steps of eight by item number, which keeps the blocks apart: item 1
    // starts at 8, item 2 at 16. Grenades and tools use the same rule.
    r.handSprite = static_cast<uint16_t>(8 * n);
    r.category = category;
    r.twoHanded = twoHanded ? 1 : 0;
    r.accuracy = {fire.autoAcc, fire.snapAcc, fire.aimedAcc};
    r.timeCost = {fire.autoTu, fire.snapTu, fire.aimedTu};
    size_t i = 0;
    // The list must not be longer than acceptedClips; the longest passed here has three entries.
    // Slots past the end of the list keep what they held.
    for (uint16_t c : clips) r.acceptedClips[i++] = c;
    r.roundsPerClip = rounds;
    // Storage goes by the number of cells: a 1 x 3 carbine covers 3 and takes 2 units, a 2 x 3
    // field gun covers 6 and takes 3.
    r.storageSize = static_cast<uint8_t>(w * h > 3 ? 3 : 2);
    return r;
}

// A clip is always one cell wide, so only its height is passed. The damage of a weapon that takes
// clips is given here, on the clip, and not on the weapon; that is how one field gun can fire
// slugs, blast or fire shells.
ItemTypeRecord& Clip(std::vector<ItemTypeRecord>& items, int n, const char* name, int weight, int h, uint8_t rounds,
                     int power, uint8_t damageClass, uint8_t damageKind) {
    ItemTypeRecord& r = Carried(items, n, name, weight, 1, h);
    r.itemKind = 1;
    r.category = kCatAmmunition;
    r.roundsPerClip = rounds;
    r.power = static_cast<uint16_t>(power);
    // The clip list pairs class and kind in a fixed way: 0 with kinetic and ion, 1 with blast and
    // shock, 2 with fire. Keep to that when adding a clip.
    r.damageClass = damageClass;
    r.damageKind = damageKind;
    return r;
}

// Grenades share one weight and one cell and differ in power alone. Callers that need another kind
// of damage change the returned record, as the smoke canister does.
ItemTypeRecord& Grenade(std::vector<ItemTypeRecord>& items, int n, const char* name, int power) {
    ItemTypeRecord& r = Carried(items, n, name, 3, 1, 1);
    r.handSprite = static_cast<uint16_t>(8 * n);
    r.category = kCatGrenade;
    r.power = static_cast<uint16_t>(power);
    // Power 0 gives class 0, which is the flare's case; its kind is still set to blast.
    r.damageClass = power > 0 ? 1 : 0;
    r.damageKind = kKindBlast;
    return r;
}

// Sets no power, accuracy or damage kind: a tool that strikes, such as the shock rod, has to add
// them through the returned reference.
ItemTypeRecord& Tool(std::vector<ItemTypeRecord>& items, int n, const char* name, int weight, int w, int h) {
    ItemTypeRecord& r = Carried(items, n, name, weight, w, h);
    r.handSprite = static_cast<uint16_t>(8 * n);
    r.category = kCatDevice;
    return r;
}

// Bodies lie first on a tile (stacking rank 1) and fill a backpack.
ItemTypeRecord& Body(std::vector<ItemTypeRecord>& items, int n, const char* name) {
    // Weight 22 and 2 x 3 cells for each body, a quarter of a large one included, so a large
    // unit's four quarters come to 88 together.
    ItemTypeRecord& r = Carried(items, n, name, 22, 2, 3);
    r.twoHanded = 1;
    r.storageSize = 3;
    return r;
}

// Goes through Base and not Carried, so the item gets no size, weight or floor sprite here, and
// its inventory picture stays an empty frame unless a caller sets a floor sprite afterwards.
ItemTypeRecord& Stored(std::vector<ItemTypeRecord>& items, int n, const char* name, int price, int storage) {
    ItemTypeRecord& r = Base(items, n, name);
    r.price = price;
    r.storageSize = static_cast<uint8_t>(storage);
    return r;
}

// Sets price and workshop hours on a record that is already built. It returns nothing, so it has
// to be the outermost call. It also overwrites the price given to Stored, which is why callers
// pass the same figure twice. Without a materials list that field is left alone; a list may not be
// longer than the array.
void Make(ItemTypeRecord& r, int price, int hours, std::initializer_list<uint8_t> materials = {}) {
    r.price = price;
    r.engineerHours = static_cast<uint16_t>(hours);
    size_t i = 0;
    for (uint8_t m : materials) r.materials[i++] = m;
}

// The rounds given to a weapon must equal those of each clip it lists, and the clip numbers must
// be the ones AddClips fills. The field gun, for example, lists 40, 41 and 42 with 6 rounds, and
// those three clips hold 6 each.
void AddHandWeapons(std::vector<ItemTypeRecord>& v) {
    Make(Weapon(v, 1, "Sidearm", 5, 1, 2, kCatPistol, false, {0, 60, 78, 0, 18, 30}, {36}, 12), 800, 120);
    // The arc weapons list no clips and carry 255 rounds. With no clip to supply the damage, power
    // and kind are set on the weapon itself, which is why the reference is kept before Make is
    // called.
    ItemTypeRecord& arcSidearm = Weapon(v, 2, "Arc sidearm", 6, 1, 2, kCatPistol, false, {0, 65, 85, 0, 20, 35}, {}, 255);
    arcSidearm.power = 40;
    arcSidearm.damageKind = kKindArc;
    Make(arcSidearm, 20000, 300, {0, 0, 0, 0});
    // Ion arms and their clips go through Make with price 0 and 0 hours, unlike the arc weapons,
    // which have both.
    Make(Weapon(v, 3, "Ion sidearm", 4, 1, 2, kCatPistol, false, {0, 65, 85, 0, 30, 60}, {37}, 26), 0, 0);
    Make(Weapon(v, 4, "Carbine", 8, 1, 3, kCatRifle, true, {35, 60, 110, 35, 25, 80}, {38}, 20), 3000, 200);
    ItemTypeRecord& arcCarbine = Weapon(v, 5, "Arc carbine", 8, 1, 3, kCatRifle, true, {46, 65, 100, 34, 25, 50}, {}, 255);
    arcCarbine.power = 60;
    arcCarbine.damageKind = kKindArc;
    Make(arcCarbine, 36000, 500);
    Make(Weapon(v, 6, "Ion carbine", 8, 1, 3, kCatRifle, true, {50, 86, 100, 35, 30, 60}, {39}, 28), 0, 0);
    Make(Weapon(v, 7, "Field gun", 18, 2, 3, kCatRifle, true, {0, 60, 90, 0, 33, 80}, {40, 41, 42}, 6), 6400, 260);
    Make(Weapon(v, 8, "Repeater gun", 19, 2, 3, kCatRifle, true, {32, 56, 82, 40, 33, 80}, {43, 44, 45}, 14), 13500, 320);
    ItemTypeRecord& arcLance = Weapon(v, 9, "Arc lance", 15, 2, 3, kCatRifle, true, {0, 50, 84, 0, 33, 60}, {}, 255);
    arcLance.power = 85;
    arcLance.damageKind = kKindArc;
    Make(arcLance, 61000, 700, {0, 2, 0, 0});
    Make(Weapon(v, 10, "Rocket tube", 10, 2, 3, kCatRocket, true, {0, 65, 115, 0, 45, 75}, {46, 47, 48}, 1), 4000, 240);
    Make(Weapon(v, 11, "Ion lance", 12, 2, 3, kCatRifle, true, {50, 75, 110, 60, 30, 60}, {49}, 35), 0, 0);
    Make(Weapon(v, 12, "Shock mortar", 16, 2, 3, kCatRocket, true, {0, 75, 120, 0, 30, 60}, {50}, 1), 0, 0);
    Make(Weapon(v, 13, "Seeker tube", 16, 2, 3, kCatRocket, true, {0, 0, 80, 0, 0, 70}, {51}, 1), 0, 0);
}

// Numbers 36 to 51 follow the order of the weapons that use them. Changing a number or a round
// count here means changing the weapon's entry as well.
void AddClips(std::vector<ItemTypeRecord>& v) {
    Make(Clip(v, 36, "Sidearm magazine", 1, 1, 12, 26, 0, kKindKinetic), 70, 20);
    Make(Clip(v, 37, "Ion sidearm cell", 1, 1, 26, 52, 0, kKindIon), 0, 0);
    Make(Clip(v, 38, "Carbine magazine", 2, 1, 20, 30, 0, kKindKinetic), 200, 25);
    Make(Clip(v, 39, "Ion carbine cell", 2, 1, 28, 80, 0, kKindIon), 0, 0);
    Make(Clip(v, 40, "Field gun slugs", 6, 2, 6, 56, 0, kKindKinetic), 300, 30);
    Make(Clip(v, 41, "Field gun blast shells", 6, 2, 6, 52, 1, kKindBlast), 500, 30);
    Make(Clip(v, 42, "Field gun fire shells", 6, 2, 6, 60, 2, kKindFire), 600, 30);
    Make(Clip(v, 43, "Repeater slug belt", 5, 2, 14, 42, 0, kKindKinetic), 500, 32);
    Make(Clip(v, 44, "Repeater blast belt", 5, 2, 14, 44, 1, kKindBlast), 700, 32);
    Make(Clip(v, 45, "Repeater fire belt", 5, 2, 14, 48, 2, kKindFire), 650, 32);
    Make(Clip(v, 46, "Light rocket", 6, 3, 1, 75, 1, kKindBlast), 600, 40);
    Make(Clip(v, 47, "Heavy rocket", 8, 3, 1, 100, 1, kKindBlast), 900, 40);
    Make(Clip(v, 48, "Fire rocket", 8, 3, 1, 90, 2, kKindFire), 1200, 40);
    Make(Clip(v, 49, "Ion lance cell", 3, 1, 35, 115, 0, kKindIon), 0, 0);
    Make(Clip(v, 50, "Shock charge", 7, 2, 1, 90, 1, kKindShock), 0, 0);
    Make(Clip(v, 51, "Seeker charge", 8, 3, 1, 200, 1, kKindBlast), 0, 0);
}

void AddGrenadesAndTools(std::vector<ItemTypeRecord>& v) {
    // The cell filler's type is also the blast of the debris round a
    // crashed ZAV.
    ItemTypeRecord& debris = v[0];
    // Type 0 has already been named and stripped of its storage size by DemoItems. Only the damage
    // fields are added, without another call to Base, which would set the storage size back to 1.
    debris.damageClass = 1;
    debris.damageKind = kKindBlast;
    debris.power = 80;
    Make(Grenade(v, 14, "Flare", 0), 60, 10);
    // Smoke spreads as a fire does (20 a tile) but burns nothing.
    ItemTypeRecord& smoke = Grenade(v, 15, "Smoke canister", 60);
    // With power 60 Grenade has just chosen class 1 and blast, so both must be replaced after the
    // call.
    smoke.damageClass = 2;
    smoke.damageKind = kKindFire;
    Make(smoke, 150, 15);
    Make(Grenade(v, 16, "Tripwire mine", 70), 400, 40);
    Make(Grenade(v, 17, "Frag grenade", 50), 300, 20);
    // Also the blast of the crash trail of a small ZAV: strong enough to
    // scorch the ground.
    Make(Grenade(v, 18, "Ion grenade", 150), 0, 0);
    Make(Grenade(v, 19, "Breaching charge", 110), 500, 30);
    Make(Tool(v, 20, "Motion scanner", 4, 1, 2), 3000, 180);
    Make(Tool(v, 21, "Field medkit", 3, 2, 1), 2000, 120);
    ItemTypeRecord& rod = Tool(v, 22, "Shock rod", 3, 1, 3);
    // The rod takes no clip, so its power sits on the item. Just the middle, snap, accuracy is
    // filled; 100 there leaves automatic and aimed use at 0.
    rod.power = 65;
    rod.damageKind = kKindShock;
    rod.accuracy = {0, 100, 0};
    Make(rod, 9000, 400, {0, 1, 0, 0});
    Make(Tool(v, 23, "Neural probe", 3, 1, 2), 16000, 450);
    Make(Tool(v, 24, "Psi lens", 5, 1, 3), 30000, 600, {0, 2, 0, 1});
}

// Rack weapons take 6 units of storage and 400 hours, their supplies 1 unit and 40 hours. Supplies
// 56, 57 and 58 are the numbers the tank table below refers to as clips.
void AddCraftAndTankItems(std::vector<ItemTypeRecord>& v) {
    struct Armament { int n; const char* name; int price; };
    for (const Armament& a : {Armament{25, "Rail gun", 30000}, Armament{26, "Spear missile rack", 16000},
                              Armament{27, "Hammer missile rack", 48000}, Armament{28, "Pulse beam", 60000},
                              Armament{29, "Ion projector", 140000}, Armament{30, "Nova missile rack", 220000}})
        Make(Stored(v, a.n, a.name, a.price, 6), a.price, 400);
    struct Supply { int n; const char* name; int price; };
    for (const Supply& s : {Supply{52, "Rail slugs", 400}, Supply{53, "Spear missile", 3000},
                            Supply{54, "Hammer missile", 6000}, Supply{55, "Nova missile", 9000},
                            Supply{56, "Crawler shells", 300}, Supply{57, "Crawler rockets", 900},
                            Supply{58, "Skimmer seeker charges", 1500}})
        Make(Stored(v, s.n, s.name, s.price, 1), s.price, 40);

    // Tanks: the item is the vehicle and its mounted weapon at once.
    struct Tank { int n; const char* name; uint16_t clip; uint8_t rounds; int power; uint8_t kind; };
    // The clip column points at item records: 56 to 58 from the supplies above and 105, the ion
    // fuel, from AddStores. Clip 0 marks the arc crawler, which has 255 rounds like the arc hand
    // weapons.
    for (const Tank& t : {Tank{31, "Crawler, gun", 56, 30, 60, kKindKinetic},
                          Tank{32, "Crawler, rockets", 57, 8, 75, kKindBlast},
                          Tank{33, "Crawler, arc", 0, 255, 90, kKindArc},
                          Tank{34, "Skimmer, ion", 105, 50, 110, kKindIon},
                          Tank{35, "Skimmer, seeker", 58, 8, 140, kKindBlast}}) {
        ItemTypeRecord& r = Stored(v, t.n, t.name, 500000, 10);
        r.weight = 60;
        r.width = 2;
        r.height = 2;
        r.twoHanded = 1;
        r.acceptedClips = {t.clip, 0, 0};
        r.roundsPerClip = t.rounds;
        // Only a tank without a clip keeps the table's power: the arc crawler, with clip 0, stores
        // 90, while the gun crawler, with clip 56, stores 0 although its row says 60.
        r.power = t.clip ? 0 : static_cast<uint16_t>(t.power);
        r.damageKind = t.kind;
        // Item 35 is the exception with aimed fire alone, 100 for a cost of 75. The others get
        // snap 60 for 33 and aimed 90 for 80. The two lines must agree on which modes exist.
        r.accuracy = t.n == 35 ? std::array<uint8_t, 3>{0, 0, 100} : std::array<uint8_t, 3>{0, 60, 90};
        r.timeCost = t.n == 35 ? std::array<uint8_t, 3>{0, 0, 75} : std::array<uint8_t, 3>{0, 33, 80};
        r.engineerHours = 1200;
    }
}

// The extra quarters come in threes from 125: 125 to 127 belong to body 75, 128 to 130 to 76, 131
// to 133 to 66, 134 to 136 to the orbix, 99, and 137 to 139 to 69. The first quarter is the body's
// own record, so a new large unit needs three more numbers in a row.
void AddBodiesAndCaptives(std::vector<ItemTypeRecord>& v) {
    struct Named { int n; const char* name; };
    for (const Named& b : {Named{59, "Vorlan corpse"}, Named{60, "Ophrin corpse"}, Named{61, "Hovrel corpse"},
                           Named{62, "Brakk corpse"}, Named{63, "Lumarch corpse"}, Named{64, "Charred remains"},
                           Named{65, "Klix corpse"}, Named{66, "Fang beast remains"}, Named{67, "Glomer corpse"},
                           Named{68, "Rokhul corpse"}, Named{69, "Strider wreck"}})
        Body(v, b.n, b.name).price = 5000;
    // These bodies go through the same builder as the ones above but are given no price; the
    // corpses above are set to 5000.
    for (const Named& b : {Named{70, "Fallen soldier"}, Named{71, "Fallen soldier, plated"},
                           Named{72, "Fallen soldier, flight suit"}, Named{73, "Civilian, man"},
                           Named{74, "Civilian, woman"}, Named{75, "Crawler wreck"}, Named{76, "Skimmer wreck"}})
        Body(v, b.n, b.name);
    // The other three quarters of a large unit's body, north-east,
    // south-west and south-east of the one above.
    for (const Named& q : {Named{125, "Crawler wreck, bow"}, Named{126, "Crawler wreck, flank"},
                           Named{127, "Crawler wreck, stern"}, Named{128, "Skimmer wreck, bow"},
                           Named{129, "Skimmer wreck, flank"}, Named{130, "Skimmer wreck, stern"},
                           Named{131, "Fang beast remains, haunch"}, Named{132, "Fang beast remains, flank"},
                           Named{133, "Fang beast remains, tail"}, Named{134, "Orbix hull, rim"},
                           Named{135, "Orbix hull, keel"}, Named{136, "Orbix hull, vane"},
                           Named{137, "Strider wreck, leg"}, Named{138, "Strider wreck, flank"},
                           Named{139, "Strider wreck, tail"}})
        Body(v, q.n, q.name);
    // Wrecks and quarters cannot be picked up: they are kept off the ground
    // list.
    for (int n : {75, 76}) v[static_cast<size_t>(n)].itemKind = 2;
    // The range has to cover exactly the quarters listed above. Body does not set the kind, so a
    // quarter added outside 125 to 139 would be left without the mark.
    for (int n = 125; n <= 139; ++n) v[static_cast<size_t>(n)].itemKind = 2;

    // Captives have neither price nor storage size. The run 77 to 104 was full, so the Lumarch
    // pilot sits at 114 and the chieftains at 144 to 148, numbers the stores list steps round.
    for (const Named& c : {Named{77, "Vorlan drone"}, Named{78, "Vorlan technician"}, Named{79, "Vorlan pilot"},
                           Named{80, "Vorlan tender"}, Named{81, "Vorlan overlord"}, Named{82, "Ophrin drone"},
                           Named{83, "Ophrin technician"}, Named{84, "Ophrin pilot"}, Named{85, "Ophrin tender"},
                           Named{86, "Ophrin overlord"}, Named{87, "Hovrel drone"}, Named{88, "Hovrel technician"},
                           Named{89, "Hovrel pilot"}, Named{90, "Hovrel tender"}, Named{91, "Hovrel overlord"},
                           Named{92, "Brakk drone"}, Named{93, "Brakk technician"}, Named{94, "Brakk pilot"},
                           Named{95, "Lumarch drone"}, Named{96, "Lumarch technician"}, Named{97, "Lumarch tender"},
                           Named{98, "Lumarch overlord"}, Named{99, "Orbix"}, Named{100, "Klix"},
                           Named{101, "Fang beast"}, Named{102, "Rokhul"}, Named{103, "Glomer"},
                           Named{104, "Strider"}, Named{114, "Lumarch pilot"}, Named{144, "Ophrin chieftain"},
                           Named{145, "Brakk chieftain"}, Named{146, "Hovrel chieftain"},
                           Named{147, "Lumarch chieftain"}, Named{148, "Vorlan chieftain"}})
        Stored(v, c.n, c.name, 0, 0);
    // A downed orbix leaves its hull on the ground: the captive's record is
    // also the body's north-west quarter.
    v[99].floorSprite = 99;
}

void AddStores(std::vector<ItemTypeRecord>& v) {
    // Besides being a store, this number is the clip of the ion skimmer, so it cannot be moved
    // without changing the tank table.
    Stored(v, 105, "Ion fuel", 5000, 1);
    Stored(v, 106, "Hull alloy", 6500, 1);
    Stored(v, 107, "Power core", 250000, 3);
    Stored(v, 108, "Alien rations", 5000, 1);
    Stored(v, 109, "Navigation module", 80000, 3);
    Stored(v, 110, "Resonance crystal", 60000, 1);
    Stored(v, 111, "Stasis pod", 15000, 2);
    // Staff share the item table with goods but have price 0 and take no storage.
    Stored(v, 112, "Engineer", 0, 0);
    Stored(v, 113, "Scientist", 0, 0);
    Stored(v, 115, "Data slate", 40000, 1);
    Stored(v, 116, "Alien scalpel set", 20000, 1);
    // Craft, as the market and the workshops list them.
    Stored(v, 117, "Skylark transport", 500000, 0);
    // Craft have a price but storage size 0, and do not go through Make, so no hours are set for
    // them here.
    Stored(v, 118, "Falcon interceptor", 600000, 0);
    Stored(v, 119, "Harrier interceptor", 900000, 0);
    Stored(v, 120, "Veldrake", 1200000, 0);
    Stored(v, 121, "Tormask", 2000000, 0);
    // Armour is both sold and made: Stored gives the storage size, and Make repeats the price and
    // adds hours and materials.
    Make(Stored(v, 122, "Combat vest", 22000, 4), 22000, 800, {0, 4, 0, 0});
    Make(Stored(v, 123, "Plated suit", 54000, 5), 54000, 1400, {0, 6, 0, 1});
    Make(Stored(v, 124, "Flight suit", 85000, 6), 85000, 2000, {1, 8, 0, 1});
    // Sixteen names for the sixteen numbers 149 to 164, picked by n - 149: 149 takes "Gravity
    // coil" and 164 "Mind lattice". The list and the loop's bounds must change together, or the
    // index runs past the names.
    const char* artefacts[] = {"Gravity coil", "Ion emitter", "Phase lattice", "Hull weave", "Signal beacon",
                               "Nerve relay", "Cold forge", "Field shaper", "Star chart", "Lens array",
                               "Pulse capacitor", "Vapour still", "Echo chamber", "Drift anchor",
                               "Spore vault", "Mind lattice"};
    // 125..139 are the quarters of the large units' bodies; the artefacts
    // come after the last type the rules name.
    for (int n = 149; n <= 164; ++n) Stored(v, n, artefacts[n - 149], 30000, 1);
    // Built on Base alone, so the claws have no size and no floor sprite. Like the arc weapons
    // they hold 255 rounds and carry their own power, and like the shock rod they have only the
    // snap accuracy.
    ItemTypeRecord& claws = Base(v, 141, "Claws");
    claws.power = 40;
    claws.roundsPerClip = 255;
    claws.accuracy = {0, 100, 0};
    // Number 140 is given to no item, so it keeps the "Unused" record from DemoItems.
    Stored(v, 142, "Bio tank", 35000, 2);
    Stored(v, 143, "Core reactor", 90000, 4);
}

// -------------------------------------------------------------- tile parts --

TilePartRecord Part(int index) {
    // The starting point of each tile part. The part shows the frame with its own number in every
    // animation phase, so it stands still until a builder such as SlidingDoor replaces the frames.
    // The index is narrowed to a byte and must stay below 256.
    TilePartRecord p;
    p.frames.fill(static_cast<uint8_t>(index));
    p.ignitionThreshold = 255;   // only what is said to burn catches fire
    return p;
}

// destroyed is the number of the part that takes this one's place when it breaks, 0 for none.
TilePartRecord Floor(int index, uint8_t armour, uint8_t destroyed) {
    TilePartRecord p = Part(index);
    // Only the lowest layer is filled, so the floor is a thin slab and the space above it stays
    // open to fire.
    p.loft[0] = kLoftFull;
    p.armour = armour;
    p.blastAbsorption = 4;
    p.destroyedForm = destroyed;
    p.minimapSymbol = 1;
    return p;
}

TilePartRecord Wall(int index, bool west, uint8_t armour, uint8_t destroyed, int layers = 12) {
    TilePartRecord p = Part(index);
    // Layers fill from the bottom up, so a smaller count makes a lower wall: 12 by default, 4 for
    // a fence, 3 for a broken wall. The count must not exceed the size of loft.
    for (int l = 0; l < layers; ++l) p.loft[static_cast<size_t>(l)] = west ? kLoftWestStrip : kLoftNorthStrip;
    p.armour = armour;
    p.blastAbsorption = 30;
    // 255 bars walking and 0 leaves it free. Doors and broken walls start from this wall and clear
    // it again, so their changes have to come after the call.
    p.walking = 255;
    p.blocksSight = 1;
    p.destroyedForm = destroyed;
    p.minimapSymbol = 2;
    return p;
}

// solid decides four things at once: blast absorption, walking, sight and the minimap symbol. It
// does not affect the shape, so a bench that is not solid still stops fire in its three layers.
// Parts that block the way but not the view, such as the lamp or the table, are made solid and
// then have blocksSight cleared.
TilePartRecord Content(int index, uint8_t loftTemplate, int layers, uint8_t armour, uint8_t destroyed, bool solid) {
    TilePartRecord p = Part(index);
    for (int l = 0; l < layers; ++l) p.loft[static_cast<size_t>(l)] = loftTemplate;
    p.armour = armour;
    p.blastAbsorption = solid ? 20 : 2;
    p.walking = solid ? 255 : 0;
    p.blocksSight = solid ? 1 : 0;
    p.destroyedForm = destroyed;
    p.minimapSymbol = solid ? 3 : 0;
    return p;
}

TilePartRecord SlidingDoor(int index, bool west, int order) {
    TilePartRecord p = Wall(index, west, 150, 0);
    // Each door owns eight frames in a row from kDoorFramesBase, chosen by order: order 2 uses the
    // base plus 16 to plus 23. Two doors with the same order would show the same pictures; 0 to 3
    // are taken.
    for (int phase = 0; phase < 8; ++phase)
        p.frames[static_cast<size_t>(phase)] = static_cast<uint8_t>(kDoorFramesBase + 8 * order + phase);
    p.walking = 0;   // the walker opens it on the way
    p.slidingDoor = 1;
    p.minimapSymbol = 4;
    return p;
}

// Unlike a sliding door it keeps the single frame from Part. It can be walked through but still
// blocks sight, as the wall it is built from does.
TilePartRecord HingedDoor(int index, bool west) {
    TilePartRecord p = Wall(index, west, 60, 0);
    p.walking = 0;
    p.hingedDoor = 1;
    p.minimapSymbol = 4;
    return p;
}

TilePartRecord Stairs(int index, int8_t height) {
    TilePartRecord p = Content(index, kLoftFull, height <= -16 ? 8 : 4, 120, 0, false);
    // Heights are negative going up, and the shape has one layer for each two units: -8 gives 4
    // layers and -16 gives 8. Not being solid, the stairs can be walked on and seen across.
    p.heightOffset = height;
    p.drawYOffset = height;
    return p;
}

// Takes the part by value and returns the changed copy, so it wraps round any builder. In the
// table below, kind 10 goes to the structure, such as floors, walls, doors and stairs, and lower
// numbers to single objects.
TilePartRecord AlienMaterial(TilePartRecord p, uint8_t recoveryKind) {
    p.recoveryKind = recoveryKind;
    p.stepSound = 1;
    return p;
}

}  // namespace

// Builds the whole table afresh at each call. The inventory art calls it too, so the pictures in
// "bigobs" and the records in "objects.dat" come from the same data.
std::vector<ItemTypeRecord> DemoItems() {
    // The table gets its full size at once and never grows, which keeps the references the
    // builders return valid. An item number must be below kDemoItemTypeCount; the builders do not
    // check it.
    std::vector<ItemTypeRecord> items(kDemoItemTypeCount);
    // Type 0 fills the extra cells of a large item. (Named in the one pass:
    // a second assignment of its name trips a false GCC 12 warning.)
    for (int n = 0; n < kDemoItemTypeCount; ++n) Base(items, n, n == 0 ? "-" : "Unused");
    // Base has just given type 0 a storage size of 1; as a filler cell it must count for nothing.
    ItemTypeRecord& filler = items[0];
    filler.weight = 0;
    filler.storageSize = 0;
    // These six fill separate numbers, so their order is free, but they must follow the loop
    // above, which would overwrite names, categories and storage sizes.
    AddHandWeapons(items);
    AddClips(items);
    AddGrenadesAndTools(items);
    AddCraftAndTankItems(items);
    AddBodiesAndCaptives(items);
    AddStores(items);
    return items;
}

// In each box the first pair of numbers runs west to east and the second north to south, over a
// tile of 0 to 15. The crate's 3 to 12 leaves a margin of 3 on each side; the west strip covers 0
// to 1 across and the full depth.
std::vector<LoftTemplate> DemoLoftTemplates() {
    std::vector<LoftTemplate> t(kDemoLoftCount);
    t[kLoftEmpty] = LoftEmpty();
    t[kLoftFull] = LoftFull();
    t[kLoftWestStrip] = LoftBox(0, 1, 0, 15);
    t[kLoftNorthStrip] = LoftBox(0, 15, 0, 1);
    t[kLoftCrate] = LoftBox(3, 12, 3, 12);
    t[kLoftPillar] = LoftBox(6, 9, 6, 9);
    t[kLoftHull] = LoftBox(1, 14, 1, 14);
    t[kLoftCornerPost] = LoftBox(0, 2, 0, 2);
    return t;
}

std::vector<TilePartRecord> DemoTileParts() {
    std::vector<TilePartRecord> p(kDemoPartCount);
    // Gives each number a usable record first, so parts not named below still show their own frame
    // and do not catch fire.
    for (int i = 0; i < kDemoPartCount; ++i) p[static_cast<size_t>(i)] = Part(i);

    // Damage moves along a chain of parts: ground with armour 20 becomes scorched ground, whose
    // armour is 80 and which has no further form.
    p[kPartGround] = Floor(kPartGround, 20, kPartScorched);
    p[kPartScorched] = Floor(kPartScorched, 80, 0);
    p[kPartFillFloor] = Floor(kPartFillFloor, 255, 0);
    p[kPartFillRock] = Content(kPartFillRock, kLoftFull, 12, 255, 0, true);
    p[kPartSupport] = Content(kPartSupport, kLoftPillar, 12, 100, kPartRubble, true);
    p[kPartStairsLow] = Stairs(kPartStairsLow, -8);
    p[kPartStairsHigh] = Stairs(kPartStairsHigh, -16);
    p[kPartLiftFloor] = Floor(kPartLiftFloor, 255, 0);
    // Extra fields are set after the assignment, which replaces the whole record; the other way
    // round they would be lost.
    p[kPartLiftFloor].verticalMoves = 1;
    p[kPartLiftFloor].stepSound = 1;
    p[kPartLamp] = Content(kPartLamp, kLoftPillar, 10, 30, kPartRubble, true);
    p[kPartLamp].blocksSight = 0;
    p[kPartLamp].light = 2;
    p[kPartRubble] = Content(kPartRubble, kLoftCrate, 2, 50, 0, false);
    p[kPartMetalFloor] = Floor(kPartMetalFloor, 60, kPartScorched);
    p[kPartMetalFloor].stepSound = 1;
    // A broken wall is a part of its own: brick with armour 50 turns into a stub with armour 30
    // and three layers, which can be crossed and seen over, and that one leaves nothing. Metal
    // walls and windows end in the same stubs.
    p[kPartBrickWestWall] = Wall(kPartBrickWestWall, true, 50, kPartBrokenWestWall);
    p[kPartBrickNorthWall] = Wall(kPartBrickNorthWall, false, 50, kPartBrokenNorthWall);
    p[kPartBrokenWestWall] = Wall(kPartBrokenWestWall, true, 30, 0, 3);
    p[kPartBrokenWestWall].walking = 0;
    p[kPartBrokenWestWall].blocksSight = 0;
    p[kPartBrokenNorthWall] = Wall(kPartBrokenNorthWall, false, 30, 0, 3);
    p[kPartBrokenNorthWall].walking = 0;
    p[kPartBrokenNorthWall].blocksSight = 0;
    p[kPartMetalNorthWall] = Wall(kPartMetalNorthWall, false, 120, kPartBrokenNorthWall);
    p[kPartMetalWestWall] = Wall(kPartMetalWestWall, true, 120, kPartBrokenWestWall);
    p[kPartSlidingWestDoor] = SlidingDoor(kPartSlidingWestDoor, true, 0);
    p[kPartSlidingNorthDoor] = SlidingDoor(kPartSlidingNorthDoor, false, 1);
    p[kPartWestWindow] = Wall(kPartWestWindow, true, 15, kPartBrokenWestWall);
    p[kPartWestWindow].blocksSight = 0;
    p[kPartCornerPost] = Content(kPartCornerPost, kLoftCornerPost, 12, 120, 0, true);
    p[kPartHingedWestDoor] = HingedDoor(kPartHingedWestDoor, true);
    p[kPartHingedNorthDoor] = HingedDoor(kPartHingedNorthDoor, false);
    p[kPartNorthWindow] = Wall(kPartNorthWindow, false, 15, kPartBrokenNorthWall);
    p[kPartNorthWindow].blocksSight = 0;
    // A fence keeps the wall's bar on walking but is only four layers high and does not hide what
    // is behind it.
    p[kPartWestFence] = Wall(kPartWestFence, true, 20, 0, 4);
    p[kPartWestFence].blocksSight = 0;
    p[kPartNorthFence] = Wall(kPartNorthFence, false, 20, 0, 4);
    p[kPartNorthFence].blocksSight = 0;
    // A stack breaks down in steps: stack with armour 40, single crate with 25, rubble with 50,
    // then nothing.
    p[kPartCrateStack] = Content(kPartCrateStack, kLoftCrate, 12, 40, kPartCrate, true);

    p[kPartBush] = Content(kPartBush, kLoftCrate, 4, 10, 0, false);
    // A lower number catches fire sooner: grass and the fuel drum have 5, the bush 10, the tree
    // 20, against the 255 that Part gives.
    p[kPartBush].ignitionThreshold = 10;
    p[kPartTree] = Content(kPartTree, kLoftPillar, 12, 40, kPartStump, true);
    p[kPartTree].ignitionThreshold = 20;
    // The stump is built afresh, so the tree's ignition threshold does not pass to it and it stays
    // at 255.
    p[kPartStump] = Content(kPartStump, kLoftPillar, 2, 40, 0, false);
    p[kPartBoulder] = Content(kPartBoulder, kLoftCrate, 8, 255, 0, true);
    p[kPartCrate] = Content(kPartCrate, kLoftCrate, 6, 25, kPartRubble, true);
    p[kPartFuelDrum] = Content(kPartFuelDrum, kLoftPillar, 6, 15, kPartRubble, true);
    p[kPartFuelDrum].explosivePower = 60;
    p[kPartFuelDrum].ignitionThreshold = 5;
    p[kPartTable] = Content(kPartTable, kLoftCrate, 4, 20, kPartRubble, true);
    p[kPartTable].blocksSight = 0;
    p[kPartBench] = Content(kPartBench, kLoftCrate, 3, 20, kPartRubble, false);
    // With an empty template and no layers the grass stops neither fire, walking nor sight; it is
    // there to be drawn and to burn.
    p[kPartTallGrass] = Content(kPartTallGrass, kLoftEmpty, 0, 5, 0, false);
    p[kPartTallGrass].ignitionThreshold = 5;
    // A hedge keeps the threshold of 255, but the bush it breaks into has 10, so it can catch fire
    // once it has been shot down.
    p[kPartHedge] = Content(kPartHedge, kLoftCrate, 6, 15, kPartBush, true);
    p[kPartHedge].blocksSight = 0;
    p[kPartWreckage] = Content(kPartWreckage, kLoftCrate, 5, 60, kPartRubble, true);
    p[kPartCactus] = Content(kPartCactus, kLoftPillar, 7, 15, 0, true);
    p[kPartCactus].blocksSight = 0;
    p[kPartRocks] = Content(kPartRocks, kLoftCrate, 2, 255, 0, false);

    for (int i = kPartHullWestWall; i <= kPartLastHullWall; ++i) {
        p[static_cast<size_t>(i)] = Wall(i, true, 200, 0);
        // Hull walls get a minimap symbol of their own in place of the 2 that Wall sets.
        p[static_cast<size_t>(i)].minimapSymbol = 5;
    }
    // The floor variants differ from the plain ground in their frame alone: same armour, same
    // scorched form.
    for (int i = kPartGrassFloor; i <= kPartLastFloorVariant; ++i)
        p[static_cast<size_t>(i)] = Floor(i, 20, kPartScorched);

    p[kPartAlienFillContent] = Content(kPartAlienFillContent, kLoftFull, 12, 255, 0, true);
    p[kPartAlienFillFloor] = Floor(kPartAlienFillFloor, 255, 0);
    p[kPartAlienHullFloor] = AlienMaterial(Floor(kPartAlienHullFloor, 200, 0), 10);
    p[kPartAlienLiftFloor] = AlienMaterial(Floor(kPartAlienLiftFloor, 255, 0), 10);
    p[kPartAlienLiftFloor].verticalMoves = 1;
    p[kPartAlienFloor] = AlienMaterial(Floor(kPartAlienFloor, 200, 0), 10);
    p[kPartAlienWestWall] = AlienMaterial(Wall(kPartAlienWestWall, true, 220, 0), 10);
    p[kPartAlienNorthWall] = AlienMaterial(Wall(kPartAlienNorthWall, false, 220, 0), 10);
    p[kPartAlienSlidingWestDoor] = AlienMaterial(SlidingDoor(kPartAlienSlidingWestDoor, true, 2), 10);
    p[kPartAlienSlidingNorthDoor] = AlienMaterial(SlidingDoor(kPartAlienSlidingNorthDoor, false, 3), 10);
    // The wreck this turns into is not wrapped in AlienMaterial, so a power source that has been
    // destroyed no longer carries recovery kind 2. Its explosive power of 120 is twice the fuel
    // drum's.
    p[kPartPowerSource] = AlienMaterial(Content(kPartPowerSource, kLoftHull, 10, 60, kPartWreckedPowerSource, true), 2);
    p[kPartPowerSource].explosivePower = 120;
    p[kPartPowerSource].light = 1;
    p[kPartWreckedPowerSource] = Content(kPartWreckedPowerSource, kLoftCrate, 3, 80, 0, false);
    // This and the next four each have their own recovery kind, and all break into plain rubble,
    // which has none set, so the kind is lost with the object.
    p[kPartNavigationConsole] = AlienMaterial(Content(kPartNavigationConsole, kLoftCrate, 5, 50, kPartRubble, true), 3);
    p[kPartStoragePod] = AlienMaterial(Content(kPartStoragePod, kLoftCrate, 6, 40, kPartRubble, true), 5);
    p[kPartSurgeryCouch] = AlienMaterial(Content(kPartSurgeryCouch, kLoftCrate, 4, 40, kPartRubble, true), 7);
    p[kPartRationStore] = AlienMaterial(Content(kPartRationStore, kLoftCrate, 6, 40, kPartRubble, true), 8);
    p[kPartAlienDevice] = AlienMaterial(Content(kPartAlienDevice, kLoftPillar, 8, 60, kPartRubble, true), 9);
    // No shape and not solid: the part exists for its light and gets in the way of nothing.
    p[kPartAlienLight] = Content(kPartAlienLight, kLoftEmpty, 0, 255, 0, false);
    p[kPartAlienLight].light = 1;
    p[kPartAlienStairsLow] = AlienMaterial(Stairs(kPartAlienStairsLow, -8), 10);
    p[kPartAlienStairsHigh] = AlienMaterial(Stairs(kPartAlienStairsHigh, -16), 10);
    // The range stops before the join wall, whose number comes right after the corridor floors;
    // with <= it would be made a floor first and then replaced below.
    for (int i = kPartAlienCorridorFloor; i < kPartAlienJoinNorthWall; ++i)
        p[static_cast<size_t>(i)] = AlienMaterial(Floor(i, 200, 0), 10);
    // The join walls have armour 255, the most a byte can hold, against 220 for the ordinary alien
    // walls.
    p[kPartAlienJoinNorthWall] = AlienMaterial(Wall(kPartAlienJoinNorthWall, false, 255, 0), 10);
    p[kPartAlienJoinWestWall] = AlienMaterial(Wall(kPartAlienJoinWestWall, true, 255, 0), 10);
    p[kPartHingedAlienWestDoor] = AlienMaterial(HingedDoor(kPartHingedAlienWestDoor, true), 10);
    p[kPartHingedAlienNorthDoor] = AlienMaterial(HingedDoor(kPartHingedAlienNorthDoor, false), 10);
    // No destroyed form: what breaks it leaves a hole.
    p[kPartWeakFloor] = Floor(kPartWeakFloor, 12, 0);
    return p;
}

// Each name here becomes one ".mc1" file with the same parts, so a new tile set that uses the
// common part numbers needs only its name added.
std::vector<std::string> DemoTileSetNames() {
    return {// terrains
            "jungle", "cultivat", "barn", "forest", "kbase1", "kbase2", "z_base", "z_wall02", "z_pods", "brain",
            "roads", "urbits", "urban", "frniture", "desert", "mount", "polar", "mars",
            // landed craft
            "plane", "veldrake", "tormask",
            // ZAVs
            "zav1", "z_ext02", "z_bits", "z_disec2", "z_oper2"};
}

void AddDemoItems(DemoSet& set) {
    set.main.Add("objects.dat", BuildObjectsDat(DemoItems()));
    set.main.Add("loftemps.dat", BuildLoftemps(DemoLoftTemplates()));
    // Built once before the loop, because the demo's tile sets share one part table and the bytes
    // are the same for each file.
    const Bytes parts = BuildMc1(DemoTileParts());
    for (const std::string& name : DemoTileSetNames()) set.main.Add(name + ".mc1", parts);
}

}  // namespace datakit
