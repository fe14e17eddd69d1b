/*
 * Puts the back buffer on the display, once per call. The display mode picks a start address and
 * the byte steps for one pixel across and one row down. These go to SetScreenTarget before the
 * plain or doubled copy is started.
 */
#include "host/host.h"
#include "platform/display.h"
#include "platform/screen_writer.h"
#include "platform/surface.h"

void PresentFrame() {
    uint8_t* frame = gUseRawFrameBuffer ? static_cast<uint8_t*>(gRawFrameBuffer.pFramePointer)
                                        : static_cast<uint8_t*>(host::GxBeginDraw());
    // A suspended display hands out no frame: skip the copy, not the frame.
    if (frame && gBackBuffer) {
        ptrdiff_t xPitch = 0;
        ptrdiff_t yPitch = 0;
        switch (gDisplayMode) {
            case kDisplayPortrait240:
                xPitch = gGxDisplayProps.cbxPitch;
                yPitch = gGxDisplayProps.cbyPitch;
                break;
            case kDisplayLandscape320:
                // Back-buffer x runs up the display's rows: x = 0 starts on row 239, and x = 239
                // lands on row 0.
                frame += 239 * static_cast<ptrdiff_t>(gGxDisplayProps.cbyPitch);
                xPitch = -static_cast<ptrdiff_t>(gGxDisplayProps.cbyPitch);
                yPitch = gGxDisplayProps.cbxPitch;
                break;
            case kDisplayPortrait480:
                xPitch = gRawFrameBuffer.cxStride;
                yPitch = gRawFrameBuffer.cyStride;
                break;
            case kDisplayLandscape640:
                // The same turn at double size: x = 239 fills the rows 478 and 479 steps back,
                // ending on row 0.
                frame += 479 * static_cast<ptrdiff_t>(gRawFrameBuffer.cyStride);
                xPitch = -static_cast<ptrdiff_t>(gRawFrameBuffer.cyStride);
                yPitch = gRawFrameBuffer.cxStride;
                break;
            default:
                // An unknown mode has no pitches, so the copy is skipped; GxEndDraw still runs.
                frame = nullptr;
                break;
        }
        if (frame) {
            SetScreenTarget(kBackBufferWidth, kBackBufferHeight, kSurface16, static_cast<int32_t>(xPitch),
                            static_cast<int32_t>(yPitch), frame);
            if (gDisplayMode == kDisplayPortrait240 || gDisplayMode == kDisplayLandscape320) {
                gBackBuffer->Present();
            } else {
                gBackBuffer->PresentDoubled();
            }
        }
    }
    host::GxEndDraw();
}
