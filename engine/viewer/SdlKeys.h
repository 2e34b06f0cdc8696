/*
 * Translates an SDL key code by number range first, then through a switch for keys outside those
 * ranges, and answers KeyCode::None for the rest.
 */
#pragma once
// SDL key codes to the engine's keys. Printable keys share their numbers
// (both are the lower-case character); the rest are listed.
#include <SDL2/SDL_keycode.h>

#include "engine/input/KeyCode.h"

namespace Engine {

inline KeyCode KeyFromSdl(SDL_Keycode k) {
    // Passes only numbers the engine has a name for: 'a' is 97 on both sides, while an unnamed one
    // becomes None.
    if (k >= 8 && k <= 127) return KeyCodeName(static_cast<KeyCode>(k)).empty() ? KeyCode::None : static_cast<KeyCode>(k);
    // Relies on both sides numbering F1 to F12 in a row: SDLK_F3 gives KeyCode::F1 + 2.
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    // Keypad 0 is left to the switch because SDL numbers it after 9, not before 1.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (k - SDLK_KP_1));
    switch (k) {
        case SDLK_KP_0: return KeyCode::Keypad0;
        case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_PAUSE: return KeyCode::Pause;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        default: return KeyCode::None;
    }
}

}  // namespace Engine
