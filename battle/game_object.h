// The central record of the game: settings, world lists and the state of a
// running battle and of its screens.
#pragma once

#include <array>
#include <cstdint>

#include "battle/battle_item.h"
#include "battle/message_dialog.h"
#include "battle/tile.h"
#include "platform/game_data.h"
#include "platform/platform_state.h"
#include "platform/settings.h"

struct ActionEntry;
struct BaseRecord;
struct Craft;
struct ItemType;
struct ListBox;
struct Picture;
struct TilePart;
struct Unit;

constexpr int kMaxCraft = 50;
constexpr int kMaxBases = 8;
constexpr int kMaxUnits = 512;
constexpr int kPaperDolls = 32;
constexpr int kMaxSideUnits = 30;
constexpr int kMaxDownUnits = 60;
constexpr int kMaxWaypoints = 8;
constexpr int kActionRows = 11;
constexpr int32_t kNoActionMode = 11;
constexpr int kMaxStepTiles = 256;
constexpr int kBlastFieldSize = 41;
constexpr int kBlastScratchSize = 31;
constexpr int kShotTrailPoints = 10;
constexpr int kShotStyleValues = 11;
constexpr uint8_t kGroundFilterAll = 255;
constexpr int32_t kPenHoldMax = 200;
constexpr int32_t kEndOfBattleFade = 10;

enum BattleOutcome : int32_t {
    kOutcomeWon = 0,
    kOutcomeLost = 1,
    kOutcomeAborted = 2,
};

// What the settling of a battle leaves to run once the battle tick has
// unwound: the callers still hold the units a close would free.
enum PendingBattleEnd : uint8_t {
    kPendingNone = 0,
    kPendingVictory = 1,       // close for good, victory ending
    kPendingDefeat = 2,        // close for good, defeat ending
    kPendingSecondStage = 3,   // back to the world, then the alien base
};

// One group of the inventory's ground strip: the item shown and how many of
// its type lie there.
struct GroundGroup {
    BattleItem* item = nullptr;
    uint16_t count = 0;
};

// One column of a blast field: the power and mark of each part slot.
struct BlastCell {
    uint16_t power = 0;
    uint16_t mark = 0;
};
using BlastField = std::array<std::array<std::array<BlastCell, 4>, kBlastFieldSize>, kBlastFieldSize>;
using BlastScratch = std::array<std::array<std::array<uint16_t, 4>, kBlastScratchSize>, kBlastScratchSize>;

// What the platform services read (the settings, the palette base, the fade,
// the races, the input counter and the item types) is kept in the platform's
// own records; the game object names those fields with static references, so
// a fresh game object leaves them as they are.
struct GameObject {
    // Battle and screen scalars.
    uint8_t battleActive = 0;
    uint8_t equipmentPhase = 0;
    uint8_t mapActionMode = 0;
    int32_t shotCount = 0;                       // shots of the next fire order
    int32_t waypointCount = 0;                   // guided-shot waypoints
    std::array<Tile*, kMaxWaypoints> waypoints{};
    int32_t closeTargetX = 0;                    // tile of a close-range action
    int32_t closeTargetY = 0;
    int32_t closeTargetLevel = 0;
    uint16_t viewWidth = 0;
    uint16_t viewHeight = 0;
    uint8_t spanX = 0;                           // view columns
    uint8_t spanY = 0;                           // view rows
    uint8_t viewMode = 0;                        // 0 until the first battle of a run
    uint8_t animationPhase = 0;                  // 0..7
    int32_t actionFrame = 0;                     // animation frame of the running action
    int8_t tileOffsetX = 0;                      // last screen point to tile offset
    int8_t tileOffsetY = 0;
    uint8_t hudShown = 0;
    uint16_t screenState = 0;                    // ScreenState
    BattleItem* carriedItem = nullptr;           // inventory: the item being moved
    uint8_t carrying = 0;
    uint8_t strategyMode = 0;
    BattleItem* actionItem = nullptr;
    int32_t actionMode = kNoActionMode;          // also the chosen action-menu row
    uint8_t shotInProgress = 0;
    uint8_t throwInFlight = 0;
    int32_t statusMessageCount = 0;              // 0..3
    uint8_t battleOver = 0;
    uint8_t battleOver2 = 0;
    static inline int32_t& inputTickCounter = gPlatform.inputTickCounter;
    static inline int32_t& fadeCounter = gPlatform.fadeCounter;
    uint8_t battleReady = 0;
    int32_t doubleTapWindow = 0;
    int32_t penHoldCounter = 0;                  // 0..200
    std::array<uint8_t, 4> scrollZones{};        // left, right, up, down
    uint8_t statsFromInventory = 0;
    uint8_t explosionInProgress = 0;
    uint8_t alienFadeTarget = 0;                 // the alien-turn overlay should show now
    uint8_t alienFadeTargetBefore = 0;           // and did at the previous frame
    int32_t alienFadeStep = 0;                   // -1, 0 or +1 per frame
    int32_t alienFadeLevel = 10;                 // 0 fully shown .. 10 gone
    int32_t savedScreenState = 0;                // under the briefing
    MessageDialog messageDialog;
    int32_t hudLampCounter = 0;
    int32_t hudLampColour = 0;
    Picture* inventoryPicture = nullptr;
    Picture* scannerPicture = nullptr;
    Picture* unitMarkerPicture = nullptr;
    Picture* scannerBlipPicture = nullptr;
    Picture* scannerSoldierPicture = nullptr;
    Picture* alienTurnPicture = nullptr;
    Picture* debriefingPicture = nullptr;
    Picture* groundFramePicture = nullptr;
    Picture* minimapCursorPicture = nullptr;

