#include "core/ProgramEntry.h"

#include "TeskGame.h"
#include "core/Settings.h"
#include "platform/Platform.h"

#include <GLFW/glfw3.h>

#include <iostream>
#include <memory>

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
        if (afterFrame) {
            afterFrame(*game, frame);
        }
        ++frame;
    }

    // 6. Shutdown; the guard is released as it goes out of scope.
    TeskGame::Shutdown();
    return 0;
}
