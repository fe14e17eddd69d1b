// A WAV effect and an IT module through the sound set loader and the
// music, on the headless host's sound output: the recorder, which takes the
// entries' bytes as the mixer would and plays nothing.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "host/device.h"
#include "platform/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<fuzz::Piece> files = fuzz::Pieces(data, size, 2);
    // A fresh record each time, as at a start: it keeps every call it saw.
    fuzz::BootOnce();
    host::detail::StartSound(host::CurrentOptions());
    fuzz::FuzzArchive archive({{"fuzz0.wav", files[0]}, {"fuzz1.wav", files[0]}, {"back3.it", files[1]}});
    LoadSoundSet("fuzz");
    fuzz::Require(gSampleCount == 2, "the effects are not all numbered");
    PlayMusic(3);
    PlaySoundEffect(0);
    PlaySoundEffect(1);
    FreeSound();
    return 0;
}
