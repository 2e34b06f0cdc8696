#pragma once
// The size of the screen (or window) in pixels. Headless runs start from the
// project's screen size; the viewer reports its window size with
// SetResolution. Values return to the project's at the end of a run.
namespace Engine {

class Screen {
public:
    static int width();
    static int height();
    static bool fullScreen();
    static void setFullScreen(bool value);
    // Non-positive sizes are refused with an error and change nothing.
    static void SetResolution(int width, int height, bool fullScreen);
};

}  // namespace Engine
