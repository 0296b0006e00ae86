// The character model's structure, face, dressing and companion, over the build's part files.
#include "LumexBuddyTestSupport.h"

#include "render/QbtWriter.h"

#include <glm/geometric.hpp>

using namespace lumextest;
using testsupport::ScopedChdir;
using testsupport::ScopedTempDir;

namespace {

// Single-precision pi, used only to turn the look angles into degrees for the range checks.
constexpr float kPi = 3.1415927f;

float Degrees(float radians)
{
    return radians * 180.0f / kPi;
}

// The colours of every matrix of the slots, to see whether anything was repainted or replaced.
std::vector<std::vector<uint32_t>> Colours(const std::vector<const QbtModel*>& models)
{
    // Null slots are skipped. Each matrix adds one vector, in model order and then matrix order,
    // so any repaint or swap of a matrix changes the result.
    std::vector<std::vector<uint32_t>> out;
    for (const QbtModel* model : models) {
        if (!model) {
            continue;
        }
        for (const auto& matrix : model->GetMatrices()) {
            out.emplace_back(matrix->colours.begin(), matrix->colours.end());
        }
    }
    return out;
}

} // namespace

TEST_F(ModelFixture, NewModelLoadsTheDefaultPartsBreathesAndLooksAround)
{
    // Runs the constructor with and without the part cache over eight seeds. The random draws for
    // blink and look timings differ per seed, and each draw must land inside the checked ranges.
    for (const bool cached : {true, false}) {
        context.partCache = cached ? &cache : nullptr;
        for (unsigned seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(testing::Message() << "cached " << cached << " seed " << seed);
            std::srand(seed);
            const auto model = MakeModel(0.5f);
            const struct {
                const std::unique_ptr<QbtModel>& slot;
                const char* path;
                float scale;
            } parts[] = {
                {model->m_headModel, "media/assets/lumexbuddies/head/human_head1.qbt", 0.5f},
                {model->m_earsModel, "media/assets/lumexbuddies/ears/human_ears1.qbt", 0.5f},
                {model->m_noseModel, "media/assets/lumexbuddies/nose/human_nose1.qbt", 0.5f},
                {model->m_mouthModel, "media/assets/lumexbuddies/mouth/human_normal_mouth.qbt", 0.5f},
                {model->m_hairModel, "media/assets/lumexbuddies/hair/plain_hair.qbt", 0.505f},
                {model->m_eyesModel, "media/assets/lumexbuddies/eyes/default_human_eyes1.qbt", 0.501f},
                {model->m_eyesBlinkModel, "media/assets/lumexbuddies/eyes/eyes_blink.qbt", 0.501f},
                {model->m_eyebrowsModel, "media/assets/lumexbuddies/eyebrows/normal_eyebrows.qbt", 0.5f},
                {model->m_bodyTopModel, "media/assets/lumexbuddies/body_top/top_human_male1.qbt", 0.5f},
                {model->m_bodyBottomModel, "media/assets/lumexbuddies/body_bottom/bottom_human_male1.qbt", 0.5f},
            };
            // Hair is built at 0.505, and eyes and blink eyes at 0.501, against the model scale
            // 0.5; every other default part carries exactly 0.5.
            for (const auto& part : parts) {
                ASSERT_TRUE(part.slot) << part.path;
                EXPECT_EQ(part.slot->GetFilePath(), part.path);
                EXPECT_FALSE(part.slot->GetMatrices().empty()) << part.path;
                EXPECT_FLOAT_EQ(part.slot->GetGlobalScale().x, part.scale) << part.path;
            }
            // Record 0 is not in the database: the scene and companion slots are emptied, the item
            // slots keep their empty models.
            EXPECT_EQ(model->m_record, nullptr);
            EXPECT_FALSE(model->m_floorTileModel);
            EXPECT_FALSE(model->m_companionModel);
            for (const auto* slot : {&model->m_hatModel, &model->m_accessoryModel, &model->m_heldItemModel,
                                     &model->m_offHandModel}) {
                ASSERT_TRUE(*slot);
                EXPECT_TRUE((*slot)->GetMatrices().empty());
            }
            // The body bindings point into the loaded top and bottom models by matrix name.
            EXPECT_EQ(model->m_bodyMatrix, model->m_bodyTopModel->GetMatrixByName("Body"));
            EXPECT_EQ(model->m_leftHandMatrix, model->m_bodyTopModel->GetMatrixByName("Left_Hand"));
            EXPECT_EQ(model->m_rightFootMatrix, model->m_bodyBottomModel->GetMatrixByName("Right_Foot"));
            EXPECT_NE(model->m_leftHandMatrix, nullptr);

            EXPECT_TRUE(model->m_breathingActive);
            // Breathing starts in phase 3, and the first blink comes after 2 to 6 seconds.
            EXPECT_EQ(model->m_breathPhase, 3);
            EXPECT_GE(model->m_blinkInterval, 2.0f);
            EXPECT_LT(model->m_blinkInterval, 6.0f);
            EXPECT_TRUE(model->m_companionLookActive);
            EXPECT_TRUE(model->m_pawLiftActive);
            // The paw lift runs for 4 seconds, and the companion look takes 2 to 2.8 seconds.
            EXPECT_FLOAT_EQ(model->m_pawLiftDuration, 4.0f);
            EXPECT_GE(model->m_companionLookDuration, 2.0f);
            EXPECT_LT(model->m_companionLookDuration, 2.8f);
            const glm::vec3 look = model->m_companionLookTo;
            // The look target lies in about -25..10, -30..30 and -3..3 degrees on x, y and z. The
            // extra 0.001 on each lower bound absorbs round-off from radians to degrees.
            EXPECT_GE(Degrees(look.x), -25.001f);
            EXPECT_LT(Degrees(look.x), 10.0f);
            EXPECT_GE(Degrees(look.y), -30.001f);
            EXPECT_LT(Degrees(look.y), 30.0f);
            EXPECT_GE(Degrees(look.z), -3.001f);
            EXPECT_LT(Degrees(look.z), 3.0f);
            EXPECT_EQ(model->m_companionLookFrom, glm::vec3(0.0f));
        }
    }
}

