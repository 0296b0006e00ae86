// Placement files and part models: the byte readers, the character's file readers, the helm's head
// swap and armour parts replacing and restoring the character's own.
#include "battle/EquipmentTestSupport.h"
#include "battle/ModelConfig.h"
#include "render/QbtMatrix.h"
#include "render/QbtModel.h"

#include <gtest/gtest.h>

#include <string>

using battletest::EquipmentFixture;
using battletest::ScratchModels;

namespace {

// Each component is checked on its own, so a failure names the axis that differs.
void ExpectVec(const glm::vec3& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

} // namespace

TEST(ModelConfigReaders, WeaponFilesOfEveryLength)
{
    const struct {
        const char* text;
        bool leftHand;
        float scale;
        glm::vec3 pointB;
        glm::vec4 colour;
        const char* attach;
        float angleX;
    } cases[] = {
        // Two entries: the trail points stay (0, 0, 0) and the colour white.
        {"P: 1 2 3 S: 0.5", false, 0.5f, glm::vec3(0.0f), glm::vec4(1.0f), "", 0.0f},
        // Four entries: white trail.
        {"P: 1 2 3 S: 2 A: 0 1 0 B: 0 9 0", false, 2.0f, {0, 9, 0}, glm::vec4(1.0f), "", 0.0f},
        // The right hand ignores the three off-hand entries; alpha is always 1.
        {"P: 1 2 3 S: 2 A: 0 1 0 B: 0 9 0 C: 0.5 0.25 0 Part: Left_Hand Z: 30 X: 40", false, 2.0f, {0, 9, 0},
         {0.5f, 0.25f, 0.0f, 1.0f}, "", 0.0f},
        {"P: 1 2 3 S: 2 A: 0 1 0 B: 0 9 0 C: 0.5 0.25 0 Part: Left_Hand Z: 30 X: 40", true, 2.0f, {0, 9, 0},
         {0.5f, 0.25f, 0.0f, 1.0f}, "Left_Hand", 40.0f},
        // A token that is no finite number ends the read as a missing value would.
        {"P: 1 2 3 S: nan A: 0 1 0", false, 1.0f, glm::vec3(0.0f), glm::vec4(1.0f), "", 0.0f},
        {"P: 1 2 3 S: 2 A: 0 1 0 B: 0 9 inf", false, 2.0f, {0, 9, 0}, glm::vec4(1.0f), "", 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Unlike the armour readers below, the weapon reader returns its result instead of writing
        // into the caller's variables.
        const WeaponConfig config = ParseWeaponConfig(c.text, c.leftHand);
        // Every case starts with "P: 1 2 3", so the pivot is read in full even when a later value
        // stops the read.
        ExpectVec(config.pivot, 1, 2, 3);
        EXPECT_FLOAT_EQ(config.scale, c.scale);
        EXPECT_EQ(config.trailPointB, c.pointB);
        EXPECT_EQ(config.trailColour, c.colour);
        EXPECT_EQ(config.attachPartName, c.attach);
        // The attach name and X angle are filled only for the left hand, and the "Z: 30" value is
        // not checked here. In the inf case, B keeps 0 and 9 and its z stays 0, because values are
        // written one by one.
        EXPECT_FLOAT_EQ(config.attachAngleX, c.angleX);
    }
}

TEST(ModelConfigReaders, ArmourAndHelmReadersKeepMembersAfterTheFirstMissingValue)
{
    glm::vec3 body(7.0f), right(7.0f), left(7.0f);
    float scale = 7.0f;
    // The read stops at the missing third R value. Right keeps its earlier z of 7, and left and
    // scale are never touched.
    ParseBodyArmourConfig("B: 1 2 3 R: 4 5", body, right, left, scale);
    ExpectVec(body, 1, 2, 3);
    ExpectVec(right, 4, 5, 7);   // written value by value, as a stream reads
    ExpectVec(left, 7, 7, 7);
    EXPECT_FLOAT_EQ(scale, 7.0f);

    ParseLimbArmourConfig("R: 1 1 1 L: 2 2 2 S: 1.5", right, left, scale);
    ExpectVec(left, 2, 2, 2);
    EXPECT_FLOAT_EQ(scale, 1.5f);

    // In "L: 8 x 8" the 8 is stored and "x" stops the read, so y and z keep the 2 from the limb
    // call above.
    ParseCharacterModelConfig("R: 9 9 9 L: 8 x 8", right, left);
    ExpectVec(right, 9, 9, 9);
    ExpectVec(left, 8, 2, 2);

    const struct {
        const char* text;
        bool hidesHair;
        float scale;
    } helms[] = {
        {"H: 2 S: 1.1 P: 0 1 0", true, 1.1f},   // any non-zero integer hides the hair
        {"H: 0 S: 0.9", false, 0.9f},
        {"H: 1", true, 3.0f},
        {"H:", false, 3.0f},
    };
    for (const auto& h : helms) {
        SCOPED_TRACE(h.text);
        bool hides = false;
        float helmScale = 3.0f;
        glm::vec3 pivot(0.0f);
        // Values are read by position. Later files use the labels "HidesHair:" or "First:" and
        // read the same way, and "H:" with no number leaves hides false and the scale unchanged.
        ParseHelmConfig(h.text, hides, helmScale, pivot);
        EXPECT_EQ(hides, h.hidesHair);
        EXPECT_FLOAT_EQ(helmScale, h.scale);
    }
}

TEST_F(EquipmentFixture, MissingAndOversizedFilesChangeNothing)
{
    auto p = Make();
    ScratchModels scratch;
    p->m_rightWeapon.m_scale = 3.0f;
    p->m_helmHidesHair = true;
    p->m_helmScale = 2.0f;
    testing::internal::CaptureStdout();
    // A missing file only prints a warning, and the weapon scale keeps its 3.
    p->ReadWeaponConfig("no_such_sword", true);
    p->ReadHelmConfig("no_such_helm");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Warning: Missing config file for weapon model: no_such_sword\n"
                   "Warning: Missing config file for helm armor model: no_such_helm\n");
    EXPECT_FLOAT_EQ(p->m_rightWeapon.m_scale, 3.0f);
    EXPECT_FALSE(p->m_helmHidesHair);   // cleared before the file is opened
    EXPECT_FLOAT_EQ(p->m_helmScale, 2.0f);

    // The leading text pushes the file just past kModelConfigMaxBytes. The message gives the limit
    // as 65536 bytes.
    scratch.WriteConfig("huge", "S: 1 1 1 " + std::string(kModelConfigMaxBytes, ' ') + "L: 5 5 5");
    testing::internal::CaptureStdout();
    p->ReadHandArmourConfig(scratch.Name("huge"));
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR: Config file is larger than 65536 bytes: media/assets/qbt/" + scratch.Name("huge")),
              std::string::npos)
        << out;
    // The pivot stays zero: nothing is read from a file that is too large, not even the values
    // that come before the padding.
    ExpectVec(p->m_rightHandArmourPivot, 0, 0, 0);
}

