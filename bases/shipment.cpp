/*
 * Holds the shipment table; a count of 198 still yields a record, 199 yields null.
 */
#include "bases/shipment.h"

#include <cstddef>

constinit std::array<Shipment, kMaxShipments> gShipments{};
constinit int32_t gShipmentCount = 0;

Shipment* PendingShipment() {
    if (gShipmentCount < 0 || gShipmentCount >= kMaxShipments - 1) return nullptr;
    return &gShipments[static_cast<size_t>(gShipmentCount)];
}
