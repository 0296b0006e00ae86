// What other subsystems read of a battle character: the character model dressed from its equipment,
// the equipment-slot button sounds with its broken and stolen slots, and the floating texts that forget
// the character slots referring to them when they expire.
#include "AudioManager/SoundEvent.h"
#include "AudioManager/SoundEventEnums.h"
#include "battle/BattleTestSupport.h"
#include "characters/LumexBuddyTestSupport.h"
#include "gui/AudioGuiSoundSink.h"
#include "gui/GuiEnums.h"
#include "gui/GuiWidgets.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "render/FloatingTextManager.h"
#include "render/QbtModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using battletest::CharacterFixture;

namespace {

struct DressedModel : lumextest::ModelFixture {
    // The manager is built with three null pointers; the characters made below register with it
    // through their constructor.
    CharacterManager manager {nullptr, nullptr, nullptr};

    std::unique_ptr<Player> MakeCharacter()
    {
        // The test binary has no image loader, so the Player constructor's image errors are
        // expected and kept out of the test output.
        testing::internal::CaptureStdout();   // no image loader here: the image errors are expected
        auto p = std::make_unique<Player>(nullptr, &manager, "player/warrior", "portrait_2", true, "hero", 2.5f, -1);
        // The captured text is discarded; this call must pair with the CaptureStdout above or the
        // capture stays open.
        testing::internal::GetCapturedStdout();
        return p;
    }
};

} // namespace

TEST_F(DressedModel, UnequippedCharacterGivesTheBareModel)
{
    // Record 5 backs both models, so after dressing they can be compared part by part.
    AddRecord(5);
    auto model = MakeModel();
    model->SetFromRecord(5);
    model->SetEquipmentFromPlayer(nullptr);   // nothing happens
    // The model is first dressed with a hat, a held item, an off-hand item and an accessory, so
    // the assertions after SetEquipmentFromPlayer show that each of these is removed.
    model->SetHat("knight_helm", true, false, false, 1.0f);
    model->SetHeldItem("sword_1", true, 1.0f);
    model->SetOffHandItem("shield_1", 1.0f);
    model->SetAccessory("wings_1", true);
    ASSERT_TRUE(model->m_hatModel);
    // With this hat the model has no hair model; hair and ears coming back below therefore come
    // from the unequipped character, not from the starting state.
    ASSERT_FALSE(model->m_hairModel);

    auto bare = MakeModel();
    bare->SetFromRecord(5);
    // The reference model gets empty names for body, hand and foot armour, which is the bare
    // appearance the dressed model must match.
    bare->SetBodyArmour("", 1.0f, glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f));
    bare->SetHandArmour("", 1.0f, glm::vec3(0.0f), glm::vec3(0.0f));
    bare->SetFootArmour("", 1.0f, glm::vec3(0.0f), glm::vec3(0.0f));
    bare->SetOffHandItem("", 1.0f);   // a new model starts with an empty off-hand model

    auto character = MakeCharacter();
    model->SetEquipmentFromPlayer(character.get());
    EXPECT_FALSE(model->m_heldItemModel);
    EXPECT_FALSE(model->m_offHandModel);
    EXPECT_FALSE(model->m_hatModel);
    EXPECT_FALSE(model->m_accessoryModel);
    EXPECT_TRUE(model->m_hairModel);
    EXPECT_TRUE(model->m_earsModel);
    // Describe covers the whole model, so this catches leftovers that the single-part checks above
    // do not name.
    EXPECT_EQ(lumextest::Describe(*model), lumextest::Describe(*bare));
}

TEST_F(DressedModel, HelmThatHidesHairTakesHairAndEarsAway)
{
    AddRecord(5);
    auto model = MakeModel();
    model->SetFromRecord(5);
    auto character = MakeCharacter();
    Equipment helm(nullptr, EQUIPMENT_TYPE__EQUIP_HEAD, WEAPON_CLASS__ARMOR, ARMOR_CLASS__PLATE, "Helm", "armor/helm", "HELM",
                   "", 1, 0.0f);
    // The slot holds a raw pointer to a local Equipment; nothing here passes ownership to the
    // character.
    character->m_equipment[EQUIPMENT_TYPE__EQUIP_HEAD] = &helm;
    // Hiding hair is decided by this character flag, not by anything read from the helm item.
    character->m_helmHidesHair = true;
    model->SetEquipmentFromPlayer(character.get());
    EXPECT_TRUE(model->m_hatModel);
    EXPECT_FALSE(model->m_hairModel);
    EXPECT_FALSE(model->m_earsModel);
    // Cleared because helm is declared after character and is destroyed first; otherwise the
    // character would keep a dangling slot pointer while it is destroyed.
    character->m_equipment[EQUIPMENT_TYPE__EQUIP_HEAD] = nullptr;
}

