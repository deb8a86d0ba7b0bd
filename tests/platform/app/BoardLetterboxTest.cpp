// The board in a window of any shape: its fit (bars beside a wide window, above and below a tall one,
// none within the range), mouse and touch positions mapped from the window onto the board (a press in
// the bars is not the game's), the headless picture of the whole window, and the window's size and full
// screen kept between runs (SDL's dummy video driver: a real SDL window without a display).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/app/App.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/app/Screen.h"
#include "platform/app/Window.h"
#include "platform/input/Input.h"
#include "platform/io/Paths.h"
#include "platform/io/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"

namespace lf {
namespace {

constexpr float kNarrowest = 9.0f / 21.0f, kWidest = 640.0f / 1136.0f;

TEST(BoardFit, AWindowOutsideTheBoardsShapesHoldsTheLargestBoardOfTheNearestShapeInItsMiddle) {
    Screen::SetBoardAspectRange(kNarrowest, kWidest);
    const struct {
        int W, H;
        ScreenRect Board;
    } cases[] = {
        {540, 960, {0, 0, 540, 960}},     // within the range: the whole window
        {640, 1136, {0, 0, 640, 1136}},   // the widest shape itself
        {400, 900, {0, 0, 400, 900}},     // a tall phone's shape
        {1000, 700, {303, 0, 394, 700}},  // landscape: bars beside
        {800, 800, {174, 0, 451, 800}},   // square
        {300, 1000, {0, 150, 300, 700}},  // taller than the tallest phone: bars above and below
        {1, 1, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        const ScreenRect b = Screen::FitBoard(c.W, c.H);
        EXPECT_EQ(b.X, c.Board.X) << c.W << "x" << c.H;
        EXPECT_EQ(b.Y, c.Board.Y) << c.W << "x" << c.H;
        EXPECT_EQ(b.Width, c.Board.Width) << c.W << "x" << c.H;
        EXPECT_EQ(b.Height, c.Board.Height) << c.W << "x" << c.H;
        Screen::SetWindowSize(c.W, c.H);
        EXPECT_EQ(Screen::Width(), static_cast<int>(c.Board.Width));
        EXPECT_EQ(Screen::Height(), static_cast<int>(c.Board.Height));
        EXPECT_EQ(Screen::WindowWidth(), c.W);
        EXPECT_EQ(Screen::WindowHeight(), c.H);
    }
    // Without a range the board is the window, whatever its shape.
    Screen::SetBoardAspectRange(0, 0);
    Screen::SetWindowSize(1000, 700);
    EXPECT_EQ(Screen::Width(), 1000);
    EXPECT_EQ(Screen::Height(), 700);
    Screen::SetSize(640, 1136);
}

// What the pointer looked like in each frame.
class PointerLog : public Component {
  public:
    struct Sample {
        bool Down, Held, Up;
        glm::vec2 Position;
        int Touches;
    };
    std::vector<Sample> Frames;
    void OnFrame() override {
        Frames.push_back({Input::GetMouseButtonDown(), Input::GetMouseButton(), Input::GetMouseButtonUp(),
                          Input::MousePosition(), Input::TouchCount()});
    }
};

// A 1000 x 700 window around a 394 x 700 board, events from SDL's queue as the window loop takes them.
class LetterboxInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        driver_ = std::make_unique<app::HeadlessDriver>(app::HeadlessConfig{
            .Width = 1000, .Height = 700, .MinBoardAspect = kNarrowest, .MaxBoardAspect = kWidest});
        log_ = SceneObject::Create("Log")->AddComponent<PointerLog>();
    }
    void TearDown() override {
        driver_.reset();
        SDL_Quit();
    }
    void Deliver(std::vector<SDL_Event> events) {
        for (auto& e : events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        SDL_Event e;
        while (SDL_PollEvent(&e)) driver_->GetApp().HandleSdlEvent(&e);
        driver_->Step(1);
    }
    static SDL_Event Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    const PointerLog::Sample& Last() const { return log_->Frames.back(); }

    std::unique_ptr<app::HeadlessDriver> driver_;
    PointerLog* log_ = nullptr;
};

TEST_F(LetterboxInputTest, TheMouseIsMappedFromTheWindowOntoTheBoard) {
    ASSERT_EQ(Screen::Width(), 394);
    ASSERT_EQ(Screen::Height(), 700);
    // The window's middle is the board's middle; y turns upwards.
    Deliver({Mouse(SDL_MOUSEBUTTONDOWN, 500, 350)});
    EXPECT_TRUE(Last().Down);
    EXPECT_EQ(Last().Position, glm::vec2(197, 350));
    Deliver({Mouse(SDL_MOUSEMOTION, 303 + 10, 700 - 20)});
    EXPECT_EQ(Last().Position, glm::vec2(10, 20));
    // Dragged out into the bar, the press stays on the board's edge.
    Deliver({Mouse(SDL_MOUSEMOTION, 100, 100)});
    EXPECT_TRUE(Last().Held);
    EXPECT_EQ(Last().Position, glm::vec2(0, 600));
    Deliver({Mouse(SDL_MOUSEBUTTONUP, 100, 100)});
    EXPECT_TRUE(Last().Up);
    EXPECT_EQ(Last().Position, glm::vec2(0, 600));
}

TEST_F(LetterboxInputTest, APressInTheBarsIsNotTheGamesNorItsRelease) {
    for (int x : {20, 980}) {
        Deliver({Mouse(SDL_MOUSEBUTTONDOWN, x, 350)});
        EXPECT_FALSE(Last().Down) << x;
        Deliver({Mouse(SDL_MOUSEMOTION, 500, 350)});  // dragged onto the board: still not a press
        EXPECT_FALSE(Last().Held) << x;
        Deliver({Mouse(SDL_MOUSEBUTTONUP, 500, 350)});
        EXPECT_FALSE(Last().Up) << x;
    }
    // The next press on the board is seen again.
    Deliver({Mouse(SDL_MOUSEBUTTONDOWN, 400, 350)});
    EXPECT_TRUE(Last().Down);
    EXPECT_EQ(Last().Position, glm::vec2(97, 350));
    Deliver({Mouse(SDL_MOUSEBUTTONUP, 400, 350)});
    // A touch in a bar is not followed; one on the board is mapped like the mouse.
    Deliver({Finger(SDL_FINGERDOWN, 5, 0.1f, 0.5f)});
    EXPECT_EQ(Last().Touches, 0);
    Deliver({Finger(SDL_FINGERUP, 5, 0.1f, 0.5f)});
    Deliver({Finger(SDL_FINGERDOWN, 6, 0.5f, 0.25f)});
    EXPECT_EQ(Last().Touches, 1);
    EXPECT_EQ(Last().Position, glm::vec2(197, 525));
    Deliver({Finger(SDL_FINGERUP, 6, 0.5f, 0.25f)});
}

// A headless picture is of the whole window: the board's drawing in the middle, the bars around it.
TEST(BoardPicture, AHeadlessPictureOfAWideWindowShowsTheBoardBetweenBars) {
    app::HeadlessDriver driver(app::HeadlessConfig{
        .Width = 1000, .Height = 700, .MinBoardAspect = kNarrowest, .MaxBoardAspect = kWidest});
    auto* cam = SceneObject::Create("Camera")->AddComponent<Camera>();
    cam->OrthographicSize = 5;
    cam->BackgroundColor = Color(1, 1, 0, 1);
    driver.Step(1);
    auto device = render::RenderDevice::CreateOffscreen(Screen::Width(), Screen::Height());
    render::RenderSystem::RenderFrame(*device);
    const std::shared_ptr<Texture> picture = render::RenderSystem::WindowPicture(*device);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->Width(), 1000);
    ASSERT_EQ(picture->Height(), 700);
    const Color bars = render::RenderDevice::BarColor();
    auto IsBar = [&](int x, int y) {
        const Color c = picture->GetPixel(x, y);
        return c.R8() == bars.R8() && c.G8() == bars.G8() && c.B8() == bars.B8();
    };
    for (int y : {0, 350, 699}) {
        EXPECT_TRUE(IsBar(0, y) && IsBar(302, y) && IsBar(697, y) && IsBar(999, y)) << y;
        for (int x : {303, 500, 696}) {
            const Color c = picture->GetPixel(x, y);
            EXPECT_GT(c.r, 0.9f) << x << "," << y;
            EXPECT_GT(c.g, 0.9f) << x << "," << y;
            EXPECT_LT(c.b, 0.1f) << x << "," << y;
        }
    }
}

// The window loop with SDL's dummy video driver: the size the player gave the window and full screen are
// there again at the next run, unless the program is given a size.
class WindowPlacementTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        folder_ = std::filesystem::temp_directory_path() /
                  ("linefuse-window-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        saved_ = io::Paths::DataDir();
        io::Paths::SetDataDir(folder_);
    }
    void TearDown() override {
        io::Paths::SetDataDir(saved_);
        std::filesystem::remove_all(folder_);
    }
    // One run of the window loop: Act runs at frame 3, the loop ends at frame 6. The window's size in
    // points at frame 2 is returned.
    struct Seen {
        int Width = 0, Height = 0;
        bool Fullscreen = false;
        int ScreenWidth = 0, ScreenHeight = 0;
    };
    Seen Run(app::AppConfig config, const std::function<void(app::Window&)>& Act) {
        config.Headless = false;
        config.KeepWindowPlacement = true;
        config.MinBoardAspect = kNarrowest;
        config.MaxBoardAspect = kWidest;
        app::App app(config);
        Seen seen;
        int frame = 0;
        app.SetInputFeeder([&](std::uint64_t) {
            app::Window* w = app.GetWindow();
            if (!w) return;
            ++frame;
            if (frame == 2) seen = {w->Width(), w->Height(), w->IsFullscreen(), Screen::Width(), Screen::Height()};
            if (frame == 3 && Act) Act(*w);
            if (frame == 6) app.Quit();
        });
        EXPECT_EQ(app.RunWindow(), 0);
        return seen;
    }
    std::filesystem::path folder_, saved_;
};

