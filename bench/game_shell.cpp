// The whole game as the desktop shell runs it, headless on Mesa at
// 1024 x 768 with the built bundle: booted to the main menu, then the first
// chapter's level 17 (no tutorial) loaded as from the level selection and
// left in set-up until the tray has slid out and the goal's markers have
// popped up. Every iteration launches the game afresh on application data
// of its own and measures three things in that one run.
//
// A headless shell draws its frames into a one-pixel target while nobody
// sees them; here they are drawn in full into the 1024 x 768 screen and
// copied to the window (shell::Options::drawUnseenFrames), except in
// BM_LevelAtRest/drawn:0.
//
// BM_LevelAtRest: blocks of 120 frames paced at 60 a second (each frame
// waits for its 1/60 s after its start, as the shell paces frames whose swap
// comes back early), first on the main menu, then in the level with nothing
// moving. The process's processor time (every thread: the game's, the audio
// mixer's, the driver's rasteriser threads) is taken from getrusage. With
// drawn:1 the frames are rasterised on the processor by llvmpipe (the part a
// graphics processor would take); with drawn:0 they go into the one-pixel
// target, which leaves the game's own work and the driver's command handling.
// Counters (medians of 3 blocks each):
//   menu_cpu_share   processor time / wall time on the main menu
//   rest_cpu_share   processor time / wall time in the level at rest
//   x_menu           rest / menu processor time for the same frames
//   rest_thread_share the game thread's processor time / wall time at rest
//   rest_drawn_share frames of the level drawn (the rest were left out as
//                    unchanged: only the goal's stars turn)
//   rest_partial_share of the frames drawn, those drawn only where they
//                    changed (the stars' boxes) and copied so into the window
//
// BM_RealFrame: the level's frame drawn in full (the frame marked changed
// first) through the shell: input, scenes, the controller's frame recorded,
// the interface, the context's queue into the screen's frame buffer, the
// copy into the window and the swap, then glFinish. Against it, in the same
// run and taking turns at going first, the two parts a frame cannot do
// without: the world render alone (the controller's frame recorded as the
// game view records it and that recording drawn into the screen's frame
// buffer) and one full-screen textured pass (a 1024 x 768 quad from a
// texture into the window, and the swap). Each ends with glFinish.
// Counters (medians of the per-block means, 3 blocks of 60 frames a side):
//   frame_ms, world_ms, pass_ms
//   x_world_pass     frame_ms / (world_ms + pass_ms): 1.0 is a frame that
//                    costs no more than the world and one copy of the screen
//
// BM_FrameAllocations: allocations on the game's thread during frames of
// the level at rest drawn in full, as the game-screen tests count them: C++
// operator new (every library's) and malloc, calloc and realloc called from
// this program's own code (the game and the libraries linked into it; the
// driver's C allocations are not seen), through the linker's wrapping (see
// bench/CMakeLists.txt).
//   allocations_per_frame   per drawn frame, in the game's code
//   allocations_left_out    per frame left out as unchanged
//
// Reported only; nothing asserts a time. Needs LIBGL_ALWAYS_SOFTWARE=1 and
// ALSOFT_DRIVERS=null (set here when not set).

#include <App/GameApp.h>
#include <App/Shell/DesktopShell.h>
#include <GameScreen/GameScreenController.h>
#include <Graphics/DrawBatch.h>
#include <Graphics/GraphicsDevice.h>
#include <Simulation/GameState.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <UI/Scenes/LevelLoadingScene.h>
#include <UI/Views/ScreenSupport.h>
#include <UI/WDScene.h>
#include <UI/WDSceneManager.h>

#include <gr/Context.h>
#include <gr/ogles/EGL_Extensions.h>
#include <gr/ogles/EGL_State.h>

#include "Median.h"

#include <support/AllocationCount.h>