TEST(LumexBuddyStructure, BodyTopWithoutALeftHandLeavesThatBindingNull)
{
    ScopedTempDir dir;
    QbtFileDescription top;
    top.root.type = QBT_NODE_TYPE__MODEL;
    for (const char* name : {"Body", "Left_Shoulder", "Right_Shoulder", "Right_Hand"}) {
        // A body top holding only Body, both shoulders and Right_Hand is written into a temporary
        // tree, so the constructor finds that one part and none of the others.
        top.root.children.push_back(MakeSolidQbtMatrix(name, glm::uvec3(2, 2, 2), 0xFF3060A0u));
    }
    ASSERT_TRUE(WriteQbtFile(dir.File("media/assets/lumexbuddies/body_top/top_human_male1.qbt"), top));
    ScopedChdir cd(dir.Path());
    // GPU mode is switched off for the three-argument constructor, which gets no context, and set
    // back to AUTO at the end.
    SetGpuMode(GPU_MODE__OFF);
    LumexBuddyDatabase database;

    // The other default parts are missing: they stay as empty models, and nothing is printed.
    testing::internal::CaptureStdout();
    LumexBuddy model(nullptr, &database, 0.5f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // A binding whose matrix is missing stays nullptr, while the ones present point into the
    // loaded top. The missing bottom leaves the waist unbound.
    EXPECT_EQ(model.m_leftHandMatrix, nullptr);
    EXPECT_EQ(model.m_rightHandMatrix, model.m_bodyTopModel->GetMatrixByName("Right_Hand"));
    EXPECT_EQ(model.m_bodyMatrix, model.m_bodyTopModel->GetMatrixByName("Body"));
    ASSERT_TRUE(model.m_headModel);
    EXPECT_TRUE(model.m_headModel->GetMatrices().empty());
    EXPECT_EQ(model.m_waistMatrix, nullptr);
    SetGpuMode(GPU_MODE__AUTO);
}

TEST_F(ModelFixture, EmptyBodyNamesAndRecolouringLeaveNoBindingIntoAFreedModel)
{
    AddRecord(5, [](LumexBuddyRecord& r) { r.m_race = 4; });   // own colour: body top and bottom reloaded
    const auto model = MakeModel();
    model->SetFromRecord(5);
    EXPECT_EQ(model->m_bodyMatrix, model->m_bodyTopModel->GetMatrixByName("Body"));
    EXPECT_EQ(model->m_waistMatrix, model->m_bodyBottomModel->GetMatrixByName("Waist"));
    // Empty names free both body models. Each of the ten bindings pointed into one of them, so
    // every one must become nullptr.
    model->SetBodyTop("");
    model->SetBodyBottom("");
    EXPECT_FALSE(model->m_bodyTopModel);
    for (QbtMatrix* bound : {model->m_bodyMatrix, model->m_leftShoulderMatrix, model->m_rightShoulderMatrix,
                             model->m_leftHandMatrix, model->m_rightHandMatrix, model->m_waistMatrix,
                             model->m_leftLegMatrix, model->m_rightLegMatrix, model->m_leftFootMatrix,
                             model->m_rightFootMatrix}) {
        EXPECT_EQ(bound, nullptr);
    }
    // Dressing and colouring without a body model find nothing to exchange.
    model->SetBodyArmour("", 1.0f, glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f));
    model->ApplySkinColour();
}

