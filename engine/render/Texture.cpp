/*
 * Produces a texture's RGBA bytes on demand, decoded from an image file or computed from a
 * pattern. The pixel and size getters call Make() while made_ is false; SetPixels stores bytes
 * directly and sets the mark, and Invalidate clears it. Editing file, pattern or the colours
 * therefore does not touch pixels already made until Invalidate is called. The image library is
 * opened through dlopen on the first file read and shared by all textures.
 */
#include "engine/render/Texture.h"

#include <dlfcn.h>
#include <stb_image.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {
constexpr int kMaxSide = 8192;

// The image library is opened with the first PNG, so a run that reads no
// image (headless, or a game without textures) neither maps nor relocates it.
struct StbApi {
    decltype(&stbi_load) load = nullptr;
    decltype(&stbi_failure_reason) failureReason = nullptr;
    decltype(&stbi_image_free) imageFree = nullptr;
};
constexpr const char* kStbLibrary = "libstb.so.0";

// Null (with why) when the library or one of its functions is missing.
const StbApi* Stb(std::string& why) {
    static std::string error;
    // The lambda runs once and its result is kept, null included: a failed load is not tried
    // again, and later calls report the same saved error.
    static const StbApi* api = []() -> const StbApi* {
        void* lib = dlopen(kStbLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* e = dlerror();
            error = e ? e : kStbLibrary;
            return nullptr;
        }
        static StbApi loaded;
        loaded.load = reinterpret_cast<decltype(loaded.load)>(dlsym(lib, "stbi_load"));
        loaded.failureReason = reinterpret_cast<decltype(loaded.failureReason)>(dlsym(lib, "stbi_failure_reason"));
        loaded.imageFree = reinterpret_cast<decltype(loaded.imageFree)>(dlsym(lib, "stbi_image_free"));
        if (loaded.load && loaded.failureReason && loaded.imageFree) return &loaded;
        error = std::string(kStbLibrary) + " lacks the stb_image functions";
        return nullptr;
    }();
    if (!api) why = "the image library cannot be loaded (" + error + ")";
    return api;
}

// Clamping comes first because converting an out-of-range float to uint8_t is undefined. Adding
// 0.5 rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

void Put(std::vector<uint8_t>& px, size_t i, const Color& c) {
    px[i * 4 + 0] = Byte(c.r);
    px[i * 4 + 1] = Byte(c.g);
    px[i * 4 + 2] = Byte(c.b);
    px[i * 4 + 3] = Byte(c.a);
}
}  // namespace

Texture2D::Texture2D(std::string name) : DataAsset(std::move(name)) {}

bool Texture2D::ReadPng(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgba, std::string& why) {
    std::string missing;
    const StbApi* stb = Stb(missing);
    if (!stb) {
        why = "cannot read '" + path + "': " + missing;
        return false;
    }
    int channels = 0;
    // The 4 asks for RGBA whatever the file holds, which is why a row is w * 4 bytes below. The
    // file's own channel count is received but not used.
    stbi_uc* data = stb->load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        const char* reason = stb->failureReason();
        why = std::string("cannot read '") + path + "': " + (reason ? reason : "unknown");
        return false;
    }
    // stb gives rows from the top; textures keep them from the bottom.
    const size_t row = static_cast<size_t>(w) * 4;
    rgba.resize(row * static_cast<size_t>(h));
    // With h = 3, file rows 0, 1, 2 land in rows 2, 1, 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(rgba.data() + static_cast<size_t>(h - 1 - y) * row, data + static_cast<size_t>(y) * row, row);
    stb->imageFree(data);
    return true;
}

void Texture2D::Make() {
    // Set before the work, so a failed read keeps its magenta pixels and is not repeated on each
    // access.
    made_ = true;
    ++version_;
    if (!file.empty()) {
        std::filesystem::path path(file);
        // Whole path components are compared: "a/../b.png" is refused even though it stays inside
        // the folder, while "a..b.png" passes.
        const bool escapes = path.is_absolute() || std::any_of(path.begin(), path.end(), [](const auto& part) { return part == ".."; });
        const Application* app = Application::Current();
        if (!escapes && app && !app->project().projectFolder.empty())
            path = std::filesystem::path(app->project().projectFolder) / path;
        // Holds the refusal text from the start; ReadPng replaces it when the path was accepted
        // but the read failed.
        std::string why = "'" + file + "' is refused: texture files are relative to the project folder, without '..'";
        if (!escapes && ReadPng(path.string(), w_, h_, pixels_, why)) return;
        Log::Error("Texture '" + name() + "': " + why + "; drawing it magenta");
        // ReadPng writes straight into w_ and h_, so both are set anew to match the 2 * 2 * 4 = 16
        // bytes.
        w_ = h_ = 2;
        pixels_.assign(16, 0);
        for (size_t i = 0; i < 4; ++i) Put(pixels_, i, Color::magenta);
        return;
    }
    // The width and height fields stay as given and only the made size is limited: 0 becomes 1 and
    // 20000 becomes 8192.
    w_ = std::clamp(width, 1, kMaxSide);
    h_ = std::clamp(height, 1, kMaxSide);
    const int n = std::max(cells, 1);
    pixels_.assign(static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4, 0);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            // Runs from 0 in the bottom row to exactly 1 in the top row, so the gradient goes from
            // colorA up to colorB. A single row takes 0 instead of dividing by zero.
            const float fy = h_ > 1 ? static_cast<float>(y) / static_cast<float>(h_ - 1) : 0.0f;
            // Integer division gives the cell index: at width 8 with 2 cells, x 0..3 is cell 0 and
            // x 4..7 is cell 1.
            const int cx = x * n / w_, cy = y * n / h_;
            Color c = colorA;
            switch (pattern) {
                case TexturePattern::Solid: break;
                case TexturePattern::Checker: c = (cx + cy) % 2 == 0 ? colorA : colorB; break;
                case TexturePattern::VerticalGradient: c = Color::Lerp(colorA, colorB, fy); break;
                case TexturePattern::HorizontalStripes: c = cy % 2 == 0 ? colorA : colorB; break;
            }
            Put(pixels_, static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x), c);
        }
}

const std::vector<uint8_t>& Texture2D::pixels() {
    if (!made_) Make();
    return pixels_;
}

int Texture2D::pixelWidth() {
    if (!made_) Make();
    return w_;
}

int Texture2D::pixelHeight() {
    if (!made_) Make();
    return h_;
}

void Texture2D::Invalidate() {
    made_ = false;
    pixels_.clear();
    ++version_;
}

void Texture2D::SetPixels(int w, int h, std::vector<uint8_t> rgba) {
    if (w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
        Log::Error("Texture '" + name() + "'.SetPixels: " + std::to_string(w) + " x " + std::to_string(h) +
                   " needs " + std::to_string(std::max(w, 0) * std::max(h, 0) * 4) + " bytes, got " +
                   std::to_string(rgba.size()));
        return;
    }
    w_ = w;
    h_ = h;
    pixels_ = std::move(rgba);
    made_ = true;
    ++version_;
}

}  // namespace Engine
