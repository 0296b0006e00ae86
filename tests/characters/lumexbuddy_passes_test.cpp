// The character model's draw passes, headless: which part each pass draws, in which order, under
// which matrix and with which values, and the stencil and depth state the passes leave.
#include "LumexBuddyTestSupport.h"

#include "game/TeskGame.h"
#include "core/Camera.h"
#include "render/QbtMatrix.h"
#include "render/RecordingModelDraws.h"
#include "support/VectorExpect.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

using testsupport::ExpectNear;

namespace {

enum Pass { LIT, OUTLINE, SHADOW, MASK, AT };
// Indexed by Pass, so the names must stay in the enum's order for the trace and failure messages
// to name the right pass.
const char* const kPassNames[] = {"lit", "outline", "shadow", "mask", "at"};

// Names that Name gives the body slots, in the order each pass draws them before anything else;
// every expected list in the order test starts with this one.
const std::vector<std::string> kBody = {"head", "ears", "nose", "mouth", "eyes", "eyebrows", "hair",
                                        "body top", "body bottom", "accessory", "hat"};

// Takes the first list by value, so the caller's list is left alone and Join calls can nest inside
// the case tables.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each test runs passes through the real model and reads back what the recording log saw, both the
// draws and the stencil and depth events before them.
struct ModelPasses : lumextest::ModelFixture {
    Camera camera {nullptr};
    Light light;
    RecordingModelDraws log;
    std::unique_ptr<LumexBuddy> model;
    LumexBuddyRecord* record = nullptr;
    // A member, not a local, because RenderAt writes into the matrix it is given and the RenderAt
    // test reads it back after the pass.
    glm::mat4 atMatrix {1.0f};

    // A model showing record 1 with every slot filled (empty models where the record left none) and
    // one scenery object, facing +z at the origin.
    void SetUp() override
    {
        ModelFixture::SetUp();
        record = AddRecord(1);
        model = MakeModel();
        model->SetFromRecord(1);
        // Empty slots get blank models so every slot has something to draw, and each slot name in
        // the expected lists can be matched to a pointer.
        for (auto* slot : {&model->m_floorTileModel, &model->m_heldItemModel, &model->m_offHandModel,
                           &model->m_companionModel, &model->m_companionEyesModel, &model->m_companionEyesBlinkModel,
                           &model->m_hatModel, &model->m_accessoryModel}) {
            if (!*slot) {
                *slot = std::make_unique<QbtModel>(nullptr, nullptr);
            }
        }
        // Clearing first leaves exactly one scenery object, the one Name identifies through index
        // 0.
        model->ClearSceneryObjects();
        auto scenery = std::make_unique<SceneryObject>();
        scenery->model = std::make_unique<QbtModel>(nullptr, nullptr);
        scenery->position = glm::vec3(1.0f, 0.0f, 2.0f);
        model->m_sceneryObjects.push_back(std::move(scenery));
        // Identity matrices make draw matrices equal the offsets and transforms the tests set, so
        // positions compare directly.
        model->m_modelMatrix = glm::mat4(1.0f);
        model->m_companionModelMatrix = glm::mat4(1.0f);
    }

    // Maps a drawn pointer back to its slot name. Scenery is checked after the slots, and anything
    // unmatched becomes "?", so an unexpected draw shows up inside the compared name list instead
    // of being dropped.
    std::string Name(const QbtModel* drawn) const
    {
        for (const auto& [name, slot] : lumextest::Slots(*model)) {
            if (slot == drawn) {
                return name;
            }
        }
        return drawn == model->m_sceneryObjects.at(0)->model.get() ? "scenery" : "?";
    }

