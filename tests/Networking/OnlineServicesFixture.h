#pragma once
// A logged-in game object whose backend, platform and battle-history search service are one loopback
// HTTP server, with the character manager and the item store made as Init makes them, in a folder whose
// media is the build's. Console output and the program log are captured for the whole test.

#include "HttpServer.h"
#include "LogCapture.h"
#include "OwnConfigMedia.h"
#include "ReplySlots.h"
#include "Networking/MultiplayerConfig.h"
#include "game/TeskGame.h"
#include "battle/Player.h"
#include "core/Settings.h"
#include "gui/GuiEnums.h"
#include "items/ItemManager.h"
#include "party/CharacterManager.h"
#include "render/GpuMode.h"
#include "support/FakeImageLoader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

inline HttpReply Reply(int status, const std::string& body)
{
    return HttpReply {status, {}, body, false};
}

struct OnlineServicesFixture : testing::Test {
    HttpServer server;
    testsupport::ScopedTempDir dir;
    std::unique_ptr<testsupport::ScopedChdir> chdir;
    Settings settings;
    TeskGame game;
    FakeImageLoader images;
    LogCapture log;
    std::string out;
    bool capturing = false;

    void SetUp() override
    {
        SetGpuMode(GPU_MODE__OFF);
        std::srand(27);
        ASSERT_TRUE(server.Start());
        MultiplayerConfig::GetInstance().m_urlClientBase = server.BaseUrl();
        LinkBuildMediaWithOwnConfig(dir.Path());
        chdir = std::make_unique<testsupport::ScopedChdir>(dir.Path());
        game.m_settings = &settings;
        game.m_backendUrl = server.BaseUrl();
        game.m_username = "kobitfan";
        game.m_accessToken = "acc-1";
        game.m_platformUserId = "uid-7";
        game.m_guiImageLoader = &images;
        game.CreateCharacterManager();
        game.m_itemManager = new ItemManager();
        game.m_itemManager->m_guiImageLoader = &images;
        game.m_itemManager->RegisterItemTypes();
        game.BuildItemTables();
        game.m_windowWidth = 1920;
        game.m_windowHeight = 1080;
        testing::internal::CaptureStdout();
        capturing = true;
    }

    void TearDown() override
    {
        Output();
        out += testing::internal::GetCapturedStdout();
        capturing = false;
        if (HasFailure()) {
            std::cout << out;
        }
        server.Stop();
        game.DestroyCharacterManager();
        delete game.m_itemManager;
        game.m_itemManager = nullptr;
        game.m_guiImageLoader = nullptr;
        SetGpuMode(GPU_MODE__AUTO);
    }

    // Everything printed so far; capturing goes on.
    const std::string& Output()
    {
        if (capturing) {
            out += testing::internal::GetCapturedStdout();
            testing::internal::CaptureStdout();
        }
        return out;
    }

    std::vector<PendingRestResponse*> Slots() { return nettest::ReplySlots(game); }

    // Waits (bounded) until every running exchange has ended: the server has seen each request.
    void WaitForReplies()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (PendingRestResponse* slot : Slots()) {
            while (!slot->IsEmpty() && !slot->IsReady() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            ASSERT_TRUE(slot->IsEmpty() || slot->IsReady()) << "no reply in time";
        }
    }

    // Waits for every running exchange, then runs one per-frame pass.
    void Pass()
    {
        WaitForReplies();
        game.ProcessOnlineResponses();
    }

    // Passes until no request is left: every reply of a chain has been applied.
    void Settle()
    {
        for (int i = 0; i < 20; ++i) {
            Pass();
            const auto slots = Slots();
            if (std::all_of(slots.begin(), slots.end(), [](const PendingRestResponse* s) { return s->IsEmpty(); })) {
                return;
            }
        }
        ADD_FAILURE() << "the chain did not settle";
    }

    // The requests that arrived for a method and path, in order.
    std::vector<HttpRequestRecord> Sent(const std::string& method, const std::string& path) const
    {
        std::vector<HttpRequestRecord> found;
        for (const auto& r : server.Requests()) {
            if (r.method == method && r.path == path) {
                found.push_back(r);
            }
        }
        return found;
    }

    // "METHOD target" of every request that arrived, in order.
    std::vector<std::string> Targets() const
    {
        std::vector<std::string> targets;
        for (const auto& r : server.Requests()) {
            targets.push_back(r.method + " " + r.target);
        }
        return targets;
    }

    // The buttons of a name in the registry (a page built twice would show two).
    int ButtonCount(const std::string& name) const
    {
        return static_cast<int>(std::count_if(game.m_buttons.begin(), game.m_buttons.end(),
                                              [&name](const auto& b) { return b->name == name; }));
    }

    int ButtonState(const std::string& name)
    {
        const GuiButton* button = game.FindGuiButton(name);
        return button ? button->state : -1;
    }

    bool PageOpen(int page) const
    {
        return std::find(game.m_openGuiPages.begin(), game.m_openGuiPages.end(), page) != game.m_openGuiPages.end();
    }

    // A character of the warrior model that no list holds yet.
    Player* MakeCharacter(const std::string& name, int team, int kobitIndex)
    {
        Player* p = game.m_characterManager->CreateCharacter("player/warrior", "portrait_2", name, team, 0, 0, 2.5f,
                                                             glm::vec4(1.0f), -1);
        p->m_kobitIndex = kobitIndex;
        return p;
    }
};

// A request body parsed (an object with nothing in it when it is not JSON).
inline rapidjson::Document ParseBody(const HttpRequestRecord& request)
{
    rapidjson::Document body;
    body.Parse(request.body.c_str());
    if (body.HasParseError()) {
        body.SetObject();
    }
    return body;
}

// The member names of a JSON object in their order.
inline std::vector<std::string> BodyMembers(const rapidjson::Value& object)
{
    std::vector<std::string> names;
    for (const auto& member : object.GetObject()) {
        names.emplace_back(member.name.GetString());
    }
    return names;
}

} // namespace nettest
