/*
 * Converts an 8-bit indexed picture to RGB565 with SDL's own blit. Prepare builds both surfaces
 * and blits once; after that Run can repeat the same blit, and Result reads the outcome. The
 * object owns the surfaces, so a pointer from Result lasts only until Release or the next Prepare.
 */
#include "host/sdl/blit_reference.h"

#include <SDL.h>

#include <cstring>

namespace host::sdl {

bool BlitReference::Prepare(const uint8_t* indices, int width, int height, const uint8_t* rgbColours) {
    Release();
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, width, height, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, width, height, 16, SDL_PIXELFORMAT_RGB565);
    // Either surface may have failed alone; SDL_FreeSurface ignores null, so both can be passed.
    if (!src || !dst) {
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
        return false;
    }
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i] = SDL_Color{rgbColours[3 * i], rgbColours[3 * i + 1], rgbColours[3 * i + 2], 255};
    }
    SDL_SetPaletteColors(src->format->palette, colours, 0, 256);
    for (int y = 0; y < height; ++y) {
        // Copied row by row because SDL may pad its rows, while the indices are packed.
        std::memcpy(static_cast<uint8_t*>(src->pixels) + y * src->pitch, indices + y * width,
                    static_cast<size_t>(width));
    }
    source = src;
    destination = dst;
    // The first blit builds SDL's colour map; it is not part of the work.
    return Run();
}

bool BlitReference::Run() {
    if (!source || !destination) return false;
    return SDL_BlitSurface(static_cast<SDL_Surface*>(source), nullptr, static_cast<SDL_Surface*>(destination),
                           nullptr) == 0;
}

// The pitch is in bytes, not pixels, and stays unset when the result is null.
const uint16_t* BlitReference::Result(int* pitch) const {
    auto* dst = static_cast<SDL_Surface*>(destination);
    if (!dst) return nullptr;
    *pitch = dst->pitch;
    return static_cast<const uint16_t*>(dst->pixels);
}

void BlitReference::Release() {
    SDL_FreeSurface(static_cast<SDL_Surface*>(source));
    SDL_FreeSurface(static_cast<SDL_Surface*>(destination));
    source = nullptr;
    destination = nullptr;
}

}  // namespace host::sdl