TEST_F(WindowPlacementTest, TheSizeGivenToTheWindowIsKeptForTheNextRun) {
    Seen first = Run({}, [](app::Window& w) { SDL_SetWindowSize(static_cast<SDL_Window*>(w.NativeHandle()), 900, 600); });
    EXPECT_EQ(first.Width, 540);
    EXPECT_EQ(first.Height, 960);
    EXPECT_EQ(io::PreferenceStore::Default().GetFloat("window_width", 0), 900.0f);
    EXPECT_EQ(io::PreferenceStore::Default().GetFloat("window_height", 0), 600.0f);

    Seen second = Run({}, nullptr);
    EXPECT_EQ(second.Width, 900);
    EXPECT_EQ(second.Height, 600);
    EXPECT_FALSE(second.Fullscreen);
    // A landscape window: the screen is the board in its middle.
    EXPECT_EQ(second.ScreenWidth, static_cast<int>(std::round(600 * kWidest))) << "letterboxed";
    EXPECT_EQ(second.ScreenHeight, 600);

    // A size given to the program wins over the kept one, and is then kept.
    app::AppConfig given;
    given.WindowWidth = 720;
    given.WindowHeight = 1280;
    given.WindowSizeGiven = true;
    Seen third = Run(given, nullptr);
    EXPECT_EQ(third.Width, 720);
    EXPECT_EQ(third.Height, 1280);
}

