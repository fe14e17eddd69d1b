// Draws every screen outside the strategic mode and presents the frame.
#pragma once

struct FrameRenderer {
    void RenderFrame();
};

extern FrameRenderer gFrameRenderer;
