/*
 * Opens an SDL window or a hidden off-screen surface with an OpenGL context, draws the render list
 * into it and turns SDL events into engine input. Open builds the platform, and Begin resets the
 * run's counters. AfterFrame takes the screenshots that are due, then, in a window only, draws,
 * swaps, pumps events and looks for changed files. End writes a screenshot still owed. The
 * drawable size kept by UpdateSize serves drawing, reading back, the engine's screen size and the
 * scaling of pointer positions.
 */
#include "engine/viewer/Viewer.h"

#include <SDL2/SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/LiveInputProvider.h"
#include "engine/render/Screen.h"
#include "engine/viewer/GlRenderer.h"
#include "engine/viewer/FieldEditor.h"
#include "engine/viewer/LiveReload.h"
#include "engine/viewer/PacedClock.h"
#include "engine/viewer/SdlKeys.h"

namespace Engine {

// Owns the SDL and GL handles, defined here so that the header needs no SDL. Open fills it step by
// step, and the destructor checks which steps were reached.
struct Viewer::Platform {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GlRenderer renderer;
    std::unique_ptr<FieldEditor> inspector;
    bool sdlStarted = false;
    // Holds the pointer's finger and means something only while fingerDown is true; fingers counts
    // the other touches too.
    SDL_FingerID finger = 0;
    bool fingerDown = false;
    int fingers = 0;