TEST_F(ModelFixture, ExpressionsChangeOnlyHumans)
{
    AddRecord(1, [](LumexBuddyRecord& r) { r.m_race = 1; });
    AddRecord(3);
    const auto model = MakeModel();

    model->SetFromRecord(1);
    // Race 1 takes no expression parts, so its whole description stays the same.
    const std::string before = Describe(*model);
    model->SetExpression(2);
    EXPECT_EQ(Describe(*model), before);

    model->SetFromRecord(3);
    model->SetExpression(2);
    EXPECT_EQ(PartFile(model->m_mouthModel), "human_sad_mouth.qbt");
    EXPECT_EQ(PartFile(model->m_eyebrowsModel), "angry_eyebrows.qbt");
    // The new eyebrows are painted (252, 245, 145), the same colour the default hair carries.
    EXPECT_TRUE(HasColour(model->m_eyebrowsModel.get(), {252, 245, 145}));
    EXPECT_FALSE(HasPlaceholder(model->m_mouthModel.get()));

    // An expression without parts keeps them and only paints again what still carries a placeholder.
    model->SetHeadPart(HEAD_PART__MOUTH, "human_no_mouth");
    const QbtModel* mouth = model->m_mouthModel.get();
    ASSERT_TRUE(HasPlaceholder(mouth));
    model->SetExpression(4);
    EXPECT_EQ(model->m_mouthModel.get(), mouth);
    EXPECT_EQ(PartFile(model->m_eyebrowsModel), "angry_eyebrows.qbt");
    EXPECT_FALSE(HasPlaceholder(mouth));
    // The mouth takes (247, 196, 147), the same skin colour the armour test paints into the robot
    // body.
    EXPECT_TRUE(HasColour(mouth, {247, 196, 147}));
}

TEST_F(ModelFixture, HairStylesAndTheirColours)
{
    // AddRecord returns the stored record, so the hair traits below are changed in place and read
    // by the next LoadHair.
    LumexBuddyRecord* record = AddRecord(7);
    const auto model = MakeModel();
    model->SetFromRecord(7);
    EXPECT_EQ(PartFile(model->m_hairModel), "plain_hair.qbt");
    // Plain hair carries two painted colours, and the eyebrows share the first of them.
    EXPECT_TRUE(HasColour(model->m_hairModel.get(), {252, 245, 145}));
    EXPECT_TRUE(HasColour(model->m_hairModel.get(), {255, 241, 193}));
    EXPECT_TRUE(HasColour(model->m_eyebrowsModel.get(), {252, 245, 145}));

    // Hair style 0 means no hair, so LoadHair drops the model.
    record->m_hairStyle = 0;
    model->LoadHair();
    EXPECT_FALSE(model->m_hairModel);

    // An unknown style keeps the hair there, and paints its placeholders.
    model->SetHeadPart(HEAD_PART__HAIR, "messy_hair");
    const QbtModel* messy = model->m_hairModel.get();
    ASSERT_TRUE(HasPlaceholder(messy));
    // Style 13 is not a known style, so LoadHair keeps the model set just before and only paints
    // its placeholders.
    record->m_hairStyle = 13;
    model->LoadHair();
    EXPECT_EQ(model->m_hairModel.get(), messy);
    EXPECT_FALSE(HasPlaceholder(messy));
    EXPECT_TRUE(HasColour(messy, {252, 245, 145}));

    record->m_hairStyle = 5;
    record->m_hairColour = 9;   // no such colour: the new hair keeps its placeholders
    model->LoadHair();
    // Style 5 still loads afro_hair at the hair scale 0.505, even though the colour is unknown.
    EXPECT_EQ(PartFile(model->m_hairModel), "afro_hair.qbt");
    EXPECT_FLOAT_EQ(model->m_hairModel->GetGlobalScale().x, 0.505f);
    EXPECT_TRUE(HasPlaceholder(model->m_hairModel.get()));
}

TEST_F(ModelFixture, EarsFollowTheRace)
{
    // Skin tone 2 paints the ears (152, 101, 56).
    LumexBuddyRecord* record = AddRecord(8, [](LumexBuddyRecord& r) { r.m_skinTone = 2; });
    const auto model = MakeModel();
    model->SetFromRecord(8);
    // The ears are dropped first, so LoadEars has to load them instead of keeping an existing
    // model.
    model->m_earsModel.reset();
    model->LoadEars();
    EXPECT_EQ(PartFile(model->m_earsModel), "human_ears1.qbt");
    EXPECT_TRUE(HasColour(model->m_earsModel.get(), {152, 101, 56}));

    // Races without ears models leave the slot exactly as it is, empty or not.
    for (int race : {1, 8, 11, 14, 15, -1}) {
        SCOPED_TRACE(race);
        record->m_race = race;
        const QbtModel* ears = model->m_earsModel.get();
        model->LoadEars();
        EXPECT_EQ(model->m_earsModel.get(), ears);
    }
    model->m_earsModel.reset();
    record->m_race = 1;
    // With race 1 and an empty slot, the slot stays empty: LoadEars creates no ears for such a
    // race.
    model->LoadEars();
    EXPECT_FALSE(model->m_earsModel);

    record->m_race = 4;
    // Race 4 has an ears file of its own.
    model->LoadEars();
    EXPECT_EQ(PartFile(model->m_earsModel), "robot_ears.qbt");
}