#include <benchmark/benchmark.h>

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace
{

typedef std::chrono::steady_clock Clock;

const float FRAME = 1.0f / 60.0f;

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// The process's processor time (user and system, every thread) in seconds.
double ProcessCpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + 1e-6 * (u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// The calling thread's processor time in seconds.
double ThreadCpu()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + 1e-6 * (u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// The game launched on the bundle and fresh application data, unpaced
// frames of 1/60 s; the benchmarks pace where they need to.
struct Session
{
    std::string appData;
    std::unique_ptr<shell::DesktopShell> shell;
    GameApp* app = nullptr;
    std::string error;

    explicit Session(bool drawUnseen)
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        char pattern[] = "/tmp/zo_game_shell_XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
        {
            error = "no temporary folder for application data";
            return;
        }
        appData = made;
        shell::Options o;
        o.headless = true;
        o.fixedDt = FRAME;
        o.drawUnseenFrames = drawUnseen;
        o.appDataDir = appData;
        o.dataDir = ZO_BUNDLE_DIR;
        o.defaultsFile = appData + "/defaults";
        std::ofstream(o.defaultsFile) << "";
        shell.reset(new shell::DesktopShell(o));
        if (!shell->launch(&error))
        {
            error = "launch: " + error;
            return;
        }
        app = dynamic_cast<GameApp*>(shell->app());
        if (!app)
            error = "no game application";
    }

    ~Session()
    {
        shell.reset();
        if (!appData.empty())
            std::system(("rm -rf '" + appData + "'").c_str());
    }

    bool Step()
    {
        if (!shell->step())
        {
            error = "the game stopped";
            return false;
        }
        return true;
    }

    bool Step(int frames)
    {
        for (int i = 0; i < frames; ++i)
            if (!Step())
                return false;
        return true;
    }

    static UI::SceneManager* Manager() { return UI::SceneManager::Instance(); }

    bool OnTop(const char* name)
    {
        const lang::Array<UI::Scene*>& stack = Manager()->GetSceneStack();
        return stack.size() > 0 && stack[stack.size() - 1]->GetName() == name;
    }

    // Frames until the main menu is up with no transition running, then its panel's slide.
    bool BootToMenu()
    {
        for (int i = 0; i < 3000 && !(app->bootState() == GameApp::BOOT_RUNNING && !Manager()->IsTransitionRunning());
             ++i)
            if (!Step())
                return false;
        if (app->bootState() != GameApp::BOOT_RUNNING || !OnTop("MainMenuScene"))
        {
            error = "the main menu did not come up";
            return false;
        }
        return Step(60);
    }

    GameScreenController& Controller() { return *app->getGameScreenController(); }

    // The first chapter's level loaded as the level selection does, until its set-up has settled.
    bool ToLevelAtRest()
    {
        gw::GameState& state = *app->getGameState();
        gw::LocationInfoUtils::Load(state.locationInfo, 0);
        gw::LocationStateUtils::Load(state.locationState, state.locationInfo, state.settings.activeProfile);
        if (!UI::StartLevelLoading(UI::LevelLoadingScene::LOCATION_CHAPTER_LEVEL, 16, ""))
        {
            error = "the level's loading did not start";
            return false;
        }
        UI::Scene* game = nullptr;
        for (int i = 0; i < 600 && !(game && OnTop("GameScene") && game->GetState() == UI::SCENE_STATE_ACTIVE); ++i)
        {
            if (!Step())
                return false;
            game = Manager()->GetScene("GameScene");
        }
        if (!game || game->GetState() != UI::SCENE_STATE_ACTIVE)
        {
            error = "the game screen did not come up";
            return false;
        }
        if (!Step(4 * 60))
            return false;
        if (Controller().getScreenState() != gw::GameScreenState::SetUp)
        {
            error = "the level is not in set-up";
            return false;
        }
        return true;
    }

    // Frames paced at 60 a second; the processor time (the process's and
    // the game thread's) and the wall time they took.
    bool PacedFrames(int frames, double* cpu, double* wall, double* threadCpu = nullptr)
    {
        const double cpu0 = ProcessCpu();
        const double thread0 = ThreadCpu();
        const Clock::time_point t0 = Clock::now();
        for (int i = 0; i < frames; ++i)
        {
            const Clock::time_point start = Clock::now();
            if (!Step())
                return false;
            std::this_thread::sleep_until(start + std::chrono::microseconds(1000000 / 60));
        }
        *wall = Seconds(t0);
        *cpu = ProcessCpu() - cpu0;
        if (threadCpu)
            *threadCpu = ThreadCpu() - thread0;
        return true;
    }

    // One frame drawn in full through the shell, finished.
    bool RealFrame()
    {
        shell->context()->invalidateFrame();
        if (!Step())
            return false;
        glFinish();
        return true;
    }
};

Session* NewSession(benchmark::State& bench, bool toLevel, bool drawUnseen = true)
{
    Session* s = new Session(drawUnseen);
    if (s->error.empty() && s->BootToMenu() && toLevel)
        s->ToLevelAtRest();
    if (!s->error.empty())
    {
        bench.SkipWithError(s->error.c_str());
        delete s;
        return nullptr;
    }
    return s;
}

void BM_LevelAtRest(benchmark::State& bench)
{
    const int frames = 120;
    std::vector<double> menu, rest, restThread, drawn, partial;
    for (auto _ : bench)
    {
        std::unique_ptr<Session> s(NewSession(bench, false, bench.range(0) != 0));
        if (!s)
            return;
        double cpu = 0.0, wall = 0.0, threadCpu = 0.0;
        for (int block = 0; block < 3; ++block)
        {
            if (!s->PacedFrames(frames, &cpu, &wall))
                break;
            menu.push_back(cpu / wall);
        }
        if (s->error.empty())
            s->ToLevelAtRest();
        for (int block = 0; block < 3 && s->error.empty(); ++block)
        {
            const int presented = s->shell->context()->presentedFrames();
            const int partialFrames = s->shell->context()->partialFrames();
            if (!s->PacedFrames(frames, &cpu, &wall, &threadCpu))
                break;
            rest.push_back(cpu / wall);
            restThread.push_back(threadCpu / wall);
            const int drawnFrames = s->shell->context()->presentedFrames() - presented;
            drawn.push_back(static_cast<double>(drawnFrames) / frames);
            partial.push_back(drawnFrames > 0
                                  ? static_cast<double>(s->shell->context()->partialFrames() - partialFrames) / drawnFrames
                                  : 0.0);
        }
        if (!s->error.empty())
        {
            bench.SkipWithError(s->error.c_str());
            return;
        }
    }
    const double m = benchstats::Median(menu);
    const double r = benchstats::Median(rest);
    bench.counters["menu_cpu_share"] = m;
    bench.counters["rest_cpu_share"] = r;
    bench.counters["x_menu"] = m > 0.0 ? r / m : 0.0;
    bench.counters["rest_thread_share"] = benchstats::Median(restThread);
    bench.counters["rest_drawn_share"] = benchstats::Median(drawn);
    bench.counters["rest_partial_share"] = benchstats::Median(partial);
}

BENCHMARK(BM_LevelAtRest)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

// One full-screen textured pass into the window, as the shell's copy of the
// screen draws it, and the swap; OpenGL's state put back as the shell's
// present leaves it.
struct FullScreenPass
{
    GLuint texture = 0;

    FullScreenPass()
    {
        std::vector<uint32_t> pixels(1024 * 1024);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1024, 1024, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    ~FullScreenPass() { glDeleteTextures(1, &texture); }

    void Draw(Session& s)
    {
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
        const gr::EGL_FramebufferFunctions& fb = gr::EGL_framebufferFunctions();
        fb.bindFramebuffer(GL_FRAMEBUFFER_OES, 0);
        static const GLfloat pos[8] = {-1.f, 1.f, 1.f, 1.f, -1.f, -1.f, 1.f, -1.f};
        static const GLfloat tex[8] = {0.f, 0.75f, 1.f, 0.75f, 0.f, 0.f, 1.f, 0.f};
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, s.shell->windowWidth(), s.shell->windowHeight());
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glActiveTexture(GL_TEXTURE0);
        glClientActiveTexture(GL_TEXTURE0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glColor4f(1.f, 1.f, 1.f, 1.f);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, pos);
        glTexCoordPointer(2, GL_FLOAT, 0, tex);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        SDL_GL_SwapWindow(s.shell->window());
        glFinish();
        fb.bindFramebuffer(GL_FRAMEBUFFER_OES, static_cast<GLuint>(bound));
        PutBackState(s);
    }

    // What the context set once and relies on, as the shell's present puts it back.
    static void PutBackState(Session& s)
    {
        gr::EGL_State::resetToDefaults();
        gr::EGL_State::frontFace(GL_CW);
        gr::EGL_State::enable(GL_DEPTH_TEST);
        s.shell->context()->setViewport(s.shell->context()->viewport());
    }
};

// The world alone: the controller's frame recorded as the game view records
// it, then the recording drawn into the screen's frame buffer.
void WorldFrame(Session& s, gw::DrawBatch::Recording& recording)
{
    GameScreenController& controller = s.Controller();
    gw::DrawBatch& batch = controller.device()->Batch();
    recording.Clear();
    batch.StartRecording(&recording);
    controller.doFrame(FRAME);
    gr::EGL_State::resetToDefaults();
    batch.StopRecording();
    batch.Draw(recording);
    glFinish();
    FullScreenPass::PutBackState(s);
}

void BM_RealFrame(benchmark::State& bench)
{
    const int frames = 60;
    std::vector<double> frame, world, pass;
    for (auto _ : bench)
    {
        std::unique_ptr<Session> s(NewSession(bench, true));
        if (!s)
            return;
        FullScreenPass fullScreen;
        gw::DrawBatch::Recording recording;
        // The first frames of each side once, untimed.
        for (int i = 0; i < 10; ++i)
        {
            s->RealFrame();
            WorldFrame(*s, recording);
            fullScreen.Draw(*s);
        }
        for (int block = 0; block < 3 && s->error.empty(); ++block)
        {
            for (int side = 0; side < 3; ++side)
            {
                const int which = (side + block) % 3;
                const Clock::time_point t0 = Clock::now();
                for (int i = 0; i < frames; ++i)
                {
                    if (which == 0)
                        s->RealFrame();
                    else if (which == 1)
                        WorldFrame(*s, recording);
                    else
                        fullScreen.Draw(*s);
                }
                const double ms = Seconds(t0) * 1000.0 / frames;
                (which == 0 ? frame : which == 1 ? world : pass).push_back(ms);
            }
        }
        if (!s->error.empty())
        {
            bench.SkipWithError(s->error.c_str());
            return;
        }
    }
    const double f = benchstats::Median(frame);
    const double w = benchstats::Median(world);
    const double p = benchstats::Median(pass);
    bench.counters["frame_ms"] = f;
    bench.counters["world_ms"] = w;
    bench.counters["pass_ms"] = p;
    bench.counters["x_world_pass"] = w + p > 0.0 ? f / (w + p) : 0.0;
}

BENCHMARK(BM_RealFrame)->Unit(benchmark::kSecond)->Iterations(1);

void BM_FrameAllocations(benchmark::State& bench)
{
    const int frames = 120;
    double drawnAllocations = 0.0, leftOutAllocations = 0.0;
    long drawn = 0, leftOut = 0;
    for (auto _ : bench)
    {
        std::unique_ptr<Session> s(NewSession(bench, true));
        if (!s)
            return;
        // Every frame drawn in full, then the level's own frames (most left out).
        for (const bool full : {true, false})
        {
            for (int i = 0; i < frames; ++i)
            {
                if (full)
                    s->shell->context()->invalidateFrame();
                const int skipped = s->shell->context()->skippedFrames();
                test::StartCountingAllocations();
                const bool stepped = s->shell->step();
                const size_t allocations = test::StopCountingAllocations();
                if (!stepped)
                {
                    bench.SkipWithError("the game stopped");
                    return;
                }
                if (s->shell->context()->skippedFrames() == skipped)
                {
                    drawnAllocations += allocations;
                    ++drawn;
                }
                else
                {
                    leftOutAllocations += allocations;
                    ++leftOut;
                }
            }
        }
    }
    bench.counters["allocations_per_frame"] = drawn ? drawnAllocations / drawn : 0.0;
    bench.counters["allocations_left_out"] = leftOut ? leftOutAllocations / leftOut : 0.0;
    bench.counters["frames_drawn"] = static_cast<double>(drawn);
    bench.counters["frames_left_out"] = static_cast<double>(leftOut);
}

BENCHMARK(BM_FrameAllocations)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