    // World lists.
    static inline std::array<ItemType*, kMaxItemTypes>& itemTypes = gItemTypes;
    static inline uint16_t& itemTypeCount = gItemTypeCount;
    std::array<Craft*, kMaxCraft> craft{};
    std::array<BaseRecord*, kMaxBases> baseRecords{};
    uint8_t craftCount = 0;
    std::array<Unit*, kMaxUnits> allUnits{};
    uint16_t unitCount = 0;
    std::array<Picture*, kPaperDolls> paperDolls{};
    int32_t battleOutcome = 0;                   // BattleOutcome
    uint8_t secondDebriefingPage = 0;
    uint8_t aborted = 0;
    uint8_t pendingBattleEnd = kPendingNone;     // PendingBattleEnd

    // Briefing and debriefing lists, made by every battle start: the
    // briefing text, the score rows (labels, values) and the promotions
    // (names, ranks).
    ListBox* briefingList = nullptr;
    ListBox* debriefingLabels = nullptr;
    ListBox* debriefingValues = nullptr;
    ListBox* promotionNames = nullptr;
    ListBox* promotionRanks = nullptr;
    Picture* briefingPicture = nullptr;
    std::array<char, kTextSlotSize> debriefingTitle{};
    int32_t debriefingRowCount = 0;
    int32_t promotionCount = 0;
    int32_t battleScore = 0;
    // Equipment of a base defence the battle's 255 items had no room for,
    // by item type: it never left the stores.
    std::array<uint16_t, kMaxItemTypes> equipmentLeftInStores{};

    // Inventory and view state.
    std::array<GroundGroup, kMaxBattleItems> groundGroups{};
    int32_t groundGroupCount = 0;
    int32_t groundScroll = 0;                    // first group shown
    uint8_t groundFilter = kGroundFilterAll;     // 255 all, else an item category
    int32_t sourceKind = 0;                      // where the carried item came from
    int32_t sourceColumn = 0;
    int32_t sourceRow = 0;
    int32_t dragOffsetX = 0;
    int32_t dragOffsetY = 0;
    static inline int32_t& spritePaletteBase = gPlatform.spritePaletteBase;
    int8_t viewOriginX = 0;
    int8_t viewOriginY = 0;

    // Walking state: the target tile, then the tiles walked back to the start.
    std::array<Tile*, kMaxStepTiles> stepTiles{};
    int32_t stepCount = 0;
    uint8_t seenChange = 0;

    // Action-menu costs and accuracies by row; minimap state.
    std::array<int32_t, kActionRows> actionTuCost{};
    std::array<int32_t, kActionRows> actionAccuracy{};
    int32_t minimapX = 0;
    int32_t minimapY = 0;
    int32_t minimapAnchorX = 0;                  // where a minimap drag began
    int32_t minimapAnchorY = 0;

    // Blast fields: column (20, 20) of the fields and (15, 15) of the
    // scratch are the centre of the explosion.
    BlastField blastField{};
    BlastField blastFieldCopy{};
    BlastScratch blastScratch{};

