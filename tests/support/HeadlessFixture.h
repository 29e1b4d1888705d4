// HeadlessFixture: boots the director with no window, a virtual clock and the 480 x 800
// exact-fit design resolution, lets a test run scenes, touch in design points, press Back and
// step time at 1/60 s, and checks at teardown that every engine object was freed.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace testsupport {

// Records what a frame draws, for tests that look at quads rather than pixels.
class RecordingQueue : public engine::RenderQueue {
public:
    struct Batch {
        engine::Texture* texture;
        engine::BlendFunc blend;
        std::vector<engine::Quad> quads;
    };
    void drawQuads(engine::Texture* texture, const engine::BlendFunc& blend, const engine::Quad* quads,
                   std::size_t count) override;
    void clear() { batches.clear(); }
    std::vector<engine::Quad> allQuads() const;
    std::vector<Batch> batches;
};

class HeadlessFixture : public ::testing::Test {
public:
    static constexpr float kFrame = 1.0f / 60;

protected:
    void SetUp() override;
    void TearDown() override;

    engine::Director* director() const { return engine::Director::shared(); }
    // Runs the scene at once; with a scene already running, replaces it (no fade) and steps a frame.
    void runScene(engine::Scene* scene);
    // A new scene holding node as its only child, run at once.
    engine::Scene* runNode(engine::Node* node);

    // Touches in design points; id 0 unless given.
    void press(float x, float y, int id = 0);
    void move(float x, float y, int id = 0);
    void release(float x, float y, int id = 0);
    void cancel(int id = 0);
    // press, one frame, release, one frame.
    void tap(float x, float y);
    // Taps the centre of a node's content as it is on screen now; false (and a test failure)
    // for a null node.
    bool tapNode(engine::Node* node);
    // Where the centre of a node's content is in design points.
    static engine::Vec2 screenCentre(const engine::Node* node);
    void back();

    // Each frame: mainLoop(1/60), draw into queue(), drain the autorelease pool.
    void advanceFrames(int frames);
    // Whole frames covering the seconds (rounded to the nearest frame).
    void advanceSeconds(float seconds);

    // Depth-first in drawing order from the running scene (or from root).
    engine::Node* findByTag(int tag, engine::Node* root = nullptr) const;
    engine::Node* findByName(const std::string& name, engine::Node* root = nullptr) const;
    template <class T>
    std::vector<T*> findAll(engine::Node* root = nullptr) const {
        std::vector<T*> out;
        walk(root, [&](engine::Node* n) {
            if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
        });
        return out;
    }
    template <class T>
    T* findFirst(engine::Node* root = nullptr) const {
        auto all = findAll<T>(root);
        return all.empty() ? nullptr : all.front();
    }

    // What the latest frame drew. A test may plug another queue in (a real renderer).
    RecordingQueue& recorded() { return recording_; }
    void setDrawQueue(engine::RenderQueue* queue) { drawQueue_ = queue; }
    // Draws the running scene (fades included) offscreen at width x height pixels and saves it
    // as PNG; false (and a log line) when that fails. Pixels come back in *pixels if given,
    // RGBA rows top to bottom.
    bool saveScreenshot(const std::string& path, int width = 480, int height = 800,
                        std::vector<uint8_t>* pixels = nullptr);
    // Lines the engine logged since SetUp.
    const std::vector<std::string>& logLines() const { return logLines_; }
    bool loggedContaining(const std::string& text) const;
    // Set false in a test that deliberately keeps objects beyond teardown.
    bool checkLeaks_ = true;

private:
    void walk(engine::Node* root, const std::function<void(engine::Node*)>& f) const;
    RecordingQueue recording_;
    engine::RenderQueue* drawQueue_ = nullptr;
    std::size_t liveAtStart_ = 0;
    int logSink_ = -1;
    std::vector<std::string> logLines_;
};

}  // namespace testsupport