    // Goes in reverse order of creation: the editor and the renderer release their things while
    // the context still exists, then the context, the window and SDL's video follow.
    ~Platform() {
        inspector.reset();
        if (context) {
            renderer.Shutdown();
            SDL_GL_DeleteContext(context);
        }
        if (window) SDL_DestroyWindow(window);
        if (sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

Viewer::Viewer(ViewerOptions options) : options_(std::move(options)) {}
Viewer::~Viewer() = default;

bool Viewer::DisplayAvailable() {
    // Test runs set this so that nothing they start opens a window.
    if (const char* headless = std::getenv("STROVA_HEADLESS"); headless && *headless) return false;
    // One non-empty variable is enough. No connection is tried, so Open can still fail after a
    // true answer.
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

bool Viewer::Open(std::string& error) {
    // Held in a local until the end, so a failed step destroys what was built and leaves platform_
    // as it was.
    auto p = std::make_unique<Platform>();
    // The driver is chosen when the video subsystem starts, so this hint has to come before
    // SDL_InitSubSystem.
    if (options_.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // A game reads the mouse and touch apart; SDL must not fake one from the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video") + (options_.offscreen ? " (off-screen driver)" : "") + ": " +
                SDL_GetError();
        return false;
    }
    p->sdlStarted = true;
    // SDL applies these attributes to windows and contexts created later, so they precede
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    int w = options_.width, h = options_.height;
    // One missing size discards both: 800 by 0 takes width and height from the project, or from
    // the default settings without an application.
    if (w <= 0 || h <= 0) {
        const Application* app = Application::Current();
        const ProjectSettings defaults;
        w = app ? app->project().screenWidth : defaults.screenWidth;
        h = app ? app->project().screenHeight : defaults.screenHeight;
    }
    SDL_DisplayMode mode;
    // A phone-sized screen does not fit a desktop: halve it until it does.
    if (!options_.offscreen && SDL_GetDesktopDisplayMode(0, &mode) == 0)
        while (w > 64 && h > 64 && (w > mode.w * 9 / 10 || h > mode.h * 9 / 10)) {
            // On a 1920x1080 desktop the limits are 1728x972, so 1080x1920 becomes 540x960 in one
            // step. Both sides halve together to keep the shape, and the loop ends once either is
            // 64 or less.
            w /= 2;
            h /= 2;
        }
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options_.offscreen) flags |= SDL_WINDOW_HIDDEN;
    else flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    p->window = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!p->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    p->context = SDL_GL_CreateContext(p->window);
    if (!p->context) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError() +
                " (off-screen drawing needs Mesa's EGL and GL drivers: libegl-mesa0, libgl1-mesa-dri)";
        return false;
    }
    // The renderer's Init, below, looks up GL functions, which needs a current context.
    SDL_GL_MakeCurrent(p->window, p->context);
    SDL_GL_SetSwapInterval(0);  // the clock paces frames
    if (!p->renderer.Init([](const char* name) { return SDL_GL_GetProcAddress(name); }, error)) return false;
    if (!options_.offscreen) {
        p->inspector = std::make_unique<FieldEditor>();
        if (!p->inspector->Init(p->window, p->context, error)) return false;
        p->inspector->status = options_.status;
    }
    // Handed over only when complete, as other methods take a null platform_ to mean not open.
    // UpdateSize reads it, so it comes after.
    platform_ = std::move(p);
    UpdateSize();
    return true;
}

FieldEditor* Viewer::inspector() const { return platform_ ? platform_->inspector.get() : nullptr; }

std::unique_ptr<Clock> Viewer::MakeClock() const {
    if (options_.offscreen) return nullptr;
    return std::make_unique<PacedClock>();
}

void Viewer::UpdateSize() {
    if (!platform_) return;
    SDL_GL_GetDrawableSize(platform_->window, &drawW_, &drawH_);
    // Off-screen the window's own size replaces the drawable one, so one point is one pixel in the
    // pictures.
    if (options_.offscreen) SDL_GetWindowSize(platform_->window, &drawW_, &drawH_);
    // Skipped when there is no application yet, as when Open runs first; Begin calls UpdateSize
    // again for that reason.
    if (drawW_ > 0 && drawH_ > 0 && Application::Current()) Screen::SetResolution(drawW_, drawH_, false);
}

void Viewer::Begin(Application&) {
    frame_ = 0;
    shotTaken_ = false;
    UpdateSize();
    // Neither live input nor file watching is set up off-screen, which keeps such a run
    // repeatable.
    if (options_.offscreen) return;
    Input::Install();
    // LiveReload stamps the project's files as it is constructed, so changes are measured from
    // this moment.
    if (options_.liveReload) reload_ = std::make_unique<LiveReload>();
}

void Viewer::Draw() {
    if (!platform_) return;
    list_.Build();
    platform_->renderer.Draw(list_, drawW_, drawH_);
    // Capture goes through Draw as well, so this also runs for screenshots taken in a window.
    if (FieldEditor* inspector = platform_->inspector.get()) {
        // A lasting empty list lets the conditional below yield a reference, so no vector is
        // copied each frame.
        static const std::vector<std::string> kNone;
        inspector->Draw(reload_ ? reload_->errors() : kNone, reload_ ? reload_->changedFile() : std::string());
    }
}

// Failures are logged and collected instead of ending the run; End turns them into its result.
void Viewer::Shot(const std::string& path) {
    std::string error;
    if (!Screenshot(path, error)) {
        errors_.push_back(error);
        Log::Error(error);
    }
}

bool Viewer::Capture(std::vector<uint8_t>& rgba, std::string& error) {
    if (!platform_) {
        error = "the viewer is not open";
        return false;
    }
    // Drawn afresh and read before a buffer swap, because a swap leaves the back buffer's contents
    // undefined.
    Draw();
    if (!platform_->renderer.ReadPixels(drawW_, drawH_, rgba)) {
        error = "the pixels cannot be read back";
        return false;
    }
    return true;
}

bool Viewer::Screenshot(const std::string& path, std::string& error) {
    std::vector<uint8_t> rgba;
    if (!Capture(rgba, error)) {
        error = "screenshot '" + path + "': " + error;
        return false;
    }
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // The error code only keeps this from throwing: a folder that could not be made shows up as a
    // failed write below.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // Four bytes a pixel, so a row of 640 pixels is 2560 bytes long.
    if (!stbi_write_png(path.c_str(), drawW_, drawH_, 4, rgba.data(), drawW_ * 4)) {
        error = "screenshot '" + path + "': cannot write the file";
        return false;
    }
    return true;
}

void Viewer::AfterFrame(Application&, int frame) {
    // Stored before the check for a platform, since End compares it with the frame asked for.
    frame_ = frame;
    if (!platform_) return;
    if (!options_.screenshot.empty() && options_.screenshotFrame > 0 && frame == options_.screenshotFrame) {
        Shot(options_.screenshot);
        // Set even if the shot failed, so End does not try it a second time.
        shotTaken_ = true;
    }
    if (!options_.shotsFolder.empty() && options_.every > 0 && frame % options_.every == 0) {
        // Room for any int: 6 characters, up to 11 for the number, 4 for the extension and the
        // terminator. The zeros keep file names sorted by frame.
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.png", frame);
        Shot((std::filesystem::path(options_.shotsFolder) / name).string());
    }
    if (options_.offscreen) return;
    Draw();
    SDL_GL_SwapWindow(platform_->window);
    // The frame has already run, so input gathered here is for the next one.
    PumpEvents();
    // A few looks a second are plenty for files an author saves by hand.
    if (reload_ && Time::realtimeAsDouble() - lastPoll_ > 0.5) {
        lastPoll_ = Time::realtimeAsDouble();
        // Runs between frames, so a reload loads the scene at once instead of at a frame's end.
        reload_->Poll();
    }
}

bool Viewer::End(Application&) {
    if (!options_.screenshot.empty() && !shotTaken_) {
        // A screenshotFrame of 0 asks for the last frame and gives no warning; asking for 100 in a
        // run of 60 does.
        if (options_.screenshotFrame > frame_)
            Log::Warning("screenshot: the run ended after frame " + std::to_string(frame_) + ", before frame " +
                         std::to_string(options_.screenshotFrame) + "; taking it now");
        Shot(options_.screenshot);
        shotTaken_ = true;
    }
    if (platform_) platform_->renderer.ForgetTextures();
    return errors_.empty();
}

void Viewer::PumpEvents() {
    LiveInputProvider& live = Input::live();
    int winW = 1, winH = 1;
    SDL_GetWindowSize(platform_->window, &winW, &winH);
    // Window points to drawable pixels, origin at the bottom left.
    const auto toPixels = [&](float x, float y) {
        // A 1000x500 window drawn at 2000x1000 turns point (100, 50) into pixel (200, 900). The
        // lower bound of 1 prevents a division by zero.
        const float sx = static_cast<float>(drawW_) / static_cast<float>(std::max(winW, 1));
        const float sy = static_cast<float>(drawH_) / static_cast<float>(std::max(winH, 1));
        return Vector2(x * sx, static_cast<float>(drawH_) - y * sy);
    };
    FieldEditor* inspector = platform_->inspector.get();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Checked before the editor gets the event, so F1 works whatever the editor is doing.
        // Repeats are swallowed too, or holding the key would flicker it.
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && inspector) {
            if (!e.key.repeat) inspector->Toggle();
            continue;
        }
        // An event the editor claims stops here, so a click or key meant for it does not also play
        // the game.
        if (inspector && inspector->ProcessEvent(e)) continue;
        switch (e.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
                break;
            case SDL_MOUSEMOTION:
                // Mouse events SDL derives from touch are dropped, since finger events already
                // move the pointer.
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    live.PointerMoved(toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                // The engine counts left, right, middle as 0, 1, 2, while SDL puts middle before
                // right. Other buttons are ignored.
                const int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                                   : e.button.button == SDL_BUTTON_RIGHT ? 1
                                   : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                          : -1;
                if (button < 0) break;
                const Vector2 at = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                if (e.type == SDL_MOUSEBUTTONDOWN) live.PointerPressed(button, at);
                else live.PointerReleased(button, at);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            // SDL gives finger positions as fractions of the window, so they are scaled to points
            // before toPixels.
            case SDL_FINGERUP: {
                // The first finger down is the pointer; the others only count.
                const Vector2 at = toPixels(e.tfinger.x * static_cast<float>(winW), e.tfinger.y * static_cast<float>(winH));
                if (e.type == SDL_FINGERDOWN) {
                    ++platform_->fingers;
                    if (!platform_->fingerDown) {
                        platform_->fingerDown = true;
                        // Later events are matched by this id. When this finger lifts, others
                        // still down do not take over; the next new touch does.
                        platform_->finger = e.tfinger.fingerId;
                        live.PointerPressed(0, at);
                    }
                } else if (platform_->fingerDown && e.tfinger.fingerId == platform_->finger) {
                    if (e.type == SDL_FINGERMOTION) {
                        live.PointerMoved(at);
                    } else {
                        platform_->fingerDown = false;
                        live.PointerReleased(0, at);
                    }
                }
                // Kept from going below zero because the matching finger-down may have been
                // claimed by the editor and never counted.
                if (e.type == SDL_FINGERUP) platform_->fingers = std::max(platform_->fingers - 1, 0);
                live.SetTouchCount(platform_->fingers > 0 ? platform_->fingers : -1);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Auto-repeat is dropped so that a held key counts as one press.
                if (e.key.repeat) break;
                const KeyCode key = KeyFromSdl(e.key.keysym.sym);
                if (key == KeyCode::None) break;
                if (e.type == SDL_KEYDOWN) live.KeyPressed(key);
                else live.KeyReleased(key);
                break;
            }
            default: break;
        }
    }
}

}  // namespace Engine