TEST_F(EquipmentFixture, HairHidingHelmSwapsTheHeadOnceAndRemovalRestoresIt)
{
    ScratchModels scratch;
    scratch.CopyModel("player/warrior", "knight");
    scratch.WriteConfig("knight", "R: 0 0 0 L: 0 0 0");
    // The head used under the helm is found as the character's model name plus "_helmet_head", the
    // same form that is set by hand further down.
    scratch.WriteModel("knight_helmet_head", {"Head"}, {5, 4, 5}, 0xFF0000FFu);
    scratch.WriteModel("closed_helm", {"Helm"}, {3, 3, 3}, 0xFF00FF00u);
    scratch.WriteConfig("closed_helm", "HidesHair: 2 Scale: 1.2 Pivot: 0 1 0");
    scratch.WriteModel("cap", {"Helm"}, {3, 3, 3}, 0xFF00FF00u);
    scratch.WriteConfig("cap", "HidesHair: 0 Scale: 1.0 Pivot: 0 0 0");
    Equipment* closed = Item("CLOSED", EQUIPMENT_TYPE__EQUIP_HEAD, WEAPON_CLASS__ARMOR, ARMOR_CLASS__ANY,
                             scratch.Name("closed_helm"));
    Equipment* cap = Item("CAP", EQUIPMENT_TYPE__EQUIP_HEAD, WEAPON_CLASS__ARMOR, ARMOR_CLASS__ANY, scratch.Name("cap"));

    auto p = std::make_unique<Player>(nullptr, &manager, scratch.Name("knight"), "portrait_2", true, "hero", 2.5f, -1);
    QbtMatrix* head = p->m_partMatrices[PLAYER_PART__HEAD];
    ASSERT_NE(head, nullptr);
    // The own head's size is kept so the tests can check that it comes back.
    const glm::uvec3 ownSize = head->size;

    testing::internal::CaptureStdout();
    p->Equip(EQUIPMENT_TYPE__EQUIP_HEAD, closed, false);
    EXPECT_TRUE(p->m_headSwapped);
    EXPECT_EQ(head->size, glm::uvec3(5, 4, 5));
    EXPECT_EQ(p->m_partMatrices[PLAYER_PART__HEAD], head);   // the part stays, its contents change
    EXPECT_FLOAT_EQ(p->m_helmScale, 1.2f);
    // A second hair-hiding helm swaps nothing again.
    head->position = glm::ivec3(9, 9, 9);
    p->Equip(EQUIPMENT_TYPE__EQUIP_HEAD, closed, false);
    EXPECT_EQ(head->position, glm::ivec3(9, 9, 9));
    // A helm that shows the hair, and no helm, give the own head back.
    p->Equip(EQUIPMENT_TYPE__EQUIP_HEAD, cap, false);
    EXPECT_FALSE(p->m_headSwapped);
    EXPECT_EQ(head->size, ownSize);
    p->Equip(EQUIPMENT_TYPE__EQUIP_HEAD, closed, false);
    p->Unequip(EQUIPMENT_TYPE__EQUIP_HEAD, false);
    EXPECT_FALSE(p->m_headSwapped);
    EXPECT_EQ(head->size, ownSize);
    EXPECT_EQ(p->m_helmModel, nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    // "arning" matches both "Warning" and "WARNING".
    EXPECT_EQ(out.find("arning"), std::string::npos) << out;

    // Without a helmet head of its own the character keeps its head under the helm.
    auto plain = Make();
    testing::internal::CaptureStdout();
    scratch.CopyModel("player/warrior", "bald_less");
    // No model is written under this name, so the load fails and the character keeps its own head.
    plain->m_helmetHeadModelPath = "media/assets/qbt/" + scratch.Name("bald_less_helmet_head") + ".qbt";
    plain->m_qbtModelName = "player/warrior";
    plain->Equip(EQUIPMENT_TYPE__EQUIP_HEAD, closed, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WARNING: Trying to load a 'no-hair' head model for character: 'player/warrior' but the QBT load "
              "didn't not succeed!\n");
    EXPECT_FALSE(plain->m_headSwapped);
}

TEST_F(EquipmentFixture, BodyArmourReplacesTheOwnPartsAndRemovalReadsTheCharacterFileAsABodyFile)
{
    ScratchModels scratch;
    scratch.CopyModel("player/warrior", "knight");
    scratch.WriteConfig("knight", "First: 1 2 3 Second: 4 5 6");
    scratch.WriteModel("plate", {"Body", "Legs", "Left_Shoulder", "Right_Shoulder"}, {2, 2, 2}, 0xFF00FF00u);
    scratch.WriteConfig("plate", "B: 0 1 0 R: 0 2 0 L: 0 3 0 S: 1.25");
    Equipment* plate =
        Item("PLATE", EQUIPMENT_TYPE__EQUIP_BODY, WEAPON_CLASS__ARMOR, ARMOR_CLASS__ANY, scratch.Name("plate"));

    auto p = std::make_unique<Player>(nullptr, &manager, scratch.Name("knight"), "portrait_2", true, "hero", 2.5f, -1);
    const glm::uvec3 ownBody = p->m_partMatrices[PLAYER_PART__BODY]->size;
    // The character file is read at construction. Its first entry lands in the right-hand armour
    // pivot.
    ExpectVec(p->m_rightHandArmourPivot, 1, 2, 3);   // construction read the character's file

    testing::internal::CaptureStdout();
    p->Equip(EQUIPMENT_TYPE__EQUIP_BODY, plate, false);
    for (int part : {PLAYER_PART__BODY, PLAYER_PART__LEGS, PLAYER_PART__LEFT_SHOULDER, PLAYER_PART__RIGHT_SHOULDER}) {
        EXPECT_EQ(p->m_partMatrices[part]->size, glm::uvec3(2, 2, 2)) << kPlayerPartNames[part];
    }
    // The head is not among the plate's parts, so it keeps its size of 11 × 11 × 11.
    EXPECT_EQ(p->m_partMatrices[PLAYER_PART__HEAD]->size, glm::uvec3(11, 11, 11));   // not a body part
    EXPECT_EQ(p->m_bodyArmourModelName, scratch.Name("plate"));
    ExpectVec(p->m_leftBodyArmourPivot, 0, 3, 0);
    EXPECT_FLOAT_EQ(p->m_bodyArmourScale, 1.25f);

    p->Unequip(EQUIPMENT_TYPE__EQUIP_BODY, false);
    // Neither equipping nor removing the armour prints anything.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(p->m_partMatrices[PLAYER_PART__BODY]->size, ownBody);
    EXPECT_EQ(p->m_bodyArmourModelName, scratch.Name("knight"));
    // The character's two entries read with the body layout; the scale is not reset.
    ExpectVec(p->m_bodyArmourPivot, 1, 2, 3);
    ExpectVec(p->m_rightBodyArmourPivot, 4, 5, 6);
    // The left pivot goes from (0, 3, 0) back to zero because the character file has no third
    // entry, while the scale keeps the plate's 1.25.
    ExpectVec(p->m_leftBodyArmourPivot, 0, 0, 0);
    EXPECT_FLOAT_EQ(p->m_bodyArmourScale, 1.25f);
}
