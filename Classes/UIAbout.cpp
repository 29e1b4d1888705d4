/*
 * Builds the about screen as one layer, all of it in init: a background picture, a card with text
 * labels on it, and a back button. The version line and the fixed entries go through one local
 * helper that stacks them down the card. The button's handler builds the main menu and switches
 * the program to it.
 */
#include "UIAbout.h"

#include "Audio.h"
#include "GameWorld.h"
#include "Tool.h"
#include "engine/app/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "extension/advance/SpriteButton.h"

using namespace engine;

#ifndef CAIRNFOLDS_VERSION
// Used when the build does not define the macro, so versionText still compiles and gives "Version
// unknown".
#define CAIRNFOLDS_VERSION "unknown"
#endif

namespace {

const RgbColor kInk{74, 42, 24};
const RgbColor kHeading{176, 64, 26};

// What the card says below the game's name, top to bottom: a heading in red, its text in ink.
struct Entry {
    const char* heading;
    const char* text;
};
constexpr Entry kEntries[] = {
    {"Licence",
     "The game's code, pictures, sounds and data are the Cairnfolds developers' own; all rights "
     "reserved. Its text font, Liberation Sans, comes under the SIL Open Font Licence 1.1."},
    {"Credits",
     "Made by the Cairnfolds developers. Every picture is drawn and every sound made by the game's "
     "own asset tools; the captions are lettered in Comfortaa and DejaVu."},
};

}  // namespace

std::string UIAbout::versionText() { return std::string("Version ") + CAIRNFOLDS_VERSION; }

UIAbout* UIAbout::create() {
    auto* layer = new UIAbout();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool UIAbout::init() {
    if (!Layer::init()) return false;
    const Size size = Director::shared()->getWinSize();
    if (Sprite* background = Sprite::create(Tool::getFullPath("bg_zhucaidan.png"))) {
        background->setPosition(size.width / 2, size.height / 2);
        addChild(background);
    }
    // The card stands above the back button; what it says is written on it as labels.
    if (Sprite* card = Sprite::create(Tool::getFullPath("guanyu.png"))) {
        card->setPosition(size.width / 2, size.height / 2 + 60);
        addChild(card, 1, kCardTag);
        const Size c = card->getContentSize();
        const float textWidth = c.width - 56;
        // Top edge of the next label, measured from the card's bottom; the uppermost 158 units are
        // left free.
        float y = c.height - 158;
        // Writes one centred block with its top edge at y, then lowers y by the height the wrapped
        // text really took plus a gap of 10. A label 24 high at y 300 leaves y at 266, and the 4
        // taken before each entry puts its heading at 262. A label that cannot be made takes up no
        // room.
        auto add = [&](const std::string& text, float fontSize, const RgbColor& colour) {
            TextLabel* label = TextLabel::create(text, "Arial", fontSize, Size(textWidth, 0), TextHAlignment::Center);
            if (!label) return;
            label->setAnchorPoint(Vec2(0.5f, 1));
            label->setPosition(c.width / 2, y);
            label->setColor(colour);
            card->addChild(label);
            y -= label->getContentSize().height + 10;
        };
        add(versionText(), 20, kInk);
        for (const Entry& entry : kEntries) {
            y -= 4;
            add(entry.heading, 22, kHeading);
            add(entry.text, 17, kInk);
        }
    }
    m_pBackButton = SpriteButton::createWithFrame(Tool::getFrameByName("an_fanhui.png"), nullptr, nullptr);
    if (m_pBackButton) {
        m_pBackButton->setZoomInOnHighlight(true);
        m_pBackButton->setPosition(70, 50);
        m_pBackButton->setPressedUpHandler(this, &UIAbout::onBackPressed);
        m_pBackButton->setBackButton(true);
        addChild(m_pBackButton, 1);
    }
    return true;
}

void UIAbout::onBackPressed(Ref*) {
    Audio::shared()->play(10);
    GameWorld* world = GameWorld::shared();
    // Comes first, so that getMainMenu on the next line has a menu to hand over.
    world->createMainMenu();
    world->replaceToScene(world->getMainMenu());
}