    // Shot state: the trail (point 0 leads; unlaunched points at -1000) and
    // the running shot or throw (its in-flight flag is throwInFlight above).
    std::array<double, kShotTrailPoints> trailX{};
    std::array<double, kShotTrailPoints> trailY{};
    std::array<double, kShotTrailPoints> trailZ{};
    std::array<int32_t, kShotStyleValues> shotStyleValues{};
    int32_t shotOriginX = 0;
    int32_t shotOriginY = 0;
    int32_t shotOriginZ = 0;
    int32_t shotTargetX = 0;
    int32_t shotTargetY = 0;
    int32_t shotTargetZ = 0;
    double distanceFlown = 0;
    double shotAzimuth = 0;
    double shotElevation = 0;
    double totalDistance = 0;
    int32_t impactTileX = 0;
    int32_t impactTileY = 0;
    int32_t impactTileLevel = 0;
    int32_t hitKind = 0;
    ItemType* ammunitionType = nullptr;
    int32_t traceTileX = 0;
    int32_t traceTileY = 0;
    int32_t afterShotWait = 0;
    int32_t endVoxelX = 0;
    int32_t endVoxelY = 0;
    int32_t endVoxelZ = 0;
    uint8_t leftTheMap = 0;
    BattleItem* thrownItem = nullptr;
    double throwSpeed = 0;
    double shotRange = 0;
    int32_t shotStyle = 0;

    // Status messages above the HUD; message 0 is the oldest.
    std::array<int32_t, kStatusMessages> statusMessageTimers{};
    std::array<std::array<char, kStatusMessageBytes>, kStatusMessages> statusMessageTexts{};

    // Rule scratch.
    int32_t deviationX = 0;
    int32_t deviationY = 0;
    int32_t deviationZ = 0;
    uint8_t impactShown = 0;
    uint8_t shotEndedInsideMap = 0;
    int32_t guidedShotCounter = 0;
    int32_t savedCursorX = 0;                    // while reaction fire is shown
    int32_t savedCursorY = 0;
    int32_t savedViewLevel = 0;
    std::array<char, 16> scoreText{};            // debriefing

    // Result and options.
    uint8_t missionWon = 0;
    static inline uint8_t& scrollbypen = gSettings.scrollbypen;
    static inline uint8_t& showborder = gSettings.showborder;
    static inline uint8_t& runbydblclick = gSettings.runbydblclick;
    static inline uint8_t& turnbypen = gSettings.turnbypen;
    static inline uint8_t& menubypen = gSettings.menubypen;
    static inline uint8_t& musicoff = gSettings.musicoff;
    static inline uint8_t& soundoff = gSettings.soundoff;
    static inline int32_t& soundvolume = gSettings.soundvolume;
    static inline int32_t& musicvolume = gSettings.musicvolume;
    static inline uint8_t& forcenodrag = gSettings.forcenodrag;
    int32_t typewriterCounter = 0;
    int32_t typewriterCounter2 = 0;
    Unit* tracingUnit = nullptr;                 // a trace ignores its voxels
    Unit* pathIgnoredUnit = nullptr;             // the walk's target occupant
    static inline int32_t& gamespeed = gSettings.gamespeed;
    static inline int32_t& gamma = gSettings.gamma;

    // Mission block, written by the strategic world before a battle.
    int32_t zavVariant = 0;
    uint8_t hudMinimised = 0;
    uint8_t zavClass = 0;                        // 0 = no ZAV on the map
    uint8_t zavVariantCopy = 0;
    uint8_t missionCraft = 0;
    uint8_t landedCraftType = 0;                 // 0 none
    uint8_t zavDamage = 0;                       // percent
    static inline std::array<uint8_t, 4>& races = gPlatform.races;   // alien unit types
    uint8_t terrain = 0;                         // TerrainKind
    uint8_t mapWidth = 0;                        // in blocks of 10 x 10 tiles
    uint8_t mapLength = 0;
    uint8_t missionKind = 0;                     // MissionKind
    uint8_t night = 0;
    uint8_t playerUnitCount = 0;
    int32_t downCount = 0;
    uint8_t alienCount = 0;
    int32_t cursorX = 0;
    int32_t cursorY = 0;
    int32_t scrollX = 0;
    int32_t scrollY = 0;
    int8_t viewLevel = 0;
    uint8_t craftBlockX = 0;
    uint8_t craftBlockY = 0;
    uint8_t battleItemCount = 0;
    int32_t seatsUsed = 0;
    int32_t reserveCount = 0;
    uint8_t finalMission = 0;
    int32_t controlBlockX = 0;
    int32_t controlBlockY = 0;