TEST_F(ModelFixture, WingsAccessoriesBindTheirWings)
{
    AddRecord(9);
    const auto model = MakeModel();
    model->SetFromRecord(9);

    // An accessory with Left_Wing and Right_Wing binds both. Any other accessory clears them, so
    // the wing pointers do not point into a replaced model.
    model->SetAccessory("wings", false);
    ASSERT_TRUE(model->m_accessoryModel);
    EXPECT_EQ(model->m_leftWingMatrix, model->m_accessoryModel->GetMatrixByName("Left_Wing"));
    EXPECT_EQ(model->m_rightWingMatrix, model->m_accessoryModel->GetMatrixByName("Right_Wing"));
    EXPECT_NE(model->m_leftWingMatrix, nullptr);
    EXPECT_NE(model->m_rightWingMatrix, nullptr);
    // Accessories are built at 0.501, just above the 0.5 model scale.
    EXPECT_FLOAT_EQ(model->m_accessoryModel->GetGlobalScale().x, 0.501f);

    model->SetAccessory("glasses", false);
    EXPECT_EQ(PartFile(model->m_accessoryModel), "glasses.qbt");
    EXPECT_EQ(model->m_leftWingMatrix, nullptr);
    EXPECT_EQ(model->m_rightWingMatrix, nullptr);

    // A missing file empties the slot, unlike every other item.
    model->SetAccessory("wings_of_no_file", false);
    EXPECT_FALSE(model->m_accessoryModel);
    EXPECT_EQ(model->m_leftWingMatrix, nullptr);
    // A hat whose file is missing keeps an empty model in the slot instead.
    model->SetHat("hat_of_no_file", false, true, true, 1.0f);
    ASSERT_TRUE(model->m_hatModel);
    EXPECT_TRUE(model->m_hatModel->GetMatrices().empty());
}

TEST_F(ModelFixture, EquipmentHatsDecideHairAndEars)
{
    AddRecord(10, [](LumexBuddyRecord& r) { r.m_hairColour = 3; });
    const auto model = MakeModel();
    model->SetFromRecord(10);
    ASSERT_TRUE(model->m_hairModel);
    ASSERT_TRUE(model->m_earsModel);

    // With the first flag set, the hat counts as equipment, and the next two flags decide whether
    // hair and ears stay. Its global scale is the given scale × model scale × 1.04, here 2 × 0.5 ×
    // 1.04 = 1.04.
    model->SetHat("helmet_of_no_file", true, false, false, 2.0f);
    ASSERT_TRUE(model->m_hatModel);
    EXPECT_FLOAT_EQ(model->m_hatModel->GetGlobalScale().x, 2.0f * 0.5f * 1.04f);
    EXPECT_FALSE(model->m_hairModel);
    EXPECT_FALSE(model->m_earsModel);

    // Taking the helmet off brings both back, coloured.
    model->SetHat("", true, true, true, 1.0f);
    EXPECT_FALSE(model->m_hatModel);
    EXPECT_EQ(PartFile(model->m_hairModel), "plain_hair.qbt");
    EXPECT_TRUE(HasColour(model->m_hairModel.get(), {252, 245, 145}));
    EXPECT_EQ(PartFile(model->m_earsModel), "human_ears1.qbt");
    EXPECT_FALSE(HasPlaceholder(model->m_earsModel.get()));

    // A collection hat never touches them.
    const QbtModel* hair = model->m_hairModel.get();
    const QbtModel* ears = model->m_earsModel.get();
    // With the first flag clear, the false hair and ears flags have no effect, and both models
    // stay the same objects.
    model->SetHat("hat_fez", false, false, false, 1.0f);
    EXPECT_EQ(PartFile(model->m_hatModel), "hat_fez.qbt");
    EXPECT_EQ(model->m_hairModel.get(), hair);
    EXPECT_EQ(model->m_earsModel.get(), ears);
}

TEST_F(ModelFixture, HeldAndOffHandItemScales)
{
    // Held item 8 is loaded at 0.6 of the model scale, 0.6 × 0.5 = 0.3, and is not marked as
    // equipment.
    AddRecord(11, [](LumexBuddyRecord& r) { r.m_heldItem = 8; });
    const auto model = MakeModel();
    model->SetFromRecord(11);
    ASSERT_TRUE(model->m_heldItemModel);
    EXPECT_EQ(PartFile(model->m_heldItemModel), "light_sword.qbt");
    EXPECT_FLOAT_EQ(model->m_heldItemModel->GetGlobalScale().x, 0.6f * 0.5f);
    EXPECT_FALSE(model->m_heldItemIsEquipment);

    // An equipment item takes the given scale directly as its global scale, with no model-scale
    // factor, so 0.3 stays 0.3.
    model->SetHeldItem("sword_of_no_file", true, 0.3f);
    EXPECT_TRUE(model->m_heldItemIsEquipment);
    EXPECT_FLOAT_EQ(model->m_heldItemScale, 0.3f);
    EXPECT_FLOAT_EQ(model->m_heldItemModel->GetGlobalScale().x, 0.3f);
    // An empty name keeps the equipment flag and scale.
    model->SetHeldItem("", false, 0.9f);
    // The model itself is removed, even though the flag and scale stay.
    EXPECT_FALSE(model->m_heldItemModel);
    EXPECT_TRUE(model->m_heldItemIsEquipment);
    EXPECT_FLOAT_EQ(model->m_heldItemScale, 0.3f);

    // The off-hand item also takes its scale exactly as given.
    model->SetOffHandItem("shield_of_no_file", 0.7f);
    ASSERT_TRUE(model->m_offHandModel);
    EXPECT_FLOAT_EQ(model->m_offHandScale, 0.7f);
    EXPECT_FLOAT_EQ(model->m_offHandModel->GetGlobalScale().x, 0.7f);
}

