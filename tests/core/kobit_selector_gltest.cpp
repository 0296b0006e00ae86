// The Kobit selector in the running game (under Xvfb): entered from the main menu it shows the roster's
// first Kobit standing in front of the backdrop, and moving the selector's cursor shows the next one.
#include "game/TeskGame.h"
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyDatabase.h"
#include "characters/LumexBuddyRecord.h"
#include "core/Camera.h"
#include "core/ProgramEntry.h"
#include "party/CharacterManager.h"
#include "render/QbtModel.h"
#include "render/Renderer.h"
#include "support/TestSupport.h"
#include "support/WindowPixels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using testsupport::ScopedChdir;
using testsupport::ScopedTempDir;

namespace {

struct KobitSelectorInGame : testing::Test {
    testsupport::ScopedRuntimeDir runtime;
    ScopedTempDir work;
    testsupport::ClosedPort closedPort;

    void SetUp() override
    {
        testsupport::KeepGraphicsDriverLoaded();
        std::filesystem::create_directory_symlink(testsupport::BuildDir() + "/media", work.Path() / "media");
        // The config its own (a folder of links but for the files the game is pointed with), every address at
        // the closed port.
        testsupport::PointGameAt(work.Path(), testsupport::GameAddresses::Closed(closedPort));
    }
};

// Two shipped Kobits that stand solid on dry ground (no ghost, no water plane).
std::vector<int> TwoSolidKobits()
{
    LumexBuddyDatabase shipped;
    std::ostringstream quiet;
    auto* previous = std::cout.rdbuf(quiet.rdbuf());
    shipped.ImportDatabase();
    std::cout.rdbuf(previous);
    std::vector<int> ids;
    for (const auto& r : shipped.m_importedRecords) {
        if (r->m_ghost == 0 && r->m_groundTile != 7 && r->m_groundTile != 5 && r->m_id != 2 && ids.size() < 2) {
            ids.push_back(r->m_id);
        }
    }
    return ids;
}

} // namespace

TEST_F(KobitSelectorInGame, TheRostersFirstKobitShowsAndTheCursorShowsTheNext)
{
    ScopedChdir cd(work.Path());
    const std::vector<int> ids = TwoSolidKobits();
    ASSERT_EQ(ids.size(), 2u);

    std::vector<std::string> failures;
    std::string seen;
    int64_t ticks = 0;
    bool opened = false;
    bool moved = false;
    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        glReadBuffer(GL_BACK);
        if (frame == 0) {
            game.m_counterSource = [&ticks, &game] { return ticks += game.m_counterFrequency / 40; };
            for (int id : ids) {
                game.m_lumexBuddyDatabase->ImportSingle(id, id);
                Player* p = game.m_characterManager->CreateCharacter("player/warrior", "portrait_2",
                                                                     "kobit" + std::to_string(id), 0, 0, 0, 2.5f,
                                                                     glm::vec4(1.0f), id);
                game.m_characterManager->AddToPartyRoster(p);
            }
            return;
        }
        if (frame > 400) {
            failures.push_back("gave up at the main menu cursor " + std::to_string(game.m_menuCursor));
            game.m_quitRequested = true;
            return;
        }
        if (game.m_menuCursor == -1) {
            // Standing in for the account replies: the title panels go away.
            game.SetLoginPanelVisible(false);
            game.SetLoadingPanelVisible(false);
            game.SetRecruitmentPanelVisible(false);
            return;
        }
        if (!opened) {
            game.OpenKobitSelector(); // the main menu's startGame entry
            opened = true;
            return;
        }
        // The scene shows once the screen has faded back in.
        if (!game.IsFrontEndSceneShown() || game.IsScenePlaying()) {
            return;
        }
        LumexBuddy& model = *game.m_lumexBuddy;
        const int expected = moved ? ids[1] : ids[0];
        if (!model.m_record || model.m_record->m_id != expected || !model.m_bodyMatrix) {
            failures.push_back("the model is not Kobit " + std::to_string(expected));
            game.m_quitRequested = true;
            return;
        }
        const QbtMatrix& body = *model.m_bodyMatrix;
        const glm::vec3 centre = (glm::vec3(body.size) - glm::vec3(1.0f)) * 0.5f;
        const glm::vec3 screen =
            game.m_renderer->WorldToScreen(glm::vec3(body.worldMatrix * glm::vec4(centre, 1.0f)), *game.m_camera);
        const int h = game.m_windowHeight;
        const int x = static_cast<int>(screen.x);
        const int y = h - 1 - static_cast<int>(screen.y);
        const auto here = testsupport::WindowPixel(x, y, h);
        const auto backdrop = testsupport::WindowPixel(4, y, h);
        seen += "Kobit " + std::to_string(expected) + " body at " + std::to_string(x) + "," + std::to_string(y) +
                " shows " + testsupport::ShowColour(here) + " over backdrop " + testsupport::ShowColour(backdrop) +
                "\n";
        if (testsupport::NearColour(here, backdrop, 15)) {
            failures.push_back("no Kobit drawn: " + seen);
        }
        if (moved) {
            game.m_quitRequested = true;
            return;
        }
        game.m_listScrollOffset = 0;
        game.m_menuCursor = 1;
        game.UpdateKobitSelectorPreview();
        moved = true;
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(moved);
    EXPECT_TRUE(failures.empty()) << testing::PrintToString(failures);
    std::cout << seen;
}