    std::vector<ModelDraw> Run(Pass pass, float outlineRatio = 0.075f)
    {
        // Cleared first so the returned draws and the event log hold only this pass.
        log.Clear();
        const glm::vec3 eye(0.0f, 10.0f, 0.0f);
        const glm::vec3 target(0.0f);
        // The 9 reaches the lit draws as shadowMap and the 7 becomes the stencil reference, as the
        // value and state tests check; RenderAt's 0.65 shows up as the head's alphaValue.
        switch (pass) {
        case LIT: model->RenderLit(camera, light, eye, target, 12.0f, 9, 7); break;
        case OUTLINE: model->RenderOutline(camera, glm::vec4(1.0f, 0.5f, 0.0f, 1.0f), 7, outlineRatio); break;
        case SHADOW: model->RenderShadowDepth(eye, target, 12.0f); break;
        case MASK: model->RenderMask(camera, light, eye, target, 12.0f, 9); break;
        case AT: model->RenderAt(camera, light, eye, target, atMatrix, 12.0f, 1.0f, 0.65f); break;
        }
        return log.Draws();
    }

    std::vector<std::string> Names(Pass pass)
    {
        std::vector<std::string> out;
        // Runs the pass again on every call, so changes made to the model or record since the last
        // call are seen.
        for (const ModelDraw& d : Run(pass)) {
            out.push_back(Name(d.model));
        }
        return out;
    }

    // The one draw of that slot in the pass; fails the test when it is not drawn exactly once.
    ModelDraw DrawOf(Pass pass, const std::string& slot)
    {
        std::vector<ModelDraw> found;
        for (const ModelDraw& d : Run(pass)) {
            if (Name(d.model) == slot) {
                found.push_back(d);
            }
        }
        // EXPECT rather than ASSERT lets the test go on; on a miss a default draw comes back so
        // later checks fail instead of reading past the end, and with duplicates the first draw is
        // used.
        EXPECT_EQ(found.size(), 1u) << slot << " in the " << kPassNames[pass] << " pass";
        return found.empty() ? ModelDraw {} : found[0];
    }

    // True when the slot is drawn at least once; this says nothing about how many times.
    bool Draws(Pass pass, const std::string& slot)
    {
        const auto names = Names(pass);
        return std::find(names.begin(), names.end(), slot) != names.end();
    }
};

} // namespace

TEST_F(ModelPasses, EachPassDrawsItsPartsInItsOrder)
{
    record->m_heldItemInHand = true;
    const std::vector<std::string> items = {"held item", "off hand"};
    const std::vector<std::string> companion = {"companion", "companion eyes"};
    // Outline and RenderAt draw only the body and the two items. Shadow puts the floor before the
    // scenery, mask puts it after the items, and lit leaves the floor out.
    const struct {
        Pass pass;
        std::vector<std::string> expected;
    } cases[] = {
        {LIT, Join(Join(Join(kBody, {"scenery"}), items), companion)},
        {OUTLINE, Join(kBody, items)},
        {SHADOW, Join(Join(Join(kBody, {"floor", "scenery"}), items), companion)},
        {MASK, Join(Join(Join(kBody, {"scenery"}), Join(items, {"floor"})), companion)},
        {AT, Join(kBody, items)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kPassNames[c.pass]);
        EXPECT_EQ(Names(c.pass), c.expected);
    }
}

TEST_F(ModelPasses, LitAndMaskValuesFollowGhostAndRecordTwo)
{
    // In the ghost row the table expects lit grey to rise by one (0.25 to 1.25) and mask grey to
    // be one minus the ratio (0.75). Record two halves the lit alpha (0.8 to 0.4, 1.0 to 0.5) and
    // holds mask grey at 0.5 with or without ghost.
    const struct {
        int id;
        int ghost;
        float alpha;
        float greyRatio;
        float litAlpha;
        float litGrey;
        float maskGrey;
    } cases[] = {
        {1, 0, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f},
        {1, 1, 0.8f, 0.25f, 0.6f, 1.25f, 0.75f},
        {2, 0, 0.8f, 0.0f, 0.4f, 0.0f, 0.5f},
        {2, 1, 1.0f, 0.0f, 0.5f, 1.0f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " ghost " << c.ghost);
        record->m_id = c.id;
        model->m_isGhost = c.ghost;
        model->m_alpha = c.alpha;
        model->m_grayScaleRatio = c.greyRatio;
        // A body part, the hat and an item must all carry the same character values.
        for (const char* slot : {"head", "hat", "off hand"}) {
            const ModelDraw lit = DrawOf(LIT, slot);
            EXPECT_FLOAT_EQ(lit.alphaValue, c.litAlpha) << slot;
            EXPECT_FLOAT_EQ(lit.grayScaleRatio, c.litGrey) << slot;
            EXPECT_TRUE(lit.lumaGrayscale && lit.modifyAlpha && lit.blackoutEnabled);
            EXPECT_FLOAT_EQ(lit.blackoutValue, 1.0f);
            EXPECT_EQ(lit.shadowMap, 9u);
        }
        // Scenery keeps its own colour whatever the character's.
        const ModelDraw scenery = DrawOf(LIT, "scenery");
        EXPECT_FLOAT_EQ(scenery.alphaValue, 1.0f);
        EXPECT_FLOAT_EQ(scenery.grayScaleRatio, 0.0f);
        // Every mask draw, scenery and companion included, takes the same grey.
        for (const ModelDraw& d : Run(MASK)) {
            EXPECT_FLOAT_EQ(d.grayScaleRatio, c.maskGrey) << Name(d.model);
        }
    }
}

