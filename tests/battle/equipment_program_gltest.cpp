// The running game dresses a collection character from its own item store and generated media: a
// two-handed sword, a hair-hiding helm and body armour, each with its model and placement file.
#include "game/TeskGame.h"
#include "battle/Player.h"
#include "core/ProgramEntry.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "party/CharacterManager.h"
#include "render/GameProgramFixture.h"
#include "render/QbtMatrix.h"
#include "render/QbtModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Before each test, copies the built media that dressing the character needs into the fixture's
// work folder. The game started by RunFirstFrame then finds these files by relative path from the
// directory the test switches into.
struct EquipmentProgram : GameProgramFixture {
    void SetUp() override
    {
        GameProgramFixture::SetUp();
        const std::filesystem::path media = testsupport::BuildDir() + "/media";
        // The recursive option brings subfolders along, and overwrite_existing keeps the copy from
        // failing when a file is already at the destination.
        const auto options =
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
        // The models and placement files, the one collection record used, and the pictures it loads.
        for (const char* folder : {"assets/qbt", "images/gui_icons", "images/portraits", "images/skills"}) {
            // The copy of a directory creates only the last level of a missing target, so the
            // parents under the work folder are made first.
            std::filesystem::create_directories(work.Path() / "media" / folder);
            std::filesystem::copy(media / folder, work.Path() / "media" / folder, options);
        }
        std::filesystem::create_directories(work.Path() / "media/assets/lumexbuddies_single");
        // Only the record folder named 0 is copied, the one collection record this test loads.
        std::filesystem::copy(media / "assets/lumexbuddies_single/0", work.Path() / "media/assets/lumexbuddies_single/0",
                              options);
    }
};

} // namespace

TEST_F(EquipmentProgram, CollectionCharacterWearsASwordAHelmAndArmour)
{
    // From here to the end of the test, the game's relative media paths resolve inside the work
    // folder.
    testsupport::ScopedChdir cd(work.Path());
    bool dressed = false, headSwapped = false, swordModel = false, leftEmpty = false;
    std::string bodyArmour, output;
    glm::uvec3 ownHead(0), headNow(0);

    testing::internal::CaptureStdout();
    const int code = RunFirstFrame([&](TeskGame& game) {
        CharacterManager* manager = game.m_characterManager;
        ASSERT_NE(manager, nullptr);
        // Throws away what startup printed and opens a fresh capture, so output holds only what
        // creating and dressing the character prints.
        testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        Player* kobit = manager->CreateKobitCharacter(0);
        manager->AddToPartyRoster(kobit);
        kobit->m_class = kobit->m_baseClass = 11;   // a Knight: two-handed swords and plate
        kobit->ApplyClass();
        // The head matrix size before dressing. A helm that hides hair swaps the head, so the size
        // afterwards must differ.
        ownHead = kobit->m_partMatrices[PLAYER_PART__HEAD]->size;
        kobit->EquipByNames("OB_TWOSWORD", "", "OB_FIGHTER_HELM", "OB_FIGHTER_ARMOR", "", "", "", false, false);
        // True only when the right hand, head and body each hold an item.
        dressed = kobit->GetEquipment(EQUIPMENT_TYPE__WEAPON_RIGHT) &&
                  kobit->GetEquipment(EQUIPMENT_TYPE__EQUIP_HEAD) && kobit->GetEquipment(EQUIPMENT_TYPE__EQUIP_BODY);
        // The sword's model must have loaded with at least one matrix, which shows its file came
        // from the copied media.
        swordModel = kobit->m_rightWeapon.m_model && !kobit->m_rightWeapon.m_model->GetMatrices().empty();
        leftEmpty = kobit->GetEquipment(EQUIPMENT_TYPE__WEAPON_LEFT) == nullptr;
        headSwapped = kobit->m_headSwapped;
        headNow = kobit->m_partMatrices[PLAYER_PART__HEAD]->size;
        bodyArmour = kobit->m_bodyArmourModelName;
        // Keeps the dressing output, then reopens a capture so the GetCapturedStdout after
        // RunFirstFrame has one to end.
        output = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
    });
    // Ends whichever capture is still open: the reopened one, or the first one if the frame
    // returned early on its assert. Its text is discarded.
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(dressed);
    EXPECT_TRUE(swordModel);
    EXPECT_TRUE(leftEmpty);
    EXPECT_TRUE(headSwapped);
    EXPECT_NE(headNow, ownHead);
    EXPECT_EQ(bodyArmour, "armor/OB_FIGHTER_ARMOR");
    // These three searches catch missing placement files and any warning or error lines printed
    // while dressing.
    EXPECT_EQ(output.find("Missing config"), std::string::npos) << output;
    EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
    EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
    // Once RunFirstFrame has returned, no game instance remains alive.
    EXPECT_FALSE(TeskGame::Exists());
}
