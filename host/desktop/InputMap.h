// InputMap: the one table from keys and gamepad buttons to the game's input actions, with the
// left stick's dead zone. The names are the ones scripts use (`at T key NAME`, `at T button
// NAME`) and the README lists.
#pragma once

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/input/KeyFocus.h"

namespace cairnfolds::host {

struct KeyBinding {
    const char* name;
    SDL_Keycode key;
    bool shift;  // held with Shift (Shift+Tab); other bindings ignore Shift
    engine::InputAction action;
};

struct ButtonBinding {
    const char* name;
    SDL_GameControllerButton button;
    engine::InputAction action;
};

const std::vector<KeyBinding>& keyBindings();
const std::vector<ButtonBinding>& buttonBindings();
const KeyBinding* keyNamed(const std::string& name);
const KeyBinding* keyFor(SDL_Keycode key, bool shift);
const ButtonBinding* buttonNamed(const std::string& name);
const ButtonBinding* buttonFor(SDL_GameControllerButton button);
// "up, down, ..." for messages.
std::string keyNames();
std::string buttonNames();

// Deflection (0..1 of the full travel) below which the left stick points nowhere.
constexpr float kStickDeadZone = 0.5f;
// The direction the left stick points (x to the right, y downward, each -1..1, as gamepads
// report them), by its larger axis; nothing inside the dead zone.
std::optional<engine::InputAction> stickDirection(float x, float y);

}  // namespace cairnfolds::host