TEST_F(ModelFixture, BodyArmourTakesItsOffsetsAndScale)
{
    AddRecord(12);
    const auto model = MakeModel();
    model->SetFromRecord(12);
    // The six bindings are saved before dressing. They stay the same objects, and only their
    // contents are replaced by the armour file's matrices.
    QbtMatrix* const bound[6] = {model->m_bodyMatrix,   model->m_waistMatrix,        model->m_leftLegMatrix,
                                 model->m_rightLegMatrix, model->m_leftShoulderMatrix, model->m_rightShoulderMatrix};
    const glm::vec3 centre(0.1f, 0.2f, 0.3f);
    const glm::vec3 left(1.0f, 0.0f, -1.0f);
    const glm::vec3 right(-2.0f, 0.5f, 0.0f);
    model->SetBodyArmour("armor/base_models/base_body_robot", 1.5f, centre, left, right);

    // The bindings stay where they were and draw the armour's matrices.
    const glm::vec3 expected[6] = {centre, centre, left, right, left, right};
    // A reference copy of the armour file, with its skin placeholder painted in, gives the colours
    // the bindings must hold.
    QbtModel robot(nullptr, nullptr);
    ASSERT_TRUE(robot.Load("media/assets/qbt/armor/base_models/base_body_robot.qbt"));
    robot.ReplaceColour(PackColour(kLumexBuddySkinPlaceholder), PackColour(247, 196, 147));
    const char* names[6] = {"Body", "Waist", "Left_Leg", "Right_Leg", "Left_Shoulder", "Right_Shoulder"};
    const QbtMatrix* now[6] = {model->m_bodyMatrix,   model->m_waistMatrix,        model->m_leftLegMatrix,
                               model->m_rightLegMatrix, model->m_leftShoulderMatrix, model->m_rightShoulderMatrix};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(now[i], bound[i]);
        EXPECT_EQ(now[i]->offset, expected[i]);
        EXPECT_EQ(now[i]->scale, glm::vec3(1.5f));
        EXPECT_EQ(now[i]->colours, robot.GetMatrixByName(names[i])->colours);
        // Each swapped matrix must carry vertices, not only colours.
        EXPECT_FALSE(now[i]->vertices.empty());
    }
}

// Two models loaded through the same cache, with different hair and skin, must stay independent:
// neither one's description nor its colour storage may be shared with, or changed by, the other.
TEST_F(ModelFixture, ModelsSharingThePartFilesNeverRepaintEachOther)
{
    AddRecord(21);
    AddRecord(22, [](LumexBuddyRecord& r) {
        r.m_hairColour = 1;
        r.m_skinTone = 2;
    });
    const auto first = MakeModel();
    first->SetFromRecord(21);
    first->SetBodyArmour("armor/base_models/base_body_robot", 1.0f, glm::vec3(0.0f), glm::vec3(0.0f),
                         glm::vec3(0.0f));
    const std::string shown = Describe(*first);
    ASSERT_TRUE(HasColour(first->m_hairModel.get(), {252, 245, 145}));

    // The same files through the same cache, coloured and dressed otherwise.
    auto second = MakeModel();
    second->SetFromRecord(22);
    second->SetBodyArmour("armor/base_models/base_body_robot", 1.0f, glm::vec3(0.0f), glm::vec3(0.0f),
                          glm::vec3(0.0f));
    EXPECT_NE(Describe(*second), shown);
    EXPECT_EQ(Describe(*first), shown);
    // The colour buffers must be separate storage, so painting one cannot write into the other.
    EXPECT_FALSE(first->m_bodyMatrix->colours.SharesStorageWith(second->m_bodyMatrix->colours));
    EXPECT_FALSE(first->m_hairModel->GetMatrices()[0]->colours.SharesStorageWith(
        second->m_hairModel->GetMatrices()[0]->colours));

    // Recolouring the second again, and dropping it, leaves the first as it was.
    second->ApplySkinColour();
    second.reset();
    EXPECT_EQ(Describe(*first), shown);
}

TEST_F(ModelFixture, EmptyArmourNamesDressTheRaceBaseModels)
{
    // Empty armour names dress the race's base models. For this record these are base_body_human,
    // base_hands_human and base_feet_human, painted with skin tone 3's (109, 65, 27).
    AddRecord(13, [](LumexBuddyRecord& r) { r.m_skinTone = 3; });
    const auto model = MakeModel();
    model->SetFromRecord(13);
    model->SetBodyArmour("", 1.0f, glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f));
    model->SetHandArmour("", 1.0f, glm::vec3(0.0f), glm::vec3(0.0f));
    model->SetFootArmour("", 1.0f, glm::vec3(0.0f), glm::vec3(0.0f));

    const struct {
        const char* file;
        const char* matrix;
        const QbtMatrix* bound;
    } cases[] = {
        {"base_body_human", "Body", model->m_bodyMatrix},       {"base_body_human", "Waist", model->m_waistMatrix},
        {"base_hands_human", "Left_Hand", model->m_leftHandMatrix},
        {"base_hands_human", "Right_Hand", model->m_rightHandMatrix},
        {"base_feet_human", "Left_Foot", model->m_leftFootMatrix},
        {"base_feet_human", "Right_Foot", model->m_rightFootMatrix},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.matrix);
        QbtModel base(nullptr, nullptr);
        // Each expected colour set is the base file with its skin placeholder painted once, so
        // each binding must hold that file's matrix.
        ASSERT_TRUE(base.Load(std::string("media/assets/qbt/armor/base_models/") + c.file + ".qbt"));
        base.ReplaceColour(PackColour(kLumexBuddySkinPlaceholder), PackColour(109, 65, 27));
        ASSERT_NE(c.bound, nullptr);
        EXPECT_EQ(c.bound->colours, base.GetMatrixByName(c.matrix)->colours);
    }
}

