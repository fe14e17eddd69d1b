// Text as the screens draw it: the glyphs of "font.spr", the advance widths
// of "fontsize.dat" and the strings of "texts.dat", all from the input.
#include <algorithm>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/game_data.h"
#include "platform/sprite_bank.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<fuzz::Piece> files = fuzz::Pieces(data, size, 3);
    fuzz::FuzzArchive archive({{"font.spr", files[0]}, {"fontsize.dat", files[1]}, {"texts.dat", files[2]}});
    SpriteBank& bank = gSpriteBank;
    bank.Free();
    bank.Reset();
    bank.namedFirstFrames[kFirstFont] = bank.frameTotal;
    bank.LoadSet("font");
    bank.BuildIndex();
    for (size_t k = 0; k < 24; ++k) {
        DrawText(4, 300, gTexts[k].data());
        DrawText(200, -4, gTexts[k].data());
        GetTextWidth(gTexts[k].data());
    }
    bank.Free();
    bank.Reset();
    return 0;
}
