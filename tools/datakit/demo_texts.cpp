// The demo set's texts: our own English wording, one line per text id, in
// id order within each group. Ids that no screen uses yet get a placeholder
// that names the id, so a missing text shows up on screen at once.
#include "tools/datakit/demo_texts.h"

#include <array>
#include <string>

#include "tools/datakit/demo.h"
#include "tools/datakit/text_writer.h"

namespace datakit {

namespace {

// One entry of the wording table below: a text id and the words that go into that slot. Storing
// the id beside the words lets the table skip ids and be regrouped without shifting the texts
// after a gap. DemoTexts turns these sparse pairs into the dense list, where the position alone
// says which id a text has.
struct DemoText {
    // Used directly as an index into the list DemoTexts builds. It must not be negative, because
    // the cast to size_t there would turn -1 into a huge index, and it must stay below kTextSlots,
    // because the indexing is unchecked.
    int id;
    // Points at a string literal, which lives as long as the program; DemoTexts copies it into a
    // std::string. It must not be null, since a std::string cannot be assigned from a null
    // pointer. Spaces at either end belong to the wording, because such texts are pieces joined to
    // names or numbers: with 3 soldiers and 1 tank, texts 28 and 29 give "3 soldiers and 1 tanks".
    const char* text;
};

// Ids rise through the table but leave gaps, and an id without an entry keeps the placeholder it
// was given earlier: 34 stays "Text 34". Nothing rejects a repeated id; the later entry would
// silently win. Equal wording under two ids, such as 15 and 16, is not redundant, since each id is
// a slot of its own and dropping one would bring its placeholder back. Ids 230 to 388 must stay
// out of this table: it is applied last, so an entry there would replace a soldier's name. The
// highest id is 1444, so kTextSlots has to be at least 1445.
constexpr DemoText kTexts[] = {
    // Battle: refusals and messages.
    {1, "Not enough time units"},
    {2, "Too tired to move"},
    {3, "Enemy spotted!"},
    {4, "Cannot throw that far"},
    {5, "Set the fuse (turns)"},
    {6, "The weapon is empty"},
    {7, "No target there"},
    {8, "Fatal wounds treated"},
    {9, "Nobody to treat"},
    {10, "in front of the medic"},
    {11, "Nothing to treat:"},
    {12, "no wounds and no stun"},
    {13, "Health restored"},
    {14, "Morale restored"},
    {15, " is unconscious"},
    {16, " is unconscious"},
    {17, "Level "},
    // Battle menu rows.
    {18, "Load game"},
    {19, "Save game"},
    {20, "Options"},
    {21, "Abort mission"},
    {22, "Quit game"},
    {23, "Back to battle"},
    // Quit confirmation, four lines.
    {24, "Do you really want"},
    {25, "to quit KorVane?"},
    {26, "The battle will"},
    {27, "not be saved."},
    // Abort confirmation pieces: soldiers, text 28, tanks, text 29.
    {28, " soldiers and "},
    {29, " tanks"},
    {30, "are in the landing zone;"},
    {31, "Not enough time units!"},
    // Options screen.
    {32, "Game speed"},
    {33, "Brightness"},
    {35, "Nobody to stun"},
    {36, "in front of the unit"},
    {37, "Psi attack succeeded"},
    {38, "Psi attack failed"},
    {39, " comes round"},
    {40, " comes round"},
    {41, " was killed"},
    {42, " was killed"},
    // Inventory loading conflicts (43 and 44 are one two-line box).
    {43, "Both hands are needed"},
    {44, "to load this weapon."},
    {45, "The weapon is still loaded."},
    {46, "Back on their feet"},
    {47, "The target is too large"},
    // Time-unit reserve: text 48, then the fire mode.
    {48, "Time units are reserved"},
    {49, "for burst fire"},
    {50, "for a quick shot"},
    {51, "for a careful shot"},
    {52, " is free of alien control"},
    {53, " is free of alien control"},
    {54, " falls under alien control"},
    // Inventory and unit statistics.
    {55, "Weight"},
    {56, "Time units"},
    {57, "Energy"},
    {58, "Health"},
    {59, "Fatal wounds"},
    {60, "Bravery"},
    {61, "Morale"},
    {62, "Firing"},
    {63, "Throwing"},
    {64, "Strength"},
    {65, "Psi strength"},
    {66, "Psi skill"},
    {67, "Launch"},
    {68, " kg"},
    // Base menu buttons.
    {69, "New base"},
    {70, "Base info"},
    {71, "Soldiers"},
    {72, "Hangar"},
    {73, "Build"},
    {74, "Research"},
    {75, "Production"},
    {76, "Transfer"},
    {77, "Buy"},
    {78, "Sell"},
    // A facility that cannot be demolished.
    {80, "This facility is needed"},
    {81, "by the rest of the base"},
    {82, "or is still in use."},
    // Facility placement.
    {83, "Cost"},
    {84, "Build time"},
    {85, "Upkeep"},
    {86, "Choose a place"},
    // Soldier screens.
    {87, "Soldier roster"},
    {88, "Name"},
    {89, "Craft"},
    {90, "Armour:"},
    {91, "Armour"},
    {92, "Stock"},
    {93, "None"},
    {94, "Weave vest"},
    {95, "Plate suit"},
    {96, "Glide suit"},
    // Hangar.
    {97, "Crew"},
    {98, "Equip"},
    {99, "Remove weapon"},
    {100, "Dart launcher"},
    {101, "Maul missiles"},
    {102, "Autocannon"},
    {103, "Lance beam"},
    {104, "Arc cannon"},
    {105, "Nova torpedo"},
    // Facility names, by facility type 0..16 (at most 19 characters).
    {106, "Entry shaft"},
    {107, "Barracks"},
    {108, "Laboratory"},
    {109, "Workshop"},
    {110, "Near radar"},
    {111, "Far radar"},
    {112, "Storehouse"},
    {113, "Holding cells"},
    {114, "Psi chamber"},
    {115, "Signal decoder"},
    {116, "Annexe"},
    {117, "Hangar"},
    {118, "Fire control"},
    {119, "Missile battery"},
    {120, "Beam battery"},
    {121, "Arc battery"},
    {122, "Nova battery"},
    // Soldier details.
    {123, "Rank"},
    {124, "Craft"},
    {125, "Missions"},
    {126, "Kills"},
    {127, "In sick bay, days left:"},
    // Craft type names 0..2.
    {137, "Packhorse"},
    {138, "Kite"},
    {139, "Stormcrow"},
    {140, "Sick bay"},
    // Weapon chooser headings (142 shows 7 characters, 143 shows 5).
    {141, "Weapon"},
    {142, "Stock"},
    {143, "Ammo"},
    {144, "Fuel "},
    {145, "Damage "},
    {146, "Craft weapons"},
    {147, "Soldiers aboard"},
    {148, "Tanks aboard"},
    {149, "Repairs"},
    {150, "Refuels"},
    {151, "Ready"},
    {152, "Away"},
    {153, "Status"},
    {154, "days"},
    {155, "Base"},
    // Market.
    {156, "Funds: "},
    {157, "Cost"},
    {158, "Price"},
    {159, "Soldier"},
    // Debriefing.
    {160, "Mission won"},
    {161, "Mission lost"},
    {162, "Soldiers lost"},
    {163, "Tanks lost"},
    {164, "Civilians killed"},
    {165, "Civilians saved"},
    {166, "Aliens killed"},
    {167, "Aliens captured"},
    {168, "Mission failed"},
    {169, "Alien base destroyed"},
    {170, "Base lost"},
    {171, "Hull alloy"},
    {172, "Zavium"},
    {173, "Flux crystals"},
    {174, "Ion cells"},
    {175, "Guidance modules"},
    {176, "Drive cores"},
    {177, "Sensor pods"},
    {178, "Field emitters"},
    {180, "Score"},
    // Action names (at most 29 characters).
    {181, "Burst fire"},
    {182, "Quick shot"},
    {183, "Careful shot"},
    {184, "Set fuse"},
    {185, "Psi fear"},
    {186, "Psi control"},
    {187, "Stun"},
    {188, "Guided launch"},
    {189, "Use item"},
    {190, "Use on self"},
    {191, "Throw"},
    // Soldier ranks (at most 19 characters).
    {192, "Cadet"},
    {193, "Trooper"},
    {194, "Corporal"},
    {195, "Lieutenant"},
    {196, "Major"},
    {197, "Marshal"},
    // Unit type names 0..22 (at most 39 characters). Type 0 never shows its
    // type name, so its text serves the debriefing.
    {198, "Bio-tanks"},
    {199, "Armoured soldier"},
    {200, "Heavy soldier"},
    {201, "Flying soldier"},
    {202, "Crawler - Gun"},
    {203, "Crawler - Rockets"},
    {204, "Crawler - Beam"},
    {205, "Skimmer - Arc"},
    {206, "Skimmer - Seeker"},
    {207, "Vorlan"},
    {208, "Brakk"},
    {209, "Hovrel"},
    {210, "Ophrin"},
    {211, "Lumarch"},
    {212, "Klix"},
    {213, "Glomer"},
    {214, "Civilian"},
    {215, "Civilian"},
    {216, "Orbix"},
    {217, "Rokhul"},
    {218, "X-Fang"},
    {219, "X-Trod"},
    {220, "Husk"},
    // Alien ranks (at most 19 characters); rank 2 is the ordinary one.
    {221, "Overseer"},
    {222, "Warlord"},
    {223, "Drone"},
    {224, "Technician"},
    {225, "Pilot"},
    {226, "Healer"},
    {227, "Guard"},
    {228, "Scout"},
    {229, "Beast"},
    // Action menu and options labels.
    {389, "Acc "},
    {390, "TU "},
    {391, "Scroll with the pen"},
    {392, "Show the scroll border"},
    {393, "Double tap to run"},
    {394, "Turn with the pen"},
    {395, "Pen opens the menu"},
    // Pen menu rows.
    {396, "Turn / open door"},
    {397, "Cancel the action"},
    {398, "Shrink the panel"},
    {399, "Show the panel"},
    {400, "Battle menu"},
    {401, "Close this menu"},
    {402, "Hide KorVane"},
    // Hangar cargo and popups of the base screens.
    {403, "Free cargo space: "},
    {404, "Cargo capacity: "},
    {405, "Not enough living space"},
    {406, "Not enough money"},
    {407, "No free hangar"},
    {408, "Not enough store space"},
    {409, "No ammunition for this tank"},
    {410, "No cargo space left"},
    {411, "Sales"},
    {412, "Dismiss"},
    {413, "Price: "},
    {414, "Sell this craft"},
    // Craft type names 0..4 in the market and transfer lists.
    {415, "Packhorse"},
    {416, "Kite"},
    {417, "Stormcrow"},
    {418, "Harrier"},
    {419, "Sparrowhawk"},
    // Manufacture materials (items 105, 107, 109, 106).
    {439, "Zavium"},
    {497, "Ion cell"},
    {498, "Flux crystal"},
    {505, "Hull alloy"},
    // Options screen, lower rows.
    {1031, "Music"},
    {1032, "Sound effects"},
    // Base regions by region code 128..136.
    {1033, "North America"},
    {1034, "Central America"},
    {1035, "Europe"},
    {1036, "Asia"},
    {1037, "Australia"},
    {1038, "Africa"},
    {1039, "South America"},
    {1040, "Antarctica"},
    {1041, "Far North"},
    {1042, "No building over the sea"},
    {1043, "Drag items"},
    {1067, " was destroyed"},
    // Abort confirmation: 1069 and 1071 are written by the battle menu.
    {1068, "Abort the mission?"},
    {1069, "0 soldiers and 0 tanks"},
    {1070, "are in the landing zone;"},
    {1071, "0 soldiers and 0 tanks"},
    {1072, "would be left behind."},
    {1073, "Abort the mission?"},
    // Saved-game slots and the start menu.
    {1074, "- empty -"},
    {1075, " battle"},
    {1076, "New campaign"},
    {1077, "Load a game"},
    {1078, "Titles"},
    {1079, "Quit"},
    {1083, "Back"},
    {1102, "Please wait..."},
    {1103, "Saving the game..."},
    // Debriefing buttons and second page.
    {1104, "Next"},
    {1105, "Soldier"},
    {1106, "New rank"},
    {1107, "Promotions"},
    // Pen menu rows that depend on the action mode.
    {1108, "Act here"},
    {1109, "Remove waypoint"},
    {1110, "Select / walk"},
    {1111, "Add waypoint"},
    // Base information pages.
    {1112, "Bases"},
    {1113, "Page 2"},
    {1114, "Page 1"},
    // Base defence.
    {1115, "Missile battery"},
    {1116, "Hit!"},
    {1117, "Missed"},
    {1118, "Beam battery"},
    {1119, "Arc battery"},
    {1120, "Nova battery"},
    {1121, "The ZAV closes in"},
    {1122, "The batteries reload"},
    {1123, "The attack is repelled!"},
    {1124, "The base is safe."},
    {1125, "The defences are down!"},
    {1126, "Prepare to fight inside."},
    {1127, "OK"},
    // Final mission briefings.
    {1128, "The last stronghold."},
    {1129, "Your squad has landed."},
    {1130, "The last stronghold:"},
    {1131, "first stage, the surface."},
    {1132, "Find the way down."},
    {1133, "Destroy the core to win."},
    {1135, "Fight down to the core."},
    // New base site.
    {1136, "Region: "},
    {1137, "Cost: "},
    // Research screen.
    {1138, "Research topics"},
    {1139, "Free scientists"},
    {1140, "Free lab space"},
    {1141, "On this topic"},
    {1142, "Add"},
    {1143, "Remove"},
    {1144, "Cancel"},
    // World map labels.
    {1145, "Alien base "},
    {1146, "Terror site "},
    {1147, "ZAV "},
    {1148, "Build a facility"},
    // Funding screen.
    {1149, "Monthly funding"},
    {1150, "Region        Funds     Change"},
    {1151, "Total: "},
    // Interception window.
    {1152, "Range "},
    {1153, "Interception"},
    // Craft list and game menu of the world map.
    {1154, "Craft   Status   Base   Load"},
    {1155, "Craft"},
    {1156, "Game menu"},
    {1157, "Save game"},
    {1158, "Load game"},
    {1159, "Quit campaign"},
    {1160, "Save to slot"},
    {1161, "Load from slot"},
    {1162, "Leave the campaign?"},
    {1163, "Yes"},
    {1164, "No"},
    // Short region labels (code 131 uses its full name, text 1036).
    {1165, "NAm"},
    {1166, "CAm"},
    {1167, "Eur"},
    {1168, "Aus"},
    {1169, "Afr"},
    {1170, "SAm"},
    {1171, "Ant"},
    {1172, "FNo"},
    // Production screen.
    {1173, "Production orders"},
    {1174, "Per unit:"},
    {1175, "Cost "},
    {1176, "Needed"},
    {1177, "Stock"},
    {1178, "Free engineers "},
    {1179, "Free workshop space "},
    {1180, "Engineers"},
    {1181, "Assigned "},
    {1182, "Quantity"},
    {1183, "To make "},
    {1184, "Not enough store space"},
    {1185, "No free hangar"},
    // Psi training.
    {1186, "Yes"},
    {1187, "No"},
    {1188, "Choose the psi trainees"},
    {1189, "Bases"},
    {1190, "No psi chamber places"},
    // Information boxes of the world map.
    {1191, "Production stopped:"},
    {1192, "the stores are full."},
    {1193, "OK"},
    {1194, "OK, slower"},
    {1195, "Materials are missing."},
    {1196, "Completed."},
    {1197, "No money to go on."},
    {1198, "Live aliens need room"},
    {1199, "in the holding cells."},
    {1200, "Research completed"},
    {1201, "Read about it"},
    {1202, "New topics:"},
    {1203, "Research"},
    {1204, "Supplies are short."},
    {1205, "Craft ammunition is short."},
    {1206, "A shipment has arrived."},
    {1207, "Stores full: goods lost."},
    {1208, "Craft fuel is short."},
    {1209, "has been lost."},
    // World map event panels.
    {1210, "ZAV contact "},
    {1211, "Size: "},
    {1212, "Set as target"},
    {1213, "Show on map"},
    {1214, "Base: "},
    {1215, "has been lost!"},
    {1216, "Craft: "},
    {1217, "Low on fuel, returning."},
    {1218, "Send the craft here?"},
    {1219, "Waypoint reached."},
    {1220, "Patrol or new orders?"},
    {1221, "New orders"},
    {1222, "Speed: "},
    {1223, "Fuel: "},
    {1224, "Weapon 1: "},
    {1225, "Weapon 2: "},
    {1226, "Ammunition: "},
    {1227, "Return to base"},
    {1228, "Choose a target"},
    {1229, "Patrol"},
    {1230, "Close"},
    {1231, "The target was lost."},
    {1232, "City: "},
    {1233, "Terror attack!"},
    {1234, "Show on map"},
    {1235, "Tap a destination"},
    {1236, "Final assault"},
    {1237, "Crash site "},
    {1238, "Target: "},
    {1239, "Arrived at "},
    // Base view: demolishing. The refusal's red lines lie under the white
    // ones of texts 80..82, so they stay blank.
    {1240, "Demolish"},
    {1241, ""},
    {1242, ""},
    {1243, ""},
    // Calendar: weekdays 1..7 and months 1..12.
    {1244, "Monday"},
    {1245, "Tuesday"},
    {1246, "Wednesday"},
    {1247, "Thursday"},
    {1248, "Friday"},
    {1249, "Saturday"},
    {1250, "Sunday"},
    {1251, "."},
    {1252, "January"},
    {1253, "February"},
    {1254, "March"},
    {1255, "April"},
    {1256, "May"},
    {1257, "June"},
    {1258, "July"},
    {1259, "August"},
    {1260, "September"},
    {1261, "October"},
    {1262, "November"},
    {1263, "December"},
    // Transfer screen.
    {1264, "Destination"},
    {1265, "Send"},
    {1266, "Transfer from "},
    {1267, "Cancel"},
    {1268, "Tap the destination"},
    {1269, "To: "},
    // Encyclopaedia: craft weapons, statistics pages, species, ZAVs.
    {1270, "Dart launcher"},
    {1271, "Maul missiles"},
    {1272, "Autocannon"},
    {1273, "Lance beam"},
    {1274, "Arc cannon"},
    {1275, "Nova torpedo"},
    {1276, "Ammunition"},
    {1277, "Rounds"},
    {1278, "Fire modes"},
    {1279, "Solid shot"},
    {1280, "Explosive"},
    {1281, "Incendiary"},
    {1282, "Stunning"},
    {1283, "Piercing"},
    {1284, "Beam"},
    {1285, "Burst"},
    {1286, "Quick"},
    {1287, "Careful"},
    {1288, "Build time "},
    {1289, "Cost "},
    {1290, "Defence value "},
    {1291, "Hit chance "},
    {1292, "Vorlan"},
    {1293, "Ophrin"},
    {1294, "Lumarch"},
    {1295, "Brakk"},
    {1296, "Hovrel"},
    {1297, "Hull "},
    {1298, "Weapon power "},
    {1299, "Weapon range "},
    {1300, "Speed "},
    // Monthly report: title, the five funding regions, and two lines per
    // rating and region group plus a closing line per rating.
    {1301, "Monthly report"},
    {1302, "North America"},
    {1303, "Australia"},
    {1304, "Europe"},
    {1305, "Asia"},
    {1306, "Africa"},
    {1307, "The council is furious"},
    {1308, "and cuts its support."},
    {1309, "The government is furious"},
    {1310, "and cuts its support."},
    {1312, "Act now or lose them."},
    {1313, "The council is worried"},
    {1314, "about the alien raids."},
    {1315, "The government is worried"},
    {1316, "about the alien raids."},
    {1318, "Support is slipping."},
    {1319, "The council is"},
    {1320, "waiting for results."},
    {1321, "The government is"},
    {1322, "waiting for results."},
    {1323, "Funding stays as it is."},
    {1324, "The council is pleased"},
    {1325, "with your progress."},
    {1326, "The government is pleased"},
    {1327, "with your progress."},
    {1328, "Funding goes up."},
    {1329, "The council is delighted"},
    {1330, "with K-VAR's work."},
    {1331, "The government is delighted"},
    {1332, "with K-VAR's work."},
    {1333, "Funding goes well up."},
    // Information box lines of the base events.
    {1334, "Base: "},
    {1335, "Damage "},
    {1336, "Range "},
    {1337, "Accuracy "},
    {1338, "Reload "},
    {1339, "Production at "},
    {1340, "Product: "},
    {1341, "Research done: "},
    {1342, "Facility: "},
    {1343, "Craft: "},
    // Identified alien craft.
    {1345, "Identified"},
    {1346, "Type: "},
    {1347, "Race: "},
    {1348, "Mission: "},
    {1349, " hours per unit"},
    {1350, "Dart launcher"},
    {1351, "Maul missiles"},
    {1352, "Autocannon"},
    {1353, "Lance beam"},
    {1354, "Arc cannon"},
    {1355, "Nova torpedo"},
    {1356, " slipped away"},
    {1357, " days"},
    {1358, " km"},
    // Alien craft sizes, speed, types, races and missions.
    {1359, "Tiny"},
    {1360, "Small"},
    {1361, "Medium"},
    {1362, "Large"},
    {1363, "Huge"},
    {1364, "Speed: "},
    {1365, " knots"},
    {1366, "Needle"},
    {1367, "Wasp"},
    {1368, "Drifter"},
    {1369, "Lantern"},
    {1370, "Warden"},
    {1371, "Citadel"},
    {1372, "Monolith"},
    {1373, "Spire"},
    {1374, "Vorlan"},
    {1375, "Brakk"},
    {1376, "Hovrel"},
    {1377, "Ophrin"},
    {1378, "Lumarch"},
    {1379, "Roaming"},
    {1380, "Landing survey"},
    {1381, "Specimen hunt"},
    {1382, "City probe"},
    {1383, "Outpost founding"},
    {1384, "Strike on a K-VAR base"},
    {1385, "Outpost relay"},
    {1386, "Terror raid"},
    // Victory lines.
    {1387, "The core is destroyed."},
    {1388, "Across the world the ZAVs"},
    {1389, "fall silent one by one."},
    {1390, "The invaders have lost"},
    {1391, "their last stronghold."},
    {1392, "K-VAR has won the war."},
    {1393, "The bases stand down,"},
    {1394, "the hangars fall quiet,"},
    {1395, "and the world breathes again."},
    {1396, "Well done, commander."},
    // Defeat lines.
    {1397, "K-VAR has failed."},
    {1398, "The councils have withdrawn"},
    {1399, "their support, one by one."},
    {1400, "Without funds the bases"},
    {1401, "close their doors."},
    {1402, "The last craft are grounded."},
    {1403, "The ZAVs fly unopposed."},
    {1404, "Their outposts spread"},
    {1405, "from continent to continent."},
    {1406, "Cities go dark."},
    {1407, "The few who resist"},
    {1408, "hide in the wild places."},
    {1409, "The war is lost."},
    {1410, "But the invaders know now"},
    {1411, "that they can be fought."},
    {1412, "Perhaps next time..."},
    // Credits.
    {1415, "KorVane"},
    {1416, "A game of strategy"},
    {1417, "and squad battles"},
    {1418, ""},
    {1419, "Design"},
    {1420, "The KorVane team"},
    {1421, ""},
    {1422, "Programming"},
    {1423, "The KorVane team"},
    {1424, ""},
    {1425, "Pictures"},
    {1426, "Made by the datakit"},
    {1427, ""},
    {1428, "Sound and music"},
    {1429, "Made by the datakit"},
    {1430, ""},
    {1431, "Texts"},
    {1432, "The KorVane team"},
    {1433, ""},
    {1434, "Testing"},
    {1435, "Everyone who played"},
    {1436, ""},
    {1437, "Thank you"},
    {1438, "for defending the world"},
    {1439, ""},
    {1440, ""},
    {1441, "K-VAR needs you."},
    {1442, "See you on the map."},
    // Transfer popups.
    {1443, "No room in the holding cells"},
    {1444, "The selection was cleared"},
};

// First names: 0..69 male, 70..87 female (at most 19 characters).
constexpr std::array<const char*, 88> kFirstNames = {
    "Ardo", "Belan", "Corvin", "Davor", "Emrik", "Faron", "Gavril", "Halvar", "Ivo", "Jarek",
    "Kasimir", "Lorant", "Matej", "Nils", "Oren", "Pavo", "Quillan", "Radek", "Stellan", "Tomo",
    "Ulric", "Varian", "Wendel", "Xaver", "Yannic", "Zoltan", "Anselm", "Bertram", "Cyril", "Dorin",
    "Evander", "Fedor", "Gideon", "Hadrian", "Ilias", "Joren", "Konrad", "Lucan", "Milo", "Nestor",
    "Osric", "Piet", "Rasmus", "Severin", "Tiber", "Urban", "Vidar", "Wolmar", "Yuri", "Zeno",
    "Arvid", "Bastian", "Caspar", "Detlef", "Emil", "Florin", "Goran", "Henrik", "Imre", "Janusz",
    "Kiran", "Leif", "Marek", "Niko", "Olaf", "Pascal", "Roald", "Sandor", "Tarik", "Valdis",
    "Alina", "Brisa", "Carys", "Dagny", "Elin", "Freya", "Greta", "Hana", "Ilse", "Junia",
    "Kaja", "Liv", "Mira", "Nadia", "Orla", "Petra", "Runa", "Sigrid",
};

// Last names: 0..63 for everyone, 64..70 the female forms of names 17..23
// (at most 19 characters).
constexpr std::array<const char*, 71> kLastNames = {
    "Achterberg", "Brandl", "Castellan", "Dunmore", "Eskildsen", "Falkner", "Grauholm", "Hartwell",
    "Ingersoll", "Jovanic", "Kettering", "Lindqvist", "Marchetti", "Norrland", "Ostrander", "Pellinger",
    "Quarrie", "Radomski", "Sadowski", "Tarnowski", "Ulanov", "Vesnin", "Belov", "Kornilov",
    "Albrecht", "Bergstrom", "Calloway", "Delorme", "Engstrand", "Fairbairn", "Gallardo", "Holloway",
    "Iversen", "Jablonka", "Kavanagh", "Lemaire", "Moravec", "Nakagawa", "Okafor", "Pradhan",
    "Quintero", "Rademacher", "Sorensen", "Takeda", "Uchida", "Valverde", "Whitcombe", "Yamashita",
    "Zielke", "Abernathy", "Bakshi", "Corrigan", "Drummond", "Ekwueme", "Fontaine", "Grimsby",
    "Hargreave", "Idowu", "Janssen", "Kowal", "Lachance", "Mbatha", "Novak", "Oyelaran",
    "Radomska", "Sadowska", "Tarnowska", "Ulanova", "Vesnina", "Belova", "Kornilova",
};

// Text id of the first entry of kFirstNames, directly after the last alien rank (229). The 88
// names take ids 230 to 317, and the female ones start at 230 + 70 = 300.
constexpr int kFirstNameText = 230;
// Equals kFirstNameText plus the 88 first names, so the two blocks touch without a gap. The 71
// last names take ids 318 to 388, and 389 already belongs to the action menu. Neither list can
// grow where it stands: an 89th first name would land on 318 and be overwritten by the first last
// name, and a 72nd last name would be overwritten by "Acc ". A female form sits 47 ids after its
// male one: "Radomski" is 318 + 17 = 335 and "Radomska" is 318 + 64 = 382.
constexpr int kLastNameText = 318;
// Id of part 1 of topic 0. Part p of topic t, both counted from 0, is at 534 + 4 t + p, so topic
// 10 takes ids 574 to 577.
constexpr int kArticleText = 534;    // four texts per research topic
// With four parts each, the topics cover 576 ids, 534 to 1109. The upper end runs into ids that
// kTexts also uses, from 1031 on, which is why the order of the steps in DemoTexts matters.
constexpr int kResearchTopics = 144;

}  // namespace

// Builds the whole list in layers, each writing over the one before: a placeholder in every slot,
// then the article placeholders, the two name lists and finally kTexts. The index in the result is
// the text id, and BuildTextsDat receives no other numbering, so nothing may be inserted, removed
// or sorted here. The name ranges overlap neither the articles nor kTexts, so their place in the
// order is free; the articles, however, have to come before kTexts.
std::vector<std::string> DemoTexts() {
    // The list gets its full size at once, and every later step assigns into an existing slot.
    // None of these steps checks its index or enlarges the list, so kTextSlots must exceed the
    // largest id written by any of them.
    std::vector<std::string> texts(kTextSlots);
    // Covers every slot, including those that a later step replaces, so the gaps need no list of
    // their own. An id left out of all the tables, such as 1134, comes out as "Text 1134".
    for (size_t id = 0; id < texts.size(); ++id) texts[id] = "Text " + std::to_string(id);
    // Article placeholders go first, so that the few ids the other screens
    // share with the article range keep their own wording.
    for (int topic = 0; topic < kResearchTopics; ++topic) {
        // Parts are counted from 0 for the id but shown from 1: topic 0 gets ids 534 to 537, which
        // read "part 1" to "part 4".
        for (int part = 0; part < 4; ++part) {
            // Some of these lines last only until the kTexts loop below. Topic 124 is written to
            // ids 1030 to 1033; 1030 keeps its article line, while 1031 to 1033 become "Music",
            // "Sound effects" and "North America". Topics 142 and 143, ids 1102 to 1109, lose all
            // four parts this way.
            texts[static_cast<size_t>(kArticleText + 4 * topic + part)] =
                "Article of topic " + std::to_string(topic) + ", part " + std::to_string(part + 1) + ".";
        }
    }
    // The loop runs over the declared array size, not over the names actually listed. If a name is
    // removed, the 88 in the declaration has to drop with it: the array would otherwise end in a
    // null pointer, and assigning that to a std::string is undefined behaviour. Removing one also
    // shifts the ids of all the names behind it, including the start of the female ones.
    for (size_t i = 0; i < kFirstNames.size(); ++i) texts[kFirstNameText + i] = kFirstNames[i];
    // The same rule holds for the 71 in this array's declaration. The order matters as well,
    // because the female forms at 64 to 70 follow the order of names 17 to 23; moving one name
    // alone would break that pairing.
    for (size_t i = 0; i < kLastNames.size(); ++i) texts[kLastNameText + i] = kLastNames[i];
    // Has to stay the last step. Were it run before the article loop, every entry with an id from
    // 1031 to 1109 would be lost to an article placeholder: text 1076 would read "Article of topic
    // 135, part 3." instead of "New campaign".
    for (const DemoText& t : kTexts) texts[static_cast<size_t>(t.id)] = t.text;
    return texts;
}

// Builds a small item table in which the position is the item type. Each record sets just the
// fields that matter for it, and the others keep the defaults of ItemTypeRecord, so a change to
// those defaults also changes these items. The names are written into the records themselves and
// do not go through the text ids.
std::vector<ItemTypeRecord> DemoItemTypes() {
    // All five records exist before any is filled in. The references taken below point into this
    // storage, so adding a record with push_back after one of them was taken could move the
    // storage and leave that reference dangling. A new item needs a larger count here.
    std::vector<ItemTypeRecord> items(5);

    // Type 0 fills the extra cells of a large item and weighs nothing.
    items[0].name.assign(1, '-');
    // Set outright, so it does not hang on the record's default. A 1 by 3 item has two cells
    // beyond its first, and a filler with a weight of its own could make such an item count as
    // heavier than its own record says.
    items[0].weight = 0;

    // Type 1, the weapon that goes with the clip in the next record. The two describe one pair and
    // repeat some values, so they need to be edited together.
    ItemTypeRecord& carbine = items[1];
    carbine.name = std::string("Carbine");
    carbine.picture = 1;
    carbine.weight = 6;
    // Width and height count inventory cells, so the carbine stands upright, one cell wide and
    // three high.
    carbine.width = 1;
    carbine.height = 3;
    // Names type 2, the clip defined next, so moving the clip to another position means changing
    // this number too. The other two places hold 0, which is the filler type and not a clip.
    carbine.acceptedClips = {2, 0, 0};
    // The clip record carries the same 20. Nothing here ties the two numbers together, so a change
    // to one has to be made in the other as well.
    carbine.roundsPerClip = 20;
    carbine.accuracy = {35, 60, 90};
    carbine.timeCost = {35, 25, 50};
    // Also repeated in the clip, which has power 30 too.
    carbine.power = 30;
    carbine.price = 20000;
    carbine.storageSize = 2;
    // Matches the position in the table for the carbine and the clip, but not in general: the
    // grenade is type 3 with number 17, and the medkit is type 4 with number 21. One cannot be
    // worked out from the other, so each record states its own.
    carbine.itemNumber = 1;

    // Type 2, the number the carbine's acceptedClips refers to. Its size is not set, so it takes
    // the default width and height of the record.
    ItemTypeRecord& clip = items[2];
    clip.name = std::string("Carbine clip");
    // Of the five records, this is the only one that sets itemKind; the carbine, the grenade and
    // the medkit leave it at its default.
    clip.itemKind = 1;
    clip.picture = 2;
    clip.weight = 2;
    clip.roundsPerClip = 20;
    clip.power = 30;
    clip.price = 300;
    clip.itemNumber = 2;

    // Type 3. It has power of its own but names neither clips nor rounds, and it sets no accuracy
    // or time costs, so all of those stay at the record's defaults.
    ItemTypeRecord& grenade = items[3];
    grenade.name = std::string("Frag grenade");
    grenade.picture = 3;
    grenade.weight = 3;
    grenade.power = 50;
    // This field and category are set for the grenade alone. A record copied from this one for
    // another item would carry both values along, so check them first.
    grenade.damageClass = 1;
    grenade.category = 3;
    grenade.price = 300;
    grenade.itemNumber = 17;

    // Type 4, the last one. It sets no power, clips or rounds, which leaves those fields at the
    // record's defaults.
    ItemTypeRecord& medkit = items[4];
    medkit.name = std::string("Field medkit");
    medkit.picture = 4;
    medkit.weight = 3;
    // Two cells wide; the height is not set and comes from the record's default, unlike the
    // carbine, which states both.
    medkit.width = 2;
    medkit.price = 2000;
    medkit.itemNumber = 21;

    return items;
}

// Feeds the two lists above through their writers and adds one entry to each of the set's two
// archives used here. The steps do not depend on each other: the item records hold their names
// directly and refer to no text id, so either list can change without the other being touched.
void AddDemoTexts(DemoSet& set) {
    // The texts go into the lang archive, apart from the item data in main. A translated set would
    // have to keep the same ids, since the position in this list is all that identifies a text.
    set.lang.Add("texts.dat", BuildTextsDat(DemoTexts()));
    // The order of the records is handed on unchanged, and with it the type numbers that
    // acceptedClips relies on.
    set.main.Add("objects.dat", BuildObjectsDat(DemoItemTypes()));
}

}  // namespace datakit
