/*
 * Turns keys, gamepad buttons and stick positions into the game's input actions. Two fixed tables
 * hold the bindings, and each is searched from the top, either by name or by SDL code. The lookups
 * give a pointer to a table row, or null when nothing matches, so callers must test the result.
 * The stick has no table: its direction is worked out from the two axis values.
 */
#include "InputMap.h"

#include <cmath>

namespace cairnfolds::host {

using engine::InputAction;

const std::vector<KeyBinding>& keyBindings() {
    // Static, so the row pointers handed out by the lookups stay valid after the call; a table
    // built on each call would leave them dangling.
    static const std::vector<KeyBinding> table = {
        {"up", SDLK_UP, false, InputAction::Up},
        {"down", SDLK_DOWN, false, InputAction::Down},
        {"left", SDLK_LEFT, false, InputAction::Left},
        {"right", SDLK_RIGHT, false, InputAction::Right},
        {"w", SDLK_w, false, InputAction::Up},
        {"s", SDLK_s, false, InputAction::Down},
        {"a", SDLK_a, false, InputAction::Left},
        {"d", SDLK_d, false, InputAction::Right},
        {"tab", SDLK_TAB, false, InputAction::Next},
        {"shift+tab", SDLK_TAB, true, InputAction::Previous},
        {"enter", SDLK_RETURN, false, InputAction::Activate},
        {"keypad-enter", SDLK_KP_ENTER, false, InputAction::Activate},
        {"space", SDLK_SPACE, false, InputAction::Activate},
        {"escape", SDLK_ESCAPE, false, InputAction::Back},
        {"backspace", SDLK_BACKSPACE, false, InputAction::Back},
        {"ac-back", SDLK_AC_BACK, false, InputAction::Back},
        {"1", SDLK_1, false, InputAction::Skill1},
        {"2", SDLK_2, false, InputAction::Skill2},
        {"3", SDLK_3, false, InputAction::Skill3},
        {"p", SDLK_p, false, InputAction::Pause},
    };
    return table;
}

const std::vector<ButtonBinding>& buttonBindings() {
    // Kept apart from the keys because names overlap: "a" is Left as a key but Activate as a
    // button.
    static const std::vector<ButtonBinding> table = {
        {"dpup", SDL_CONTROLLER_BUTTON_DPAD_UP, InputAction::Up},
        {"dpdown", SDL_CONTROLLER_BUTTON_DPAD_DOWN, InputAction::Down},
        {"dpleft", SDL_CONTROLLER_BUTTON_DPAD_LEFT, InputAction::Left},
        {"dpright", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, InputAction::Right},
        {"a", SDL_CONTROLLER_BUTTON_A, InputAction::Activate},
        {"b", SDL_CONTROLLER_BUTTON_B, InputAction::Back},
        {"back", SDL_CONTROLLER_BUTTON_BACK, InputAction::Back},
        {"x", SDL_CONTROLLER_BUTTON_X, InputAction::Skill1},
        {"y", SDL_CONTROLLER_BUTTON_Y, InputAction::Skill2},
        {"leftshoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, InputAction::Skill3},
        {"rightshoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, InputAction::Skill3},
        {"start", SDL_CONTROLLER_BUTTON_START, InputAction::Pause},
    };
    return table;
}

const KeyBinding* keyNamed(const std::string& name) {
    for (const KeyBinding& b : keyBindings())
        if (name == b.name) return &b;
    return nullptr;
}

const KeyBinding* keyFor(SDL_Keycode key, bool shift) {
    const KeyBinding* plain = nullptr;
    for (const KeyBinding& b : keyBindings()) {
        if (b.key != key) continue;
        if (b.shift == shift) return &b;
        // Remembered as a fallback while the search goes on for an exact match: Shift+Tab passes
        // the plain Tab row and returns Previous, while Shift+W finds no shifted row and still
        // gives Up.
        if (!b.shift) plain = &b;
    }
    return plain;
}

const ButtonBinding* buttonNamed(const std::string& name) {
    for (const ButtonBinding& b : buttonBindings())
        if (name == b.name) return &b;
    return nullptr;
}

const ButtonBinding* buttonFor(SDL_GameControllerButton button) {
    for (const ButtonBinding& b : buttonBindings())
        if (b.button == button) return &b;
    return nullptr;
}

namespace {
template <class Table>
std::string namesOf(const Table& table) {
    std::string out;
    for (const auto& b : table) out += (out.empty() ? "" : ", ") + std::string(b.name);
    return out;
}
}  // namespace

std::string keyNames() { return namesOf(keyBindings()); }
std::string buttonNames() { return namesOf(buttonBindings()); }

std::optional<InputAction> stickDirection(float x, float y) {
    // A NaN x would otherwise pass the dead zone test, since comparisons with NaN are false, and
    // be read as a direction.
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    if (std::max(std::fabs(x), std::fabs(y)) < kStickDeadZone) return std::nullopt;
    // The longer axis wins and a tie goes to the horizontal: past the dead zone, (-0.8, 0.5) gives
    // Left. Positive y means Down.
    if (std::fabs(x) >= std::fabs(y)) return x < 0 ? InputAction::Left : InputAction::Right;
    return y < 0 ? InputAction::Up : InputAction::Down;
}

}  // namespace cairnfolds::host
