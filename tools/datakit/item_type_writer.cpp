/*
 * Serialises item types into one flat table. Build appends the fields one after another without
 * ever seeking, so the order of its calls is the file layout. BuildObjectsDat joins the records in
 * vector order, so moving a record changes its type number.
 */
#include "tools/datakit/item_type_writer.h"

#include "tools/datakit/archive_file.h"

namespace datakit {

namespace {

constexpr size_t kNameBytes = 40;

void Put8(Bytes& out, uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }

}  // namespace

Bytes ItemTypeRecord::Build() const {
    Bytes out;
    out.reserve(kItemTypeRecordBytes);
    // Writes exactly 40 bytes: the test on i + 1 keeps byte 39 zero, so a 45-character name is cut
    // to its first 39 characters and a shorter one is zero-filled.
    for (size_t i = 0; i < kNameBytes; ++i) Put8(out, i + 1 < kNameBytes && i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
    Put8(out, itemKind);
    // Fills byte 41; without it baseStock and every later field would land one byte early.
    Put8(out, 0);
    for (uint16_t v : baseStock) PutU16(out, v);
    for (uint16_t v : craftStock) PutU16(out, v);
    PutU16(out, floorSprite);
    PutU16(out, handSprite);
    PutU16(out, picture);
    Put8(out, twoHanded);
    Put8(out, weight);
    Put8(out, width);
    Put8(out, height);
    for (uint16_t v : acceptedClips) PutU16(out, v);
    Put8(out, roundsPerClip);
    Put8(out, damageClass);
    for (uint8_t v : accuracy) Put8(out, v);
    for (uint8_t v : timeCost) Put8(out, v);
    PutU16(out, power);
    Put8(out, category);
    Put8(out, 0);
    PutU16(out, engineerHours);
    PutU32(out, static_cast<uint32_t>(price));
    for (uint8_t v : materials) Put8(out, v);
    Put8(out, damageKind);
    Put8(out, 0);
    Put8(out, storageSize);
    Put8(out, 0);
    PutU16(out, itemNumber);
    PutU16(out, static_cast<uint16_t>(carriedIntoBattle));
    PutU16(out, recovered);
    PutU16(out, 0);
    return out;
}

Bytes BuildObjectsDat(const std::vector<ItemTypeRecord>& records) {
    Bytes out;
    out.reserve(kItemTypeRecordBytes * records.size());
    for (const ItemTypeRecord& r : records) {
        Bytes b = r.Build();
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

}  // namespace datakit
