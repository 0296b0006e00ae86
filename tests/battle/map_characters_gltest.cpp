// The running game reads a map's enemies file: the bat it names is made from the generated model with
// its wings bound, its frame update flaps the wings, and its lit pass shows them move. (The character
// manager's per-frame update and draw calls are not in the game yet, so the frame hook updates and
// draws the bat itself.)
#include "game/TeskGame.h"
#include "battle/Player.h"
#include "core/Camera.h"
#include "core/GameEnums.h"
#include "core/ProgramEntry.h"
#include "party/CharacterManager.h"
#include "render/GameProgramFixture.h"
#include "render/PngWriter.h"
#include "render/QbtMatrix.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct MapCharactersProgram : GameProgramFixture {
    void SetUp() override
    {
        GameProgramFixture::SetUp();
        const std::filesystem::path media = testsupport::BuildDir() + "/media";
        const auto options = std::filesystem::copy_options::recursive;
        std::filesystem::create_directories(work.Path() / "media/images/portraits");
        std::filesystem::create_directories(work.Path() / "media/maps");
        std::filesystem::copy(media / "assets/qbt", work.Path() / "media/assets/qbt", options);
        std::filesystem::copy(media / "animations", work.Path() / "media/animations", options);
        std::filesystem::copy(media / "maps/map2", work.Path() / "media/maps/map2", options);
        std::filesystem::copy(media / "images/gui_icons", work.Path() / "media/images/gui_icons", options);
        std::filesystem::copy(media / "images/portraits", work.Path() / "media/images/portraits", options);
    }
};

// Loads map2's enemies file into an emptied character list, as a battle on that map does.
const std::vector<Player*>& LoadMapEnemies(TeskGame& game)
{
    CharacterManager& manager = *game.m_characterManager;
    manager.ClearCharacters();
    game.m_mapFilesEnabled = true;
    game.m_mapName = "map2";
    game.m_gameState = GAME_STATE__BATTLE;
    game.LoadEnemies();
    return manager.m_characters;
}

// Clears the frame, draws only this character with its lit pass and reads the window back (RGBA, bottom row first).
std::vector<unsigned char> DrawCharacterAlone(TeskGame& game, Player& character, int& width, int& height)
{
    width = game.m_windowWidth;
    height = game.m_windowHeight;
    // With no tiles under it the character drops as it updates: the camera follows it.
    const glm::vec3 at = character.m_position + glm::vec3(0.0f, 0.8f, 0.0f);
    game.m_camera->LookAt(at + glm::vec3(0.0f, 1.0f, -4.0f), at, glm::vec3(0.0f, 1.0f, 0.0f));
    character.UpdateModelMatrix();
    character.ComposeBodyPartMatrices();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    const TeskGame::ShadowParameters s = game.GetShadowParameters();
    character.RenderLit(*game.m_camera, *game.m_light, s.lightPosition, s.lightTarget, s.shadowMap, 0);
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

} // namespace

TEST_F(MapCharactersProgram, ABatFromTheEnemiesFileFlapsItsWings)
{
    testsupport::ScopedChdir cd(work.Path());
    Player* bat = nullptr;
    glm::mat4 wingAt[2];
    std::vector<unsigned char> frameAt[2];
    int width = 0, height = 0;
    size_t loaded = 0;
    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        if (frame == 1) {
            const std::vector<Player*>& enemies = LoadMapEnemies(game);
            loaded = enemies.size();
            for (Player* p : enemies) {
                bat = p->m_enemyType == 4 ? p : bat;
            }
        }
        if (bat && frame >= 2) {
            bat->Update(0.025f);   // 0.025 s frames
            if (frame == 12 || frame == 22) {
                wingAt[frame == 22] = bat->m_partMatrices[PLAYER_PART__LEFT_WING]->animationTransform;
                frameAt[frame == 22] = DrawCharacterAlone(game, *bat, width, height);
            }
        }
        game.m_quitRequested = frame >= 22 || (frame >= 1 && !bat);
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(loaded, 2u) << out;
    ASSERT_NE(bat, nullptr) << out;
    EXPECT_NE(wingAt[0], wingAt[1]);   // 0.25 s apart
    // The lit pass draws the bat, and its pixels differ 0.25 s apart as the wings beat.
    ASSERT_EQ(frameAt[0].size(), frameAt[1].size());
    int drawn = 0, changed = 0;
    for (size_t i = 0; i + 3 < frameAt[0].size(); i += 4) {
        const int a = frameAt[0][i] + frameAt[0][i + 1] + frameAt[0][i + 2];
        const int b = frameAt[1][i] + frameAt[1][i + 1] + frameAt[1][i + 2];
        drawn += b > 0;
        changed += std::abs(a - b) > 30;
    }
    EXPECT_GT(drawn, 100);
    EXPECT_GT(changed, 20);
    std::cout << "bat: " << drawn << " pixels drawn, " << changed << " changed 0.25 s apart\n";
    std::vector<unsigned char> topRowFirst;
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = height - 1; y >= 0; --y) {
        topRowFirst.insert(topRowFirst.end(), frameAt[1].begin() + y * row, frameAt[1].begin() + (y + 1) * row);
    }
    EXPECT_TRUE(WritePng(testsupport::BuildDir() + "/bat_wings.png", topRowFirst, width, height));
    EXPECT_EQ(out.find("[INFO] Was unable to load the enemies file"), std::string::npos);
}

namespace {

// Rows of the frame (bottom first) that hold a drawn pixel: the figure's height on screen.
int DrawnRows(const std::vector<unsigned char>& rgba, int width, int height)
{
    int lowest = height, highest = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* px = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            if (px[0] + px[1] + px[2] > 0) {
                lowest = std::min(lowest, y);
                highest = std::max(highest, y);
            }
        }
    }
    return highest < lowest ? 0 : highest - lowest + 1;
}

} // namespace

TEST_F(MapCharactersProgram, AKnockedOutEnemyFallsAndLiesDown)
{
    testsupport::ScopedChdir cd(work.Path());
    Player* enemy = nullptr;
    std::vector<unsigned char> standing, lying;
    int width = 0, height = 0;
    bool knockedOut = false;
    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        if (frame == 1) {
            for (Player* p : LoadMapEnemies(game)) {
                enemy = p->m_enemyType != 4 ? p : enemy;
            }
        }
        if (enemy && frame >= 2) {
            if (frame == 4) {
                standing = DrawCharacterAlone(game, *enemy, width, height);
                enemy->KnockOut();
            }
            enemy->Update(0.025f);
            if (frame == 44) {   // 1 s after the knock-out: the 0.75 s fall is over
                knockedOut = enemy->m_knockedOut;
                lying = DrawCharacterAlone(game, *enemy, width, height);
            }
        }
        game.m_quitRequested = frame >= 44 || (frame >= 1 && !enemy);
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    ASSERT_NE(enemy, nullptr) << out;
    EXPECT_TRUE(knockedOut);
    const int upright = DrawnRows(standing, width, height);
    const int down = DrawnRows(lying, width, height);
    std::cout << "knock-out: figure " << upright << " rows high standing, " << down << " lying\n";
    EXPECT_GT(upright, 20);
    EXPECT_GT(down, 0);
    EXPECT_LT(down, upright * 3 / 4);   // seen from the front, the lying body is foreshortened
    std::vector<unsigned char> topRowFirst;
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = height - 1; y >= 0; --y) {
        topRowFirst.insert(topRowFirst.end(), lying.begin() + y * row, lying.begin() + (y + 1) * row);
    }
    EXPECT_TRUE(WritePng(testsupport::BuildDir() + "/knocked_out.png", topRowFirst, width, height));
}
