/*
 * Serialises tile parts into fixed-size records with no header or count. Build appends the fields
 * in file order, reserved ones included, so its call order is the layout. BuildMc1 joins the
 * records in vector order.
 */
#include "tools/datakit/mc1_writer.h"

#include "tools/datakit/archive_file.h"

namespace datakit {

namespace {

void Put8(Bytes& out, uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }

// N comes from the array's type, so resizing an array field in the header changes the record
// length and shifts all that follows it.
template <size_t N>
void PutAll(Bytes& out, const std::array<uint8_t, N>& bytes) {
    for (uint8_t v : bytes) Put8(out, v);
}

}  // namespace

Bytes TilePartRecord::Build() const {
    Bytes out;
    out.reserve(kTilePartRecordBytes);
    PutAll(out, frames);
    PutAll(out, loft);
    PutU16(out, minimapSymbol);
    Put8(out, armour);
    Put8(out, blastAbsorption);
    Put8(out, explosivePower);
    Put8(out, ignitionThreshold);
    PutAll(out, reserved26);
    Put8(out, light);
    Put8(out, stepSound);
    Put8(out, recoveryKind);
    Put8(out, reserved31);
    Put8(out, walking);
    PutAll(out, reserved33);
    // The cast keeps the two's complement bits: an offset of -8 is stored as 0xF8.
    Put8(out, static_cast<uint8_t>(heightOffset));
    Put8(out, static_cast<uint8_t>(drawYOffset));
    PutU16(out, setNumber);
    PutU16(out, globalNumber);
    Put8(out, slidingDoor);
    Put8(out, blocksSight);
    PutAll(out, reserved44);
    Put8(out, verticalMoves);
    Put8(out, hingedDoor);
    PutAll(out, reserved48);
    Put8(out, destroyedForm);
    Put8(out, reserved51);
    return out;
}

Bytes BuildMc1(const std::vector<TilePartRecord>& parts) {
    Bytes out;
    out.reserve(kTilePartRecordBytes * parts.size());
    for (const TilePartRecord& p : parts) {
        Bytes b = p.Build();
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

}  // namespace datakit