    // Battle lists and battlefield.
    std::array<Unit*, kMaxSideUnits> playerUnits{};
    std::array<Unit*, kMaxSideUnits> alienUnits{};
    std::array<Unit*, kMaxDownUnits> downUnits{};
    Unit* selectedUnit = nullptr;
    std::array<std::array<std::array<Tile*, kMapMaxTiles>, kMapMaxTiles>, kMapLevels> tiles{};   // level, y, x
    std::array<BattleItem*, kMaxBattleItems> battleItems{};
    std::array<Unit*, kMaxSideUnits> reserveAliens{};
    int32_t endingCounter = 0;
    uint8_t battleSaveCounter = 0;
    uint8_t probeView = 0;                       // the statistics show a probed unit
    Unit* probingUnit = nullptr;

    // Start-up construction: initial values and the stored settings.
    void Construct();
    void Destroy();

    void Tick();
    void TickExplosionFlashes();
    // Speeds outside 0..4 are taken as the nearest one, so a bad value never
    // leaves the battle without ticks.
    void SetGameSpeed(int32_t speed);
    void FadeStep();
    void Present();
    void TickBattleInput();

    // The message dialog: stores the fields, opens it, nothing pressed, the
    // typing starts again. No caption means no buttons.
    void OpenMessageDialog(int32_t width, int32_t textId, int32_t lines, const char* firstCaption,
                           DialogAction firstAction, const char* secondCaption, DialogAction secondAction);
    void CloseMessageDialog();
    // A pen lifted off the pressed button: the dialog closes, then that
    // button's action runs.
    void AnswerMessageDialog();
    void DrawMessageDialog(int32_t width, int32_t textId, int32_t lines, const char* firstCaption,
                           const char* secondCaption);
    // A line above the HUD for 90 battle ticks; during the alien turn only
    // forced ones show, and none once three are up.
    void PushStatusMessage(const char* text, bool forced);
    void PopStatusMessage();

    // The inventory's ground strip: the items on the selected unit's tile,
    // grouped by type and filtered, sorted by item number.
    void BuildGroundList();

    // A shot, an impact or a thrown item on screen, or the action queue
    // playing: the routers let almost nothing through then.
    bool IsBusy() const;
    void OnViewScrolled();
    bool IsCursorOnMap() const;
    // A new own unit announces itself; the cursor moves onto its tile.
    void SelectUnit(Unit* unit);

    // The record of an item type number, or null when the table holds none.
    ItemType* FindItemType(int32_t number) const;
    // The same, but a number the table lacks reads as the empty type.
    ItemType* ItemTypeFor(int32_t number) const;
    // The map's size in tiles (at most 60 each way).
    int32_t MapColumns() const;
    int32_t MapRows() const;
    // The tile at (x, y, level), or null outside the map or where no tile was
    // made.
    Tile* TileAt(int32_t x, int32_t y, int32_t level) const;
    // Craft `index` of the world list, or null past the craft held.
    Craft* CraftAt(int32_t index) const;
    Unit* CreateUnit(uint8_t baseSlot);   // a recruit of the base; null when the table is full
    bool IsInsideMap(int32_t x, int32_t y, int32_t level) const;
    void LoadBattleSpriteSets();
    void GenerateBattlefield();
    // The fix-ups of the second craft type's tile parts; a battle loaded
    // from a save keeps the walls its tiles were saved with.
    void PatchCraftTileParts(bool loadedFromSave);

    // Explosions (battle/explosions.cpp).
    // The whole effect of one arrival at (x, y, level): a direct hit on a
    // part or a unit, or a blast centred on the trace tile, with its chain
    // explosions, the levels above and below, the flash and the items that
    // fall.
    void Impact(int32_t x, int32_t y, int32_t level, int32_t hitKind, ItemType* ammunitionType);
    // Sets off proximity mines near a unit that has just moved (the queue's
    // mine flag tells).
    void CheckMinesAround(Tile* tile);
    // Whether the battle is over, and if so its settling.
    void EndBattle(int32_t aborted);
    // In the final mission on the alien base: one of the four control tiles
    // has lost its content.
    bool IsAlienBaseControlDestroyed() const;
    // The close, the ending or the next stage the settling asked for; run
    // where no caller holds battle units any more.
    void RunPendingBattleEnd();
    // The action menu of the action item for the selected unit: each row's
    // time-unit cost and accuracy (0 = not offered).
    void BuildActionMenu();

