/*
 * Turns GUI calls into clicks and a list of draw commands, all through one shared state. The first
 * control call of a frame, or BeginGui before it, samples the pointer and restarts the ids and the
 * list. Each control then takes the next id, tests the pointer and records itself. The pressed id
 * outlives the frame, so controls must be called in the same order until the release for the click
 * to reach the right one.
 */
#include "engine/ui/Gui.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

GuiSkin::GuiSkin(std::string name) : DataAsset(std::move(name)) {
    label.background = Color::clear;
    label.activeBackground = Color::clear;
    label.alignment = TextAnchor::UpperLeft;
}

namespace {

struct GuiState {
    int frame = -1;
    int nextId = 0;
    int hot = 0;  // the control the press went to; 0 for none
    bool claimed = false;  // this frame's press found its control
    bool down = false, held = false, up = false;
    Vector2 pointer;  // top-left origin
    std::vector<Gui::DrawCommand> commands;
    size_t count = 0;
    Ref<GuiSkin> skin;
};

GuiState& State() {
    static auto* state = new GuiState();
    return *state;
}

// Controls may be called before the system's first BeginGui (it joins the
// loop on first use), so a new frame also starts here.
GuiState& Frame() {
    detail::InstallUiSystem();
    GuiState& s = State();
    if (s.frame != Time::frameCount()) Gui::BeginFrame();
    return s;
}

void Record(GuiState& s, Gui::DrawKind kind, const Rect& rect, std::string_view text, const GuiStyle& style,
            bool active) {
    // Slots from earlier frames are written over, which reuses their text buffers; count, not the
    // vector's size, marks where this frame's commands end.
    if (s.count == s.commands.size()) s.commands.emplace_back();
    Gui::DrawCommand& c = s.commands[s.count++];
    c.kind = kind;
    c.rect = rect;
    c.text.assign(text);
    c.style = style;
    c.active = active;
}

// One pressable control; true when clicked this frame.
bool Control(const Rect& rect, std::string_view text, const GuiStyle& style, bool chosen) {
    GuiState& s = Frame();
    // Ids start at 1 because hot uses 0 for none.
    const int id = ++s.nextId;
    const bool inside = rect.Contains(s.pointer);
    if (s.down && inside && !s.claimed) {
        s.hot = id;
        s.claimed = true;
    }
    // The pointer's place is not asked here, so a held control still looks pressed after the
    // pointer slides off it.
    const bool pressed = s.hot == id && (s.down || s.held);
    Record(s, Gui::DrawKind::Button, rect, text, style, pressed || chosen);
    return s.up && s.hot == id && inside;
}

}  // namespace

void Gui::BeginFrame() {
    GuiState& s = State();
    if (s.frame == Time::frameCount()) return;
    // Must come before s.up is read anew below; it also covers a frame that had no EndFrame.
    if (s.up) s.hot = 0;  // the last frame's release ended its press
    s.frame = Time::frameCount();
    s.nextId = 0;
    s.count = 0;
    s.claimed = false;
    const InputFrame& in = Input::current();
    s.down = in.buttons[0].down;
    s.held = in.buttons[0].held;
    s.up = in.buttons[0].up;
    // Input measures y from the bottom: on a screen 600 high, 580 becomes 20.
    s.pointer = {in.pointerPosition.x, static_cast<float>(Screen::height()) - in.pointerPosition.y};
}

void Gui::EndFrame() {
    GuiState& s = State();
    if (s.up) s.hot = 0;
}

void Gui::Reset() {
    GuiState& s = State();
    s = GuiState();
}

GuiSkin* Gui::skin() { return State().skin.Get(); }
void Gui::setSkin(GuiSkin* skin) { State().skin = skin; }

const GuiSkin& Gui::defaultSkin() {
    static const auto* skin = new GuiSkin("Default");
    return *skin;
}

namespace {
const GuiSkin& CurrentSkin() {
    const GuiSkin* s = Gui::skin();
    return s ? *s : Gui::defaultSkin();
}
}  // namespace

bool Gui::Button(const Rect& rect, std::string_view text) { return Button(rect, text, CurrentSkin().button); }

bool Gui::Button(const Rect& rect, std::string_view text, const GuiStyle& style) {
    return Control(rect, text, style, false);
}

void Gui::Label(const Rect& rect, std::string_view text) { Label(rect, text, CurrentSkin().label); }

void Gui::Label(const Rect& rect, std::string_view text, const GuiStyle& style) {
    // Labels take no id, so adding one does not shift the ids of later controls.
    Record(Frame(), DrawKind::Label, rect, text, style, false);
}

int Gui::SelectionGrid(const Rect& rect, int selected, std::span<const std::string> texts, int xCount) {
    return SelectionGrid(rect, selected, texts, xCount, CurrentSkin().button);
}

int Gui::SelectionGrid(const Rect& rect, int selected, std::span<const std::string> texts, int xCount,
                       const GuiStyle& style) {
    if (xCount < 1) {
        Log::Error("Gui.SelectionGrid: xCount " + std::to_string(xCount) + " leaves no columns; use 1 or more");
        return selected;
    }
    const int n = static_cast<int>(texts.size());
    if (n == 0) return selected;
    // With fewer texts than xCount the cells widen to fill the row: 2 texts at xCount 4 get half
    // each.
    const int columns = xCount < n ? xCount : n;
    // Rounds up: 7 texts at 3 per row need (7 + 2) / 3 = 3 rows.
    const int rows = (n + xCount - 1) / xCount;
    // Width 320, margin 10 and 3 columns give (320 - 20) / 3 = 100.
    const float w = (rect.width - style.margin * static_cast<float>(columns - 1)) / static_cast<float>(columns);
    const float h = (rect.height - style.margin * static_cast<float>(rows - 1)) / static_cast<float>(rows);
    int result = selected;
    for (int i = 0; i < n; ++i) {
        const int col = i % xCount, row = i / xCount;
        const Rect cell(rect.x + static_cast<float>(col) * (w + style.margin),
                        rect.y + static_cast<float>(row) * (h + style.margin), w, h);
        // There is no early exit after a click: every cell must take its id, or later controls
        // would get different ones that frame.
        if (Control(cell, texts[static_cast<size_t>(i)], style, i == selected)) result = i;
    }
    return result;
}

// This is a view into the shared buffer; a further GUI call may move or overwrite it.
std::span<const Gui::DrawCommand> Gui::drawList() {
    const GuiState& s = State();
    return {s.commands.data(), s.count};
}

}  // namespace Engine