TEST_F(WindowPlacementTest, F11GoesFullScreenAndBackAndFullScreenIsKept) {
    auto F11 = [] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F11;
        e.key.state = SDL_PRESSED;
        SDL_PushEvent(&e);
    };
    bool during = false;
    Run({}, [&](app::Window& w) {
        F11();
        SDL_Event e;
        while (SDL_PollEvent(&e)) app::App::Current()->HandleSdlEvent(&e);
        during = w.IsFullscreen();
    });
    EXPECT_TRUE(during) << "F11 goes full screen";
    EXPECT_EQ(io::PreferenceStore::Default().GetFloat("window_fullscreen", 0), 1.0f);
    // The windowed size, not the display's, is what is kept.
    EXPECT_EQ(io::PreferenceStore::Default().GetFloat("window_width", 0), 540.0f);

    bool after = true;
    Seen second = Run({}, [&](app::Window& w) {
        F11();
        SDL_Event e;
        while (SDL_PollEvent(&e)) app::App::Current()->HandleSdlEvent(&e);
        after = w.IsFullscreen();
    });
    EXPECT_TRUE(second.Fullscreen) << "the next run opens full screen";
    EXPECT_FALSE(after) << "F11 again leaves full screen";
    EXPECT_EQ(io::PreferenceStore::Default().GetFloat("window_fullscreen", 1), 0.0f);
}

}  // namespace
}  // namespace lf
