// KeyFocus: playing without a finger. The host turns keys and gamepad buttons into a few
// input actions. The focus stands on one of the buttons that a finger could press now (those
// that the topmost touch owner lets through: nothing under a modal layer, nothing hidden,
// disabled or off the screen), moves between them by position, and Activate presses it with a
// tap at its centre through the touch dispatcher, so that the button's own handler, sound and
// guards run exactly as for a finger (and nothing happens while touches are held, as during a
// scene fade). Touch handlers that play the finger themselves (a board with a cursor, a pager)
// are offered every action first.
#pragma once

#include <map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

class Node;
class RenderQueue;

enum class InputAction { Up, Down, Left, Right, Next, Previous, Activate, Back, Skill1, Skill2, Skill3, Pause };
const char* inputActionName(InputAction action);
bool isDirection(InputAction action);

// What the focus can stand on: a node that a tap at its centre presses (a button).
class Pressable {
public:
    virtual ~Pressable() = default;
    // Whether a finger pressing it now would do something: enabled, shown, with a handler.
    // Whether it is on the screen and not covered is the focus's own test.
    virtual bool canBePressed() const = 0;
    // The screen's own way back: Back presses it.
    virtual bool isBackButton() const { return false; }
    // Where the focus starts on its screen (else the button nearest the middle).
    virtual bool isFocusFirst() const { return false; }
};

// An outline of a rectangle (design points), lineWidth wide inside it, with a thin dark edge
// around the bright line so that it reads on light and dark pictures alike.
void drawRectOutline(RenderQueue& queue, const Rect& rect, float lineWidth, const RgbaColor& color);

class KeyFocus {
public:
    // The touch id of the taps the focus makes; other ids are fingers (or the mouse).
    static constexpr int kTouchId = TouchDispatcher::kKeyTouchId;
    // A held direction repeats after this delay, then at this interval (engine clock seconds).
    static constexpr double kRepeatDelay = 0.4;
    static constexpr double kRepeatInterval = 0.125;
    static constexpr float kRingMargin = 4, kRingWidth = 4;
    static constexpr RgbaColor kRingColor{255, 214, 40, 255};

    explicit KeyFocus(TouchDispatcher* touches);
    ~KeyFocus();
    KeyFocus(const KeyFocus&) = delete;
    KeyFocus& operator=(const KeyFocus&) = delete;

    // A key or button went down, or up. A direction held down repeats (update() fires it).
    void press(InputAction action);
    void release(InputAction action);
    // Down and up at once (a script's key line).
    void trigger(InputAction action) {
        press(action);
        release(action);
    }
    void releaseAll() { held_.clear(); }

    // Once a frame, by the director: repeats of held directions; a focus that can no longer be
    // pressed (covered, hidden, gone) moves to the screen's starting button.
    void update();
    // Forgets the focus, its memory and what is held (the director's end).
    void clear();

    // A tap at a design point through the touch dispatcher, begun and ended at once, as a
    // finger's; false (and nothing happens) when touches are held back or a finger is down.
    bool tapAt(const Vec2& point);

    // Keys are in use from the first key press until a finger (or the mouse) touches: the
    // focus ring and a board's cursor show only then. The first key press after a touch only
    // shows them; the next acts.
    bool isKeysInUse();
    // The focused button, or null; always one of pressTargets().
    Node* getFocused();
    bool isRingShown();
    // What a finger could press now, in reading order (rows from the top, left to right).
    std::vector<Node*> pressTargets();
    // Draws the ring around the focused button when it shows (after the scene).
    void draw(RenderQueue& queue);

private:
    struct Reach {
        std::vector<Node*> targets;          // reading order
        std::vector<TouchDelegate*> handlers;  // in the order touches are offered
        const void* owner = nullptr;         // the handler that takes every touch, or null
    };
    Reach reach() const;
    void dispatch(InputAction action);
    bool touchesTaken() const;
    void noticeFingers();
    // Keeps the focus on a pressable target, restoring or choosing one as the owner changes.
    Node* settle(const Reach& reach);
    Node* move(const Reach& reach, Node* from, InputAction action) const;
    static Node* firstOf(const std::vector<Node*>& targets);

    TouchDispatcher* touches_;
    RefPtr<Node> focused_;
    const void* owner_ = nullptr;
    // The focus each touch owner had when another covered it, to go back to.
    std::vector<std::pair<const void*, RefPtr<Node>>> remembered_;
    // The targets at the last look, compared by address only (never followed).
    std::vector<const Node*> lastTargets_;
    bool keysInUse_ = false;
    unsigned long fingersSeen_ = 0;
    std::map<InputAction, double> held_;  // direction -> clock time of its next repeat
};

}  // namespace engine