    // Walking orders. The search fills every tile's cost from the selected
    // unit; true when the target got one.
    bool FindPath(int32_t x, int32_t y, int32_t level, int32_t startFacing, bool canFly);
    // Queues and starts the walk of the selected unit; true when a route was
    // found. With exact 0 the unit on the target tile is no obstacle.
    bool WalkSelectedUnitTo(int32_t x, int32_t y, int32_t level, int32_t exact);
    // The door actions a step from `from` to `to` needs first.
    void QueueDoorOpenings(const Tile* from, const Tile* to, int32_t direction);

    // The view (battleui/battle_view.cpp): the tile of the view's top-left
    // cell for a scroll position, and back.
    int32_t ViewOriginX(int32_t x, int32_t y) const;
    int32_t ViewOriginY(int32_t x, int32_t y) const;
    int32_t ScrollXForOrigin(int32_t ox, int32_t oy) const;
    int32_t ScrollYForOrigin(int32_t ox, int32_t oy) const;
    // Stores in tileOffsetX/Y the tile offset from the view origin under a
    // screen point; with the correction the point is taken on the cursor
    // level.
    void ScreenToTileOffset(int32_t x, int32_t y, bool levelCorrection);
    // Centring on a tile shows its level; null does nothing.
    void CentreViewOnTile(const Tile* tile);
    // A point off the map hides the cursor and keeps its position.
    void MoveCursorTo(int32_t x, int32_t y);
    void SetViewMode(uint8_t mode);
    void SetViewLevel(int32_t level);

    // Shots and throws, in voxels.
    void ComputeDeviation(int32_t accuracy);
    void BeginShot(int32_t ox, int32_t oy, int32_t oz, int32_t tx, int32_t ty, int32_t tz, int32_t style);
    bool TraceShot(int32_t ox, int32_t oy, int32_t oz, int32_t tx, int32_t ty, int32_t tz, int32_t style);
    bool TraceThrow(int32_t ox, int32_t oy, int32_t oz, int32_t tx, int32_t ty, int32_t tz, BattleItem* item);
    void BeginThrow(int32_t ox, int32_t oy, int32_t oz, int32_t tx, int32_t ty, int32_t tz, BattleItem* item);
    // The shot of a fire entry: origin, target, trace, deviation and the
    // start of its flight.
    void FireShot(const ActionEntry& entry);
    // One frame of the flights; true when the flight is over.
    bool AnimateShot();
    bool AnimateThrow();
    // The thrown item comes down.
    void LandThrow();
    // Adds the spread of one blast centred on tile (centreX, centreY) to the
    // blast field, at column (offsetX, offsetY) + the field's centre.
    void SpreadBlast(int32_t offsetX, int32_t offsetY, int32_t centreX, int32_t centreY, int32_t level,
                     int32_t power, int32_t mode);
    // The blast field on one level: fire, smoke, flashes, units, bodies and
    // parts.
    void ApplyBlastToLevel(int32_t centreX, int32_t centreY, int32_t level, ItemType* ammunitionType,
                           int32_t damageClass);
    // The part that replaces a destroyed one, or null.
    TilePart* DestroyedForm(const TilePart* part) const;
    // Unconscious units whose bodies lie on the tile are hurt; a strong blast
    // destroys the other items there.
    void DamageBodies(Tile& tile, int32_t power, const ItemType* ammunitionType);
    // Whether a mine lying on the tile senses a unit within 2 tiles.
    bool MineSensesUnit(const Tile& tile);
    // The fire and smoke of one tile at an alien-turn start: burns whoever
    // stands or lies there, burns its parts, ages, counts its fuses down.
    void BurnAndAgeTile(Tile& tile);
    // A mine, grenade or smoke grenade on the tile goes off.
    void SetOffGrenade(Tile& tile, BattleItem* item);
    // Every unit of both side lists falls where its floor has gone.
    void FallUnits();
};

extern GameObject gGame;

// Projection constants of the battle view, computed at start-up.
extern double gIsoScale;
extern double gIsoAngle;
void ComputeProjectionConstants();

// The screen state and strategic-mode flag live in the game object; these are
// the names the screens use for them.
inline uint16_t& gScreenState = gGame.screenState;
inline uint8_t& gStrategyMode = gGame.strategyMode;