TEST_F(ModelPasses, SeeThroughCompanionsFollowTheCharactersOpacity)
{
    model->m_isGhost = 1;
    model->m_alpha = 0.8f;   // character opacity 0.6
    model->m_slimeSquash = 0.5f;
    // Only companions 26 and 27 go down to 0.45 alpha; size is read from the draw matrix's x
    // scale, so 26 with squash 0.5 gives 0.5.
    const struct {
        int companion;
        float alpha;
        float size;
    } cases[] = {
        {26, 0.45f, 0.5f},   // Slime: see-through and squashed
        {27, 0.45f, 1.0f},   // Ghost
        {3, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.companion);
        record->m_companion = c.companion;
        // The eyes must follow the companion's alpha and squash.
        for (const char* slot : {"companion", "companion eyes"}) {
            const ModelDraw d = DrawOf(LIT, slot);
            EXPECT_FLOAT_EQ(d.alphaValue, c.alpha) << slot;
            EXPECT_FLOAT_EQ(d.grayScaleRatio, 1.0f) << slot;
            EXPECT_FLOAT_EQ(d.matrix[0][0], c.size) << slot;
        }
    }
    // The display offset moves the companion in the viewer modes only.
    model->m_companionDisplayOffset = glm::vec3(1.0f, 2.0f, 3.0f);
    // The companion matrix is identity, so in the viewer mode the draw's translation equals the
    // offset exactly, and in game mode it stays at the origin.
    gameMode = GAME_MODE__LUMEX_BUDDY;
    ExpectNear(glm::vec3(DrawOf(SHADOW, "companion").matrix[3]), {1.0f, 2.0f, 3.0f});
    gameMode = GAME_MODE__GAME;
    ExpectNear(glm::vec3(DrawOf(SHADOW, "companion").matrix[3]), {0.0f, 0.0f, 0.0f});
    // Blinking closes the companion's eyes.
    model->m_companionBlinking = true;
    // Blinking swaps the open-eye slot for the closed one, so the open one must be absent and not
    // merely joined.
    EXPECT_TRUE(Draws(MASK, "companion eyes closed"));
    EXPECT_FALSE(Draws(MASK, "companion eyes"));
}

TEST_F(ModelPasses, RedRobotAndClosedEyesHoldInEveryPass)
{
    // Race 5 leaves out the body bottom and keeps the eyes open. Blinking or closed eyes each swap
    // in the closed eyes, and every pass must agree.
    const struct {
        int race;
        bool blinking;
        bool closed;
        bool bottom;
        const char* eyes;
        const char* notEyes;
    } cases[] = {
        {5, false, false, false, "eyes", "eyes closed"},
        {0, true, false, true, "eyes closed", "eyes"},
        {0, false, true, true, "eyes closed", "eyes"},
    };
    for (const auto& c : cases) {
        record->m_race = c.race;
        model->m_blinking = c.blinking;
        model->m_eyesClosed = c.closed;
        for (Pass pass : {LIT, OUTLINE, SHADOW, MASK, AT}) {
            SCOPED_TRACE(testing::Message() << kPassNames[pass] << " race " << c.race << " blinking " << c.blinking);
            EXPECT_EQ(Draws(pass, "body bottom"), c.bottom);
            EXPECT_TRUE(Draws(pass, c.eyes));
            EXPECT_FALSE(Draws(pass, c.notEyes));
        }
    }
}