TEST_F(ModelFixture, RacesWithoutABaseModelKeepTheirMatrices)
{
    // Race 6 has no body base model, and race 5 has no feet base model. An empty armour name then
    // leaves those matrices' colours as they were.
    AddRecord(14, [](LumexBuddyRecord& r) { r.m_race = 6; });
    AddRecord(15, [](LumexBuddyRecord& r) { r.m_race = 5; });
    const auto model = MakeModel();

    model->SetFromRecord(14);
    const auto body = Colours({model->m_bodyTopModel.get(), model->m_bodyBottomModel.get()});
    model->SetBodyArmour("", 1.0f, glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f));
    EXPECT_EQ(Colours({model->m_bodyTopModel.get(), model->m_bodyBottomModel.get()}), body);

    model->SetFromRecord(15);
    // The foot colours are copied out first, because the bindings keep pointing at the same
    // matrices whose contents would change.
    const std::vector<uint32_t> leftFoot(model->m_leftFootMatrix->colours.begin(),
                                        model->m_leftFootMatrix->colours.end());
    const std::vector<uint32_t> rightFoot(model->m_rightFootMatrix->colours.begin(),
                                        model->m_rightFootMatrix->colours.end());
    model->SetFootArmour("", 1.0f, glm::vec3(0.0f), glm::vec3(0.0f));
    EXPECT_EQ(model->m_leftFootMatrix->colours, leftFoot);
    EXPECT_EQ(model->m_rightFootMatrix->colours, rightFoot);
}

TEST_F(ModelFixture, RedressingAHundredTimesKeepsTheBodyModelsFlat)
{
    AddRecord(16);
    const auto model = MakeModel();
    model->SetFromRecord(16);
    // Counts the matrices and the sizes of vertices, colours and masks in both body models. Equal
    // totals after one dress-and-undress cycle and after a hundred more show that each cycle
    // replaces contents instead of growing them.
    auto footprint = [&] {
        size_t matrices = 0;
        size_t floats = 0;
        for (const QbtModel* m : {model->m_bodyTopModel.get(), model->m_bodyBottomModel.get()}) {
            matrices += m->GetMatrices().size();
            for (const auto& matrix : m->GetMatrices()) {
                floats += matrix->vertices.size() + matrix->colours.size() + matrix->masks.size();
            }
        }
        return std::make_pair(matrices, floats);
    };
    const glm::vec3 zero(0.0f);
    auto dressBoth = [&] {
        model->SetBodyArmour("armor/base_models/base_body_robot", 1.1f, zero, zero, zero);
        model->SetHandArmour("armor/base_models/base_hands_doge", 1.0f, zero, zero);
        model->SetFootArmour("armor/base_models/base_feet_fox", 1.0f, zero, zero);
        model->SetBodyArmour("", 1.0f, zero, zero, zero);
        model->SetHandArmour("", 1.0f, zero, zero);
        model->SetFootArmour("", 1.0f, zero, zero);
    };
    dressBoth();
    const auto first = footprint();
    for (int i = 0; i < 100; ++i) {
        dressBoth();
    }
    EXPECT_EQ(footprint(), first);
    // After all the cycles, the bindings still point at the named matrices of the body models.
    EXPECT_EQ(model->m_bodyMatrix, model->m_bodyTopModel->GetMatrixByName("Body"));
    EXPECT_EQ(model->m_rightFootMatrix, model->m_bodyBottomModel->GetMatrixByName("Right_Foot"));
}

