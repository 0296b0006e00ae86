// Every item the catalogue can put in a character's hands, held by a collection character in the running
// game (under Xvfb), the world held still: read back against the frame without the character, the
// character's screen box with the item stays within the size of the character itself. Screenshot: hand_items_largest.png beside the
// build, the character with the item that grew its box the most.
#include "game/TeskGame.h"
#include "battle/Player.h"
#include "core/BattleMapInGame.h"
#include "core/Camera.h"
#include "core/ProgramEntry.h"
#include "core/WindowManager.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"
#include "party/CharacterManager.h"
#include "support/TestSupport.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

// A small window: hundreds of frames are drawn by the software renderer.
constexpr int kHandItemsWindow = 384;

struct HandItemsInGame : gametest::GameWithClosedPorts {
    void SetUp() override
    {
        GameWithClosedPorts::SetUp();
        const std::string path = (work.Path() / "media/config/settings.ini").string();
        std::string settings = testsupport::ReadFile(path);
        for (const std::string key : {"WindowWidth=", "WindowHeight="}) {
            const size_t at = settings.find(key);
            ASSERT_NE(at, std::string::npos);
            settings.replace(at, settings.find('\n', at) - at, key + std::to_string(kHandItemsWindow));
        }
        testsupport::WriteFile(path, settings);
    }
};

// The bounding box (window pixels, y up) of what differs from the frame without the character.
struct ScreenBox {
    int left = 1 << 30, bottom = 1 << 30, right = -1, top = -1;
    bool Empty() const { return right < left; }
    int Width() const { return Empty() ? 0 : right - left + 1; }
    int Height() const { return Empty() ? 0 : top - bottom + 1; }
    std::string Text() const
    {
        return "(" + std::to_string(left) + "," + std::to_string(bottom) + ")-(" + std::to_string(right) + "," +
               std::to_string(top) + ")";
    }
};

std::vector<unsigned char> ReadHandItemsFrame()
{
    std::vector<unsigned char> frame(static_cast<size_t>(kHandItemsWindow) * kHandItemsWindow * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kHandItemsWindow, kHandItemsWindow, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    return frame;
}

ScreenBox BoxAgainst(const std::vector<unsigned char>& frame, const std::vector<unsigned char>& empty)
{
    ScreenBox box;
    for (int y = 0; y < kHandItemsWindow; ++y) {
        for (int x = 0; x < kHandItemsWindow; ++x) {
            const size_t i = (static_cast<size_t>(y) * kHandItemsWindow + x) * 4;
            const int d = std::abs(frame[i] - empty[i]) + std::abs(frame[i + 1] - empty[i + 1]) +
                          std::abs(frame[i + 2] - empty[i + 2]);
            if (d > 30) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.bottom = std::min(box.bottom, y);
                box.top = std::max(box.top, y);
            }
        }
    }
    return box;
}

// A class whose hand (right or left) takes the item's weapon class, or -1.
int ClassTaking(const CharacterManager& manager, const Equipment& item)
{
    const bool right = item.equipType == EQUIPMENT_TYPE__WEAPON_RIGHT;
    for (int c = 0; c < kClassCount; ++c) {
        const std::vector<int32_t>& allowed = right ? manager.m_classWeaponClasses[c] : manager.m_classOffHandClasses[c];
        if (std::find(allowed.begin(), allowed.end(), item.weaponClass) != allowed.end()) {
            return c;
        }
    }
    return -1;
}

} // namespace

