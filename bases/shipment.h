// Goods on their way to a base: purchases, transfers and what a battle
// brought back. Records 0 .. gShipmentCount - 1 are in transit; record
// gShipmentCount is the one being filled.
#pragma once

#include <array>
#include <cstdint>

constexpr int kMaxShipments = 200;
constexpr int kShipmentItemTypes = 256;
constexpr int8_t kBattleRecoveryHours = 8;

struct Shipment {
    int8_t hoursLeft = 0;
    int8_t destination = 0;              // base id, not slot
    std::array<uint16_t, kShipmentItemTypes> units{};   // by item type
    uint8_t battleRecovery = 0;
};

extern std::array<Shipment, kMaxShipments> gShipments;
extern int32_t gShipmentCount;

// The record being filled, or null when the table has no room to send one
// (the last record always stays free).
Shipment* PendingShipment();