TEST_F(ModelPasses, LitAndOutlineSetTheirStateFirstAndLeaveIt)
{
    using E = RecordingModelDraws;
    // Lit writes the full stencil mask with depth testing on. Outline writes no stencil, tests for
    // not-equal against the same reference 7, and turns depth off.
    const struct {
        Pass pass;
        StencilTest test;
        uint32_t writeMask;
        bool depth;
    } cases[] = {
        {LIT, STENCIL_TEST__ALWAYS, 0xFFu, true},
        {OUTLINE, STENCIL_TEST__NOT_EQUAL, 0u, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kPassNames[c.pass]);
        Run(c.pass);
        ASSERT_GE(log.m_events.size(), 4u);
        EXPECT_EQ(log.m_events[0].kind, E::STENCIL_FUNC);
        EXPECT_EQ(log.m_events[0].test, c.test);
        EXPECT_EQ(log.m_events[0].reference, 7);
        EXPECT_EQ(log.m_events[0].mask, 0xFFu);
        EXPECT_EQ(log.m_events[1].kind, E::STENCIL_MASK);
        EXPECT_EQ(log.m_events[1].mask, c.writeMask);
        EXPECT_EQ(log.m_events[2].kind, E::DEPTH_TEST);
        EXPECT_EQ(log.m_events[2].on, c.depth);
        // No event after the first three is a state change, so the state a pass sets is still in
        // force for whatever draws next.
        for (size_t i = 3; i < log.m_events.size(); ++i) {
            EXPECT_EQ(log.m_events[i].kind, E::DRAW) << "nothing restored after the draws";
        }
    }
    // Every outline draw carries the colour Run passes in.
    for (const ModelDraw& d : Run(OUTLINE)) {
        EXPECT_EQ(d.outlineColour, glm::vec4(1.0f, 0.5f, 0.0f, 1.0f));
    }
    // These passes change no stencil or depth state at all.
    for (Pass pass : {SHADOW, MASK, AT}) {
        Run(pass);
        for (const auto& e : log.m_events) {
            EXPECT_EQ(e.kind, E::DRAW) << kPassNames[pass];
        }
    }
}

TEST_F(ModelPasses, ShownItemStandsAtItsDisplayPlaceAndIsOutlinedFromFifteenHundredths)
{
    // The model matrix is moved to (50, 0, 50), but the shown item is expected at the display
    // offset, so its place does not follow the model matrix.
    model->m_modelMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(50.0f, 0.0f, 50.0f));
    model->m_itemDisplayOffset = glm::vec3(2.0f, 4.5f, 8.0f);
    model->m_itemDisplayLift = 1.0f;
    record->m_heldItemScale = 0.8f;
    // At size 0.1 the item is not outlined, while 0.15 is. Its outline ratio scales with size and
    // held scale, for example 0.075 × 0.15 × 0.8 = 0.009, while the head keeps the plain 0.075.
    const struct {
        int topCostume;
        float size;
        float y;
        bool outlined;
    } cases[] = {
        {0, 0.1f, 4.5f + 1.75f, false},
        {0, 0.15f, 4.5f + 1.75f, true},
        {35, 1.0f, 4.5f + 2.75f, true},   // Alien: lifted higher
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "costume " << c.topCostume << " size " << c.size);
        record->m_topCostume = c.topCostume;
        model->m_itemDisplayScale = c.size;
        const ModelDraw lit = DrawOf(LIT, "held item");
        ExpectNear(glm::vec3(lit.matrix[3]), {2.0f, c.y, 8.0f});
        EXPECT_NEAR(lit.matrix[0][0], c.size, 1e-6f);
        EXPECT_FLOAT_EQ(lit.alphaValue, 1.0f);
        EXPECT_FLOAT_EQ(lit.grayScaleRatio, 0.0f);
        EXPECT_EQ(Draws(OUTLINE, "held item"), c.outlined);
        if (c.outlined) {
            EXPECT_NEAR(DrawOf(OUTLINE, "held item").outlineRatio, 0.075f * c.size * 0.8f, 1e-7f);
            EXPECT_FLOAT_EQ(DrawOf(OUTLINE, "head").outlineRatio, 0.075f);
        }
    }
}