TEST_F(DressedModel, TheViewerModelReceivesTheCharactersHeldItemSettings)
{
    AddRecord(5);
    auto viewer = MakeModel();
    viewer->SetFromRecord(5);
    auto character = MakeCharacter();
    character->m_lumexBuddy = MakeModel();
    character->m_lumexBuddy->SetFromRecord(5);
    character->m_hasLumexBuddy = true;
    // Only the left weapon's model and pivot are set, so the grip offset depends on this pivot,
    // the hand-armour pivot and the hand-armour scale alone.
    character->m_leftWeapon.m_model = std::make_unique<QbtModel>(nullptr, nullptr);
    character->m_leftWeapon.m_pivot = glm::vec3(1.0f, 2.0f, 3.0f);
    character->m_leftHandArmourPivot = glm::vec3(4.0f, 0.0f, 0.0f);
    character->m_handArmourScale = 2.0f;
    viewer->SetEquipmentFromPlayer(character.get());
    // The same offset is expected on the viewer and on the character's buddy model, so
    // SetEquipmentFromPlayer fills both from the one character.
    EXPECT_EQ(viewer->m_leftGripOffset, glm::vec3(3.0f, 2.0f, 3.0f));
    EXPECT_EQ(character->m_lumexBuddy->m_leftGripOffset, glm::vec3(3.0f, 2.0f, 3.0f));
    // With no off-hand item, the attach name stays empty.
    EXPECT_EQ(viewer->m_offHandAttachName, "");
}

TEST_F(CharacterFixture, SlotButtonSoundsCarryTheSelectedCharactersEquipmentState)
{
    auto p = Make();
    // The default equipmentStateType of a value-initialised SoundEventEquipment is the expected
    // value when the slot is neither broken nor stolen.
    const int unset = SoundEventEquipment {}.equipmentStateType;
    const struct {
        bool broken, stolen;
        int state;
    } cases[] = {{true, true, EQUIPMENT_STATE_TYPE__BROKEN_AND_STOLEN},
                 {true, false, EQUIPMENT_STATE_TYPE__BROKEN},
                 {false, true, EQUIPMENT_STATE_TYPE__STOLEN},
                 {false, false, unset}};
    GuiButton button;
    button.action = GUI_BUTTON_ACTION__EQUIPMENT_SELECT_SLOT;
    // The button's index names the slot whose broken and stolen flags go into the sound event.
    button.index = EQUIPMENT_TYPE__EQUIP_HANDS;
    for (const auto& c : cases) {
        // The expected state is traced so a failing row can be identified.
        SCOPED_TRACE(c.state);
        p->m_equipmentBroken[EQUIPMENT_TYPE__EQUIP_HANDS] = c.broken;
        p->m_equipmentStolen[EQUIPMENT_TYPE__EQUIP_HANDS] = c.stolen;
        const SoundEvent event = MakeGuiMouseSoundEvent(GUI_MOUSE_EVENT__HOVER, &button, nullptr, p.get());
        EXPECT_EQ(event.equipment.equipmentType, EQUIPMENT_TYPE__EQUIP_HANDS);
        EXPECT_EQ(event.equipment.equipmentStateType, c.state);
    }
    // Another slot's state does not sound on this one; without a character nothing is read.
    p->m_equipmentBroken[EQUIPMENT_TYPE__EQUIP_HEAD] = true;
    EXPECT_EQ(MakeGuiMouseSoundEvent(GUI_MOUSE_EVENT__HOVER, &button, nullptr, p.get()).equipment.equipmentStateType,
              unset);
    // The hands slot is set broken again so the next call would report it if it read any
    // character.
    p->m_equipmentBroken[EQUIPMENT_TYPE__EQUIP_HANDS] = true;
    // The character argument is left out, and the event keeps the unset state even though the slot
    // is broken.
    EXPECT_EQ(MakeGuiMouseSoundEvent(GUI_MOUSE_EVENT__HOVER, &button, nullptr).equipment.equipmentStateType, unset);
}

TEST_F(CharacterFixture, ExpiringTextClearsTheCharacterSlotsThatReferToIt)
{
    FloatingTextManager texts(nullptr);
    texts.m_characterManager = &manager;
    // Both characters are released into the manager's list, which owns them from here on.
    Player* a = Make().release();   // the battle list owns characters of neither roster
    Player* b = Make().release();
    manager.m_characters = {a, b};

    // The last argument is the lifetime in seconds; the other settings are the same for both
    // texts.
    auto add = [&texts](float lifetime) {
        return texts.AddText("7", glm::vec2(0.0f), glm::vec2(0.0f, 35.0f), 25.0f, 2.0f, glm::vec4(1.0f), false, true,
                             true, lifetime);
    };
    FloatingText* shortText = add(0.1f);
    FloatingText* longText = add(5.0f);
    a->m_combatText = shortText;
    a->m_experienceText = shortText;
    a->m_jobPointText = shortText;
    a->m_levelUpText = longText;
    b->m_combatText = shortText;
    // Character b points only at the short text, so every one of its slots must end up null.
    b->m_levelUpText = shortText;

    // Ten frames of 0.025 s cover 0.25 s, well past the 0.1 s lifetime; the loop stops as soon as
    // the text expires.
    for (int frame = 0; frame < 10 && !shortText->expired; ++frame) {
        // Before expiry the slot must still point at the text, so clearing happens only when the
        // text expires.
        EXPECT_EQ(a->m_combatText, shortText);   // kept while the text lives
        texts.Update(0.025f);
    }
    ASSERT_TRUE(shortText->expired);
    EXPECT_EQ(a->m_combatText, nullptr);
    EXPECT_EQ(a->m_experienceText, nullptr);
    EXPECT_EQ(a->m_jobPointText, nullptr);
    // A slot that points at a text that is still alive is left as it is.
    EXPECT_EQ(a->m_levelUpText, longText);
    EXPECT_EQ(b->m_combatText, nullptr);
    EXPECT_EQ(b->m_levelUpText, nullptr);
    texts.Update(0.025f);   // the expired text is freed; nothing refers to it any more
    // Only the 5 s text remains.
    EXPECT_EQ(texts.GetTexts().size(), 1u);
}
