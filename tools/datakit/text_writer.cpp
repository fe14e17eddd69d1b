/*
 * Writes the text table and the character width table, both indexed by position, so neither stores
 * ids.
 */
#include "tools/datakit/text_writer.h"

#include "tools/datakit/archive_file.h"

namespace datakit {

Bytes BuildTextsDat(const std::vector<std::string>& texts) {
    Bytes out;
    out.reserve(2 + kTextRecordBytes * texts.size());
    PutU16(out, static_cast<uint32_t>(texts.size()));
    for (const std::string& text : texts) {
        for (size_t i = 0; i < kTextRecordBytes; ++i) {
            // A text of 200 bytes or more fills its record and leaves no NUL at the end.
            out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
        }
    }
    return out;
}

Bytes BuildFontSizeDat(const std::array<int8_t, 256>& widths) {
    Bytes out;
    out.reserve(widths.size());
    // Negative widths keep their bits: -1 becomes 0xFF.
    for (int8_t w : widths) out.push_back(static_cast<uint8_t>(w));
    return out;
}

}  // namespace datakit