TEST_F(ModelFixture, BeesFlyWithinTheReachOfTheMode)
{
    // Companion 19 loads bees, flying at scale 0.85 with no eyes. Each bee starts at the origin
    // and aims within ±1 on each axis in the viewer and front-end modes, and within ±0.125 in game
    // mode.
    AddRecord(17, [](LumexBuddyRecord& r) { r.m_companion = 19; });
    const struct {
        int mode;
        float reach;
    } cases[] = {{GAME_MODE__LUMEX_BUDDY, 1.0f}, {GAME_MODE__FRONT_END, 1.0f}, {GAME_MODE__GAME, 0.125f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        gameMode = c.mode;
        const auto model = MakeModel();
        model->m_companionForward = glm::vec3(0.0f, 0.0f, 1.0f);
        model->SetFromRecord(17);
        EXPECT_EQ(PartFile(model->m_companionModel), "companion_bees.qbt");
        EXPECT_FALSE(model->m_companionEyesModel);
        EXPECT_FALSE(model->m_companionEyesBlinkModel);
        EXPECT_TRUE(model->m_companionFlying);
        EXPECT_FLOAT_EQ(model->m_companionScale, 0.85f);
        // Bee i binds the matrix named Bee_i, travels for 0.6 to 1.2, and pauses for 0.05 to 0.15.
        for (int i = 0; i < kBeeCount; ++i) {
            SCOPED_TRACE(i);
            ASSERT_NE(model->m_beeMatrices[i], nullptr);
            EXPECT_EQ(model->m_beeMatrices[i]->name, "Bee_" + std::to_string(i));
            EXPECT_EQ(model->m_beeFrom[i], glm::vec3(0.0f));
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_GE(model->m_beeTo[i][axis], -c.reach);
                EXPECT_LT(model->m_beeTo[i][axis], c.reach);
            }
            EXPECT_GE(model->m_beeDuration[i], 0.6f);
            EXPECT_LT(model->m_beeDuration[i], 1.2f);
            EXPECT_GE(model->m_beePause[i], 0.05f);
            EXPECT_LT(model->m_beePause[i], 0.15f);
        }
        // Forward ends as (4, 0, 1) normalised: 4 / sqrt(17) = 0.9701425 and 1 / sqrt(17) =
        // 0.2425356.
        EXPECT_FLOAT_EQ(model->m_companionForward.x, 0.9701425f);
        EXPECT_FLOAT_EQ(model->m_companionForward.y, 0.0f);
        EXPECT_FLOAT_EQ(model->m_companionForward.z, 0.2425356f);
    }
}

TEST_F(ModelFixture, CompanionFitEyesAndBindings)
{
    LumexBuddyRecord* record = AddRecord(18);
    const auto model = MakeModel();
    model->SetFromRecord(18);
    // One model switches companions through SetCompanion. Each case pins the fit scale, display
    // offset, flying flag, eyes, and whether a left wing binds.
    const struct {
        int companion;
        float scale;
        glm::vec3 offset;
        bool flying;
        bool eyes;
        bool wings;
    } cases[] = {
        {22, 0.9f, {0.0f, 0.0f, 0.0f}, false, true, false},      // Turtle: no offset, but eyes
        {26, 0.6f, {0.0f, 0.0f, 0.0f}, false, true, false},      // Slime
        {3, 1.0f, {0.0f, 0.0f, 0.0f}, false, false, false},      // an egg
        {16, 0.5f, {-11.0f, 9.0f, 11.0f}, true, true, true},     // Parrot
        {6, 0.8f, {0.0f, 4.75f, 0.0f}, false, true, false},      // Giraffe
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.companion);
        record->m_companion = c.companion;
        model->m_companionForward = glm::vec3(0.0f, 0.0f, -1.0f);
        model->SetCompanion(GetLumexBuddyCompanionModel(c.companion), false, 0);
        ASSERT_TRUE(model->m_companionModel);
        EXPECT_FALSE(model->m_companionModel->GetMatrices().empty());
        EXPECT_FLOAT_EQ(model->m_companionScale, c.scale);
        EXPECT_EQ(model->m_companionDisplayOffset, c.offset);
        EXPECT_EQ(model->m_companionFlying, c.flying);
        EXPECT_EQ(bool(model->m_companionEyesModel), c.eyes);
        EXPECT_EQ(bool(model->m_companionEyesBlinkModel), c.eyes);
        // Slot 2 holds the companion's Body in every case.
        EXPECT_EQ(model->m_companionNamedMatrices[2], model->m_companionModel->GetMatrixByName("Body"));
        EXPECT_NE(model->m_companionNamedMatrices[2], nullptr);
        // Slot 10 holds Left_Wing, which binds only for the flying parrot among these cases.
        EXPECT_EQ(model->m_companionNamedMatrices[10] != nullptr, c.wings);
        // Even starting from (0, 0, -1), the forward ends on the same z as in the bee test.
        EXPECT_FLOAT_EQ(model->m_companionForward.z, 0.2425356f);
        // A companion without bees must leave every bee binding null.
        for (QbtMatrix* bee : model->m_beeMatrices) {
            EXPECT_EQ(bee, nullptr);
        }
    }
}

