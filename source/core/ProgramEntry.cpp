#include "core/ProgramEntry.h"

#include "game/TeskGame.h"
#include "core/Settings.h"
#include "platform/Platform.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

namespace {

// With ORVANE_STARTUP_REPORT set, the first presented frame prints how long start-up took and the
// memory it left; the value "quit" then ends the game (scripts/startup.sh reads the line).
void ReportStartup(TeskGame& game)
{
    const char* report = std::getenv("ORVANE_STARTUP_REPORT");
    if (!report) {
        return;
    }
    // The kernel's two counters are read apart and can disagree by a page or two: the peak is never
    // reported below the resident figure.
    const double rss = static_cast<double>(platform::ResidentBytes());
    const double peak = std::max(rss, static_cast<double>(platform::PeakResidentBytes()));
    std::printf("STARTUP first-frame-ms=%.0f main-cpu-ms=%.0f cpu-ms=%.0f rss-mb=%.1f peak-rss-mb=%.1f\n",
                platform::SecondsSinceProcessStart() * 1000.0, platform::ThreadCpuSeconds() * 1000.0,
                platform::ProcessCpuSeconds() * 1000.0, rss / (1024.0 * 1024.0), peak / (1024.0 * 1024.0));
    if (std::strcmp(report, "quit") == 0) {
        game.m_quitRequested = true;
    }
}

} // namespace

int RunProgram(const std::function<void(TeskGame&, int)>& afterFrame)
{
    // 1. The settings record lives until the process exits.
    static std::unique_ptr<Settings> settings;
    settings = std::make_unique<Settings>();
    settings->ReadSettings();
    settings->ReadOptions();

    // 2. The game object.
    TeskGame* game = TeskGame::GetInstance();
    game->SetAnotherInstanceRunning(false);

    // 3. One instance per machine; a second one still runs, with its online start-up held back.
    platform::SingleInstanceGuard guard("com_brightmoth_orvane");
    if (guard.AlreadyExisted()) {
        std::cout << "ERROR: Game instance is already running on this machine!" << std::endl;
        game->SetAnotherInstanceRunning(true);
    }

    // 4. Init.
    if (!game->Init(settings.get())) {
        TeskGame::Shutdown();
        return 1;
    }

    // 5. The frame loop: no sleep and no cap besides vertical sync.
    int frame = 0;
    while (!game->IsQuitRequested()) {
        glfwPollEvents();
        // Match step and REST step.
        game->PollMatchNotifications();
        game->ProcessOnlineResponses();
        game->PollWindow();
        game->Update();
        game->Render();
        if (frame == 0) {
            ReportStartup(*game);
        }
        if (afterFrame) {
            afterFrame(*game, frame);
        }
        ++frame;
    }

    // 6. Shutdown; the guard is released as it goes out of scope.
    TeskGame::Shutdown();
    return 0;
}
