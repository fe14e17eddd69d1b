// Where the device screen sits inside a window of any size, and the way
// back from a window point to a device pixel.
#pragma once

namespace host {

struct ViewRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// The largest whole multiple of the device screen that fits, centred; a
// window smaller than the screen shrinks it to fit.
ViewRect Letterbox(int outputW, int outputH, int deviceW, int deviceH);

// A point in output pixels to a device pixel, clamped to the screen.
void OutputToDevice(const ViewRect& view, int deviceW, int deviceH, int x, int y, int* dx, int* dy);

// The desktop window's default scale for a device screen.
int DefaultScale(int deviceW, int deviceH);

}  // namespace host