TEST_F(ModelPasses, HeldItemGoesToTheLeftHandOnlyWithGripOneAndNoEquipment)
{
    // Checked first because both hand matrices are written through below.
    ASSERT_TRUE(model->m_leftHandMatrix && model->m_rightHandMatrix);
    // The hands are pushed 100 apart along x, so the sign of the item's x shows which hand it
    // hangs on.
    model->m_leftHandMatrix->animationTransform = glm::translate(glm::mat4(1.0f), glm::vec3(100.0f, 0.0f, 0.0f));
    model->m_rightHandMatrix->animationTransform = glm::translate(glm::mat4(1.0f), glm::vec3(-100.0f, 0.0f, 0.0f));
    record->m_heldItemInHand = true;
    const struct {
        int grip;
        bool equipment;
        bool left;
    } cases[] = {{1, false, true}, {1, true, false}, {0, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "grip " << c.grip << " equipment " << c.equipment);
        record->m_heldItemGrip = static_cast<uint8_t>(c.grip);
        model->m_heldItemIsEquipment = c.equipment;
        const ModelDraw d = DrawOf(LIT, "held item");
        EXPECT_EQ(d.matrix[3].x > 50.0f, c.left);
        EXPECT_EQ(d.matrix[3].x < -50.0f, !c.left);
        EXPECT_FLOAT_EQ(d.alphaValue, 1.0f);
    }
}

TEST_F(ModelPasses, OffHandNamingNoMatrixHangsOnTheLeftHand)
{
    // An empty name and an unknown name must both give the same matrix the empty name gives.
    model->m_offHandAttachName = "";
    const glm::mat4 leftHand = DrawOf(LIT, "off hand").matrix;
    model->m_offHandAttachName = "No_Such_Matrix";
    EXPECT_EQ(DrawOf(LIT, "off hand").matrix, leftHand);
    ASSERT_NE(model->m_bodyTopModel->GetMatrixByName("Right_Hand"), nullptr);
    // Lifting Right_Hand by 40 makes a y above 30 show that the off hand followed the named
    // matrix.
    model->m_bodyTopModel->GetMatrixByName("Right_Hand")->animationTransform =
        glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 40.0f, 0.0f));
    model->m_offHandAttachName = "Right_Hand";
    EXPECT_GT(DrawOf(LIT, "off hand").matrix[3].y, 30.0f);
}

TEST_F(ModelPasses, RenderAtRaisesTheCallersMatrix)
{
    atMatrix = glm::mat4(1.0f);
    const ModelDraw head = DrawOf(AT, "head");
    // From identity, RenderAt leaves the caller's matrix raised to y 1.225, and the head is drawn
    // with exactly that matrix.
    ExpectNear(glm::vec3(atMatrix[3]), {0.0f, 1.225f, 0.0f});
    EXPECT_EQ(head.matrix, atMatrix);
    EXPECT_FLOAT_EQ(head.grayScaleRatio, 1.0f);
    EXPECT_FLOAT_EQ(head.alphaValue, 0.65f);
    // Shadow map 0 in this pass, unlike the 9 the lit pass passes through.
    EXPECT_EQ(head.shadowMap, 0u);
}

TEST_F(ModelPasses, WithoutARecordOnlyBodyHatAndSceneryDraw)
{
    record->m_hatOffset = glm::vec3(0.0f, 2.0f, 0.0f);
    ExpectNear(glm::vec3(DrawOf(LIT, "hat").matrix[3]), {0.0f, 1.0f, 0.0f});   // x the model scale 0.5

    // With no record, items and companions are not drawn, the floor is still drawn in the shadow
    // pass, and the hat sits exactly on the model matrix without its offset.
    model->m_record = nullptr;
    EXPECT_EQ(Names(LIT), Join(kBody, {"scenery"}));
    EXPECT_EQ(DrawOf(LIT, "hat").matrix, model->m_modelMatrix);
    EXPECT_EQ(Names(SHADOW), Join(kBody, {"floor", "scenery"}));
}