TEST_F(ModelFixture, RemovingACompanionWithTheStoreFlag)
{
    LumexBuddyRecord* record = AddRecord(19, [](LumexBuddyRecord& r) { r.m_companion = 19; });
    const auto model = MakeModel();
    model->SetFromRecord(19);
    ASSERT_NE(model->m_beeMatrices[0], nullptr);
    // With the store flag set and an empty name, the given id 7 is written into the record, and
    // the companion is removed with all its bindings.
    model->SetCompanion("", true, 7);
    EXPECT_EQ(record->m_companion, 7);
    EXPECT_FALSE(model->m_companionModel);
    EXPECT_FALSE(model->m_companionEyesModel);
    for (QbtMatrix* matrix : model->m_companionNamedMatrices) {
        EXPECT_EQ(matrix, nullptr);
    }
    for (QbtMatrix* matrix : model->m_beeMatrices) {
        EXPECT_EQ(matrix, nullptr);
    }
    // The fit stays until the next companion.
    EXPECT_FLOAT_EQ(model->m_companionScale, 0.85f);
    EXPECT_TRUE(model->m_companionFlying);

    // A new companion without bees leaves no binding into the bees' freed model.
    record->m_companion = 10;
    // The cat loads after the bees were removed, and the bee bindings must stay null.
    model->SetCompanion("companion_cat", false, 0);
    for (QbtMatrix* matrix : model->m_beeMatrices) {
        EXPECT_EQ(matrix, nullptr);
    }

    // Without a record a store request is dropped.
    model->SetFromRecord(999);
    // With no record the whole call is dropped: no companion loads, and the old record keeps 10.
    model->SetCompanion("companion_cat", true, 12);
    EXPECT_FALSE(model->m_companionModel);
    EXPECT_EQ(record->m_companion, 10);
}

TEST_F(ModelFixture, CompanionPartMatricesBySlot)
{
    const auto model = MakeModel();
    // Each case sets one part to 2 × identity and checks that only its slot changed. Parts mapped
    // to -1 must touch no slot.
    const struct {
        BodyPartMatrices part;
        int slot;
    } cases[] = {
        {BODY_PART_MATRICES__HEAD, 0},           {BODY_PART_MATRICES__NECK, 1},
        {BODY_PART_MATRICES__BODY, 2},           {BODY_PART_MATRICES__LEFT_ARM, 3},
        {BODY_PART_MATRICES__RIGHT_ARM, 4},      {BODY_PART_MATRICES__LEFT_FOOT_FRONT, 5},
        {BODY_PART_MATRICES__RIGHT_FOOT_FRONT, 6}, {BODY_PART_MATRICES__LEFT_FOOT_BACK, 7},
        {BODY_PART_MATRICES__RIGHT_FOOT_BACK, 8}, {BODY_PART_MATRICES__TAIL, 9},
        {BODY_PART_MATRICES__LEFT_WING, 10},     {BODY_PART_MATRICES__RIGHT_WING, 11},
        {BODY_PART_MATRICES__RIGHT_HAND_WEAPON, -1}, {BODY_PART_MATRICES__WAIST, -1},
        {BODY_PART_MATRICES__NONE, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        // Every slot is reset per case, so a slot written by an earlier case does not show as
        // changed.
        for (glm::mat4& m : model->m_companionPartMatrices) {
            m = glm::mat4(1.0f);
        }
        const glm::mat4 moved = glm::mat4(2.0f);
        model->SetCompanionPartMatrix(c.part, moved);
        for (int slot = 0; slot < kCompanionMatrixCount; ++slot) {
            EXPECT_EQ(model->m_companionPartMatrices[slot], slot == c.slot ? moved : glm::mat4(1.0f)) << slot;
        }
    }
}

TEST_F(ModelFixture, HeadAndCompanionHeadTransformsReachTheirParts)
{
    AddRecord(20, [](LumexBuddyRecord& r) {
        // Style 0 removes the hair. ApplyHeadMatrix must skip that empty slot while giving the
        // first matrix of every other head part part matrix 0 as its animation transform.
        r.m_hairStyle = 0;
        r.m_companion = 10;
    });
    const auto model = MakeModel();
    model->SetFromRecord(20);
    ASSERT_FALSE(model->m_hairModel);
    model->m_partMatrices[0] = glm::mat4(3.0f);
    model->ApplyHeadMatrix();
    for (const QbtModel* part : {model->m_headModel.get(), model->m_eyesModel.get(), model->m_eyesBlinkModel.get(),
                                 model->m_eyebrowsModel.get(), model->m_earsModel.get(), model->m_noseModel.get(),
                                 model->m_mouthModel.get()}) {
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->GetMatrices().front()->animationTransform, glm::mat4(3.0f)) << part->GetFileName();
    }

    ASSERT_NE(model->m_companionNamedMatrices[0], nullptr);
    model->m_companionNamedMatrices[0]->animationTransform = glm::mat4(5.0f);
    // Companion 10 has a Head in slot 0 and eyes. Its head transform is copied into the first
    // matrix of both eye models.
    model->CopyCompanionHeadToEyes();
    EXPECT_EQ(model->m_companionEyesModel->GetMatrices().front()->animationTransform, glm::mat4(5.0f));
    EXPECT_EQ(model->m_companionEyesBlinkModel->GetMatrices().front()->animationTransform, glm::mat4(5.0f));

    // A companion without a Head leaves the eyes alone.
    model->m_companionNamedMatrices[0] = nullptr;
    model->m_companionEyesModel->GetMatrices().front()->animationTransform = glm::mat4(1.0f);
    // With slot 0 cleared, the eyes keep the transform they already had.
    model->CopyCompanionHeadToEyes();
    EXPECT_EQ(model->m_companionEyesModel->GetMatrices().front()->animationTransform, glm::mat4(1.0f));
}