TEST_F(HandItemsInGame, EveryHandItemStaysWithinTheCharactersSize)
{
    testsupport::ScopedChdir cd(work.Path());
    Player* holder = nullptr;
    std::vector<Equipment*> items;
    std::vector<unsigned char> empty;
    std::vector<unsigned char> bareFrame;
    ScreenBox bare;
    struct Held {
        std::string id;
        ScreenBox box;
        int shown = 0;   // pixels that differ from the character without the item
    };
    std::vector<Held> held;
    size_t next = 0;
    std::string largest;
    int largestGrowth = -1;

    testing::internal::CaptureStdout();
    const int code = RunProgram([&](TeskGame& game, int frame) {
        CharacterManager& manager = *game.m_characterManager;
        if (frame == 0) {
            gametest::UseFixedFrames(game);
            gametest::FinishVersionCheckAndLogIn(game);
            game.m_gameMode = GAME_MODE__GAME;
            game.SetGameState(GAME_STATE__NO_STATE);
            game.m_gameZone = 0;   // no backdrop picture: the gradient alone
            // The world stands still: the character floats where it is put, drawn in the pose it is given.
            game.m_worldHold.active = true;
            game.m_worldHold.elapsed = 0.0f;
            game.m_worldHold.duration = 1.0e9f;
            holder = manager.CreateKobitCharacter(7);
            manager.AddToPartyRoster(holder);
            holder->m_position = holder->m_startPosition = holder->m_pathTarget = glm::vec3(0.0f);
            glm::vec3 facing(0.0f, 0.0f, 1.0f);
            holder->SetFacingDirection(facing);
            // From the front and a little above and to the side, so that both hands show; far enough for an
            // item several times the character's height to stay in the frame.
            game.m_camera->LookAt(glm::vec3(4.0f, 4.0f, 15.0f), glm::vec3(0.0f, 0.8f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
            for (Equipment* e : game.m_itemManager->m_dataStore) {
                const bool hand = e->equipType == EQUIPMENT_TYPE__WEAPON_RIGHT || e->equipType == EQUIPMENT_TYPE__WEAPON_LEFT;
                if (hand && e->fileName != "---" && !e->fileName.empty() && ClassTaking(manager, *e) >= 0) {
                    items.push_back(e);
                }
            }
            return;
        }
        if (frame == 1) {
            empty = ReadHandItemsFrame();   // the frame without the character
            manager.m_characters.push_back(holder);
            holder->Update(0.0f);
            return;
        }
        if (frame == 2) {
            bareFrame = ReadHandItemsFrame();
            bare = BoxAgainst(bareFrame, empty);
        } else if (next > 0) {
            const std::vector<unsigned char> withItem = ReadHandItemsFrame();
            held.push_back({items[next - 1]->equipmentId, BoxAgainst(withItem, empty), 0});
            const ScreenBox shownBox = BoxAgainst(withItem, bareFrame);
            held.back().shown = shownBox.Width() * shownBox.Height();
            const ScreenBox& box = held.back().box;
            const int growth = std::max(box.Width() - bare.Width(), box.Height() - bare.Height());
            if (growth > largestGrowth) {
                largestGrowth = growth;
                largest = held.back().id;
                gametest::SaveFrameScreenshot(testsupport::BuildDir() + "/hand_items_largest.png", kHandItemsWindow,
                                              kHandItemsWindow);
            }
        }
        if (next == items.size()) {
            game.m_quitRequested = true;
            return;
        }
        // The next item alone in its hand, held by a class that takes it.
        Equipment* item = items[next++];
        holder->Unequip(EQUIPMENT_TYPE__WEAPON_RIGHT, false);
        holder->Unequip(EQUIPMENT_TYPE__WEAPON_LEFT, false);
        holder->m_class = ClassTaking(manager, *item);
        holder->Equip(item->equipType, item, false);
        holder->Update(0.0f);
    });
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(code, 0);
    ASSERT_NE(holder, nullptr);
    ASSERT_FALSE(bare.Empty()) << "the character was not seen";
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(held.size(), items.size());
    // An item may reach out of the character's outline by half its size on either side, no more.
    ScreenBox limit = bare;
    limit.left -= bare.Width() / 2;
    limit.right += bare.Width() / 2;
    limit.bottom -= bare.Height() / 2;
    limit.top += bare.Height() / 2;
    std::vector<std::string> outside, unseen;
    for (const Held& h : held) {
        if (h.box.left < limit.left || h.box.right > limit.right || h.box.bottom < limit.bottom || h.box.top > limit.top) {
            outside.push_back(h.id + " " + h.box.Text());
        }
        if (h.shown == 0) {
            unseen.push_back(h.id);
        }
    }
    // And each is drawn where it shows, at the character's hand.
    EXPECT_TRUE(unseen.empty()) << unseen.size() << " of " << held.size()
                                << " items leave the character as it was: " << testing::PrintToString(unseen);
    EXPECT_TRUE(outside.empty()) << outside.size() << " of " << held.size() << " items outside " << limit.Text()
                                 << " (the character alone " << bare.Text() << "): " << testing::PrintToString(outside);
    std::cout << held.size() << " hand items; the character alone " << bare.Text() << ", the largest with " << largest
              << " grows by " << largestGrowth << " pixels\n";
}
