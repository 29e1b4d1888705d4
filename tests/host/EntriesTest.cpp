// The exported entries, called the way the Java activity (or the desktop host) calls them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Entries.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/asset/FileUtils.h"
#include "engine/asset/Texture.h"
#include "engine/audio/SoundEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Counter: an observer that counts the notifications it gets, to see which entries post
// "event_come_to_foreground".
class Counter : public Ref {
public:
    static Counter* create() {
        auto* c = new Counter();
        c->autorelease();
        return c;
    }
    void onNotice(Ref*) { ++count; }
    int count = 0;
};

// One sequence, because the first start can happen only once in a process.
TEST(Entries, StartOnceThenLaterRendererStartsOnlyReload) {
    Clock::useVirtual(0);
    FileUtils::shared().setSearchPaths({CAIRNFOLDS_ASSETS_DIR});
    SoundEngine::setBackendFactory([] { return std::make_unique<RecordingSoundBackend>(); });

    EXPECT_EQ(JNI_OnLoad(nullptr, nullptr), 0x00010004);
    ASSERT_EQ(Application::shared(), nullptr);

    Java_org_cairnfolds_engine_EngineRenderer_nativeInit(nullptr, nullptr, 960, 1600);
    Application* app = Application::shared();
    ASSERT_NE(app, nullptr);
    Director* d = Director::shared();
    View* view = d->getView();
    EXPECT_EQ(view->getFrameSize(), Size(960, 1600));
    EXPECT_EQ(view->getDesignResolutionSize(), Size(480, 800));
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::ExactFit);
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60);
    Scene* first = d->getRunningScene();
    ASSERT_NE(first, nullptr);

    // Something on the current renderer, to see the uploads dropped.
    auto renderer = Renderer::createOffscreen(48, 80);
    Renderer::setCurrent(renderer.get());
    RefPtr<Texture> texture = Texture::createWithPixels(2, 2, std::vector<uint8_t>(16, 255));
    Quad q{};  // over the whole target: a quad that draws nothing is not sent
    q.tl.position = {0, 800}, q.tr.position = {480, 800}, q.br.position = {480, 0};
    renderer->beginFrame();
    renderer->drawQuads(texture.get(), BlendFunc::ALPHA_NON_PREMULTIPLIED, &q, 1);
    renderer->endFrame();
    ASSERT_NE(texture->getRendererHandle(), nullptr);

    RefPtr<Counter> counter = Counter::create();
    NotificationCenter::shared().addObserver(counter.get(), &Counter::onNotice,
                                             "event_come_to_foreground");

    Java_org_cairnfolds_engine_EngineRenderer_nativeInit(nullptr, nullptr, 100, 100);
    EXPECT_EQ(Application::shared(), app);  // no second application
    EXPECT_EQ(d->getRunningScene(), first);
    EXPECT_EQ(view->getFrameSize(), Size(960, 1600));
    EXPECT_EQ(texture->getRendererHandle(), nullptr);
    EXPECT_EQ(counter->count, 1);

    // Hidden and shown: the animation stops and starts.
    app->applicationDidEnterBackground();
    EXPECT_FALSE(d->isAnimating());
    app->applicationWillEnterForeground();
    EXPECT_TRUE(d->isAnimating());

    // The window's focus pauses the sound and gives it back (the music switch is on).
    SoundEngine& sound = SoundEngine::shared();
    auto& backend = static_cast<RecordingSoundBackend&>(sound.backend());
    sound.playBackgroundMusic(std::string(CAIRNFOLDS_ASSETS_DIR) + "/sound/background.mp3", true);
    ASSERT_TRUE(sound.isBackgroundMusicPlaying());
    Java_com_Brakvale_Cairnfolds_1GP_NativeMethods_handleOnWindowFocusChanged(nullptr, nullptr, JNI_FALSE);
    EXPECT_TRUE(backend.musicPaused());
    Java_com_Brakvale_Cairnfolds_1GP_NativeMethods_handleOnWindowFocusChanged(nullptr, nullptr, JNI_TRUE);
    EXPECT_FALSE(backend.musicPaused());
    EXPECT_TRUE(sound.isBackgroundMusicPlaying());

    Java_com_Brakvale_Cairnfolds_1GP_NativeMethods_nativeCloseGame(nullptr, nullptr);
    EXPECT_TRUE(Director::shared()->isEnded());

    NotificationCenter::shared().removeAllObservers(counter.get());
    Renderer::setCurrent(nullptr);
    counter.reset();
    texture.reset();
    // What the host does after the close: nothing may be left behind.
    Director::purgeShared();
    AutoreleasePool::shared().drain();
}

}  // namespace
