// A battle character in the frame's four model passes, headless: when it is skipped, what it draws
// (own models, collection model, target dummy, ice block) with which values, the state each pass
// leaves, and the objects the exploring character sees.
#include "battle/BattleTestSupport.h"

#include "game/TeskGame.h"
#include "characters/LumexBuddy.h"
#include "core/Camera.h"
#include "core/GameEnums.h"
#include "render/InstanceRenderer.h"
#include "render/QbtModel.h"
#include "render/RecordingModelDraws.h"
#include "skills/SkillEnums.h"
#include "support/VectorExpect.h"
#include "world/Tile.h"
#include "world/WorldObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <functional>

using testsupport::ExpectNear;

namespace {

// Order matters: these values index kPlayerPassNames and the expected counts in the frozen test.
enum PlayerPassKind { PASS_LIT, PASS_OUTLINE, PASS_SHADOW, PASS_MASK };
const char* const kPlayerPassNames[] = {"lit", "outline", "shadow", "mask"};

// Same setup pattern as the marker tests; the game mode is read through the context, so a test can
// switch it between passes.
struct PlayerPasses : battletest::CharacterFixture {
    Camera camera {nullptr};
    Light light;
    RecordingModelDraws log;
    int gameMode = GAME_MODE__GAME;

    void SetUp() override
    {
        CharacterFixture::SetUp();
        context.gameMode = &gameMode;
        camera.m_distance = 10.0f;
    }

    // Clears the log, runs one pass with fixed arguments (stencil reference 5 for lit and outline)
    // and returns its draws; the stencil and depth events stay in log.m_events for the tests to
    // read.
    std::vector<ModelDraw> Run(Player& p, PlayerPassKind pass)
    {
        log.Clear();
        switch (pass) {
        case PASS_LIT: p.RenderLit(camera, light, {1, 2, 3}, {0, 0, 0}, 7, 5); break;
        case PASS_OUTLINE: p.RenderOutline(camera, {1.0f, 0.12f, 0.22f, 1.0f}, 5); break;
        case PASS_SHADOW: p.RenderShadowDepth(camera, {1, 2, 3}, {0, 0, 0}); break;
        case PASS_MASK: p.RenderMask(camera, light, {1, 2, 3}, {0, 0, 0}, 7); break;
        }
        return log.Draws();
    }

    // Number of draws of one model, used to show that a model was drawn once or not at all in a
    // pass.
    static int CountOf(const std::vector<ModelDraw>& draws, const QbtModel* model)
    {
        return static_cast<int>(std::count_if(draws.begin(), draws.end(), [&](const ModelDraw& d) { return d.model == model; }));
    }
    // Borrowed pointers to the character's ice block and target dummy indicator models.
    static QbtModel* Ice(const Player& p) { return p.m_indicatorModels[INDICATOR_MODEL__ICE_BLOCK].get(); }
    static QbtModel* Dummy(const Player& p) { return p.m_indicatorModels[INDICATOR_MODEL__TARGET_DUMMY].get(); }
};

} // namespace

// A fresh character per case: alpha 0.0011 is still drawn while 0.001 is not, a tile at reveal
// state 0 hides the character and state 1 shows it, and at state 2 a hidden tile instance hides
// it.
TEST_F(PlayerPasses, HiddenFadedOrRemovedCharactersDrawInNoPass)
{
    Tile tile;
    ModelInstance instance;
    const struct {
        const char* name;
        std::function<void(Player&)> set;
        bool drawn;
    } cases[] = {
        {"standing on no tile", [](Player&) {}, true},
        {"alpha 0.0011", [](Player& p) { p.m_alpha = 0.0011f; }, true},
        {"alpha 0.001", [](Player& p) { p.m_alpha = 0.001f; }, false},
        {"removed", [](Player& p) { p.m_removed = true; }, false},
        {"tile still hidden", [&](Player& p) { tile.revealState = 0; p.m_tile = &tile; }, false},
        {"tile rising", [&](Player& p) { tile.revealState = 1; p.m_tile = &tile; }, true},
        {"tile instance not shown",
         [&](Player& p) {
             tile.revealState = 2;
             tile.modelInstance = &instance;
             instance.visible = false;
             p.m_tile = &tile;
         },
         false},
    };
    for (const auto& c : cases) {
        auto p = Make();
        // The tile and its instance are shared by all cases, so the instance pointer is cleared
        // first and only the last case sets it.
        tile.modelInstance = nullptr;
        c.set(*p);
        for (PlayerPassKind pass : {PASS_LIT, PASS_OUTLINE, PASS_SHADOW, PASS_MASK}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << kPlayerPassNames[pass]);
            const auto draws = Run(*p, pass);
            EXPECT_EQ(CountOf(draws, p->m_model.get()), c.drawn ? 1 : 0);
            if (!c.drawn) {
                EXPECT_TRUE(log.m_events.empty());   // not even the stencil state
            }
        }
    }
}

// The own models take stone tint 0.3 as grey ratio and dim factor 0.25 as blackout value; alpha
// 0.8 under Invisible becomes 0.2, and listing Invisible twice still gives 0.2, not 0.05.
TEST_F(PlayerPasses, OwnModelsCarryTheCharactersValuesAndThePassesLeaveTheirState)
{
    auto p = Make();
    p->m_modelMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(2.0f, 0.0f, 3.0f));
    p->m_stoneTint = 0.3f;
    p->m_dimFactor = 0.25f;
    p->m_alpha = 0.8f;
    p->m_statusEffects = {STATUS_EFFECT__INVISIBLE, STATUS_EFFECT__INVISIBLE};

    // Lit: always / reference / 0xFF, mask 0xFF, depth on, then the own models at a quarter opacity
    // (once, however often Invisible is listed).
    auto draws = Run(*p, PASS_LIT);
    // Three state events, then at least one draw event.
    ASSERT_GE(log.m_events.size(), 4u);
    EXPECT_EQ(log.m_events[0].kind, RecordingModelDraws::STENCIL_FUNC);
    EXPECT_EQ(log.m_events[0].test, STENCIL_TEST__ALWAYS);
    EXPECT_EQ(log.m_events[0].reference, 5);
    EXPECT_EQ(log.m_events[0].mask, 0xFFu);
    EXPECT_EQ(log.m_events[1].kind, RecordingModelDraws::STENCIL_MASK);
    EXPECT_EQ(log.m_events[1].mask, 0xFFu);
    EXPECT_EQ(log.m_events[2].kind, RecordingModelDraws::DEPTH_TEST);
    EXPECT_TRUE(log.m_events[2].on);
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws[0].model, p->m_model.get());
    for (const ModelDraw& d : draws) {
        EXPECT_EQ(d.pass, MODEL_PASS__LIT);
        EXPECT_EQ(d.matrix, p->m_modelMatrix);
        EXPECT_FLOAT_EQ(d.shadowExtent, 12.0f);   // camera distance + 2
        EXPECT_EQ(d.shadowMap, 7u);
        EXPECT_TRUE(d.lumaGrayscale);
        EXPECT_FLOAT_EQ(d.grayScaleRatio, 0.3f);
        EXPECT_TRUE(d.modifyAlpha);
        EXPECT_FLOAT_EQ(d.alphaValue, 0.2f);
        EXPECT_TRUE(d.blackoutEnabled);
        EXPECT_FLOAT_EQ(d.blackoutValue, 0.25f);
    }

    // Outline: not-equal, mask 0, depth off; the ratio 0.0025, 0.001 in the Party Roster.
    for (const auto& [mode, ratio] : {std::pair {GAME_MODE__GAME, 0.0025f}, std::pair {GAME_MODE__PARTY_ROSTER, 0.001f}}) {
        SCOPED_TRACE(mode);
        gameMode = mode;
        draws = Run(*p, PASS_OUTLINE);
        ASSERT_GE(log.m_events.size(), 4u);
        EXPECT_EQ(log.m_events[0].test, STENCIL_TEST__NOT_EQUAL);
        EXPECT_EQ(log.m_events[0].reference, 5);
        EXPECT_EQ(log.m_events[1].mask, 0u);
        EXPECT_FALSE(log.m_events[2].on);
        ASSERT_FALSE(draws.empty());
        for (const ModelDraw& d : draws) {
            EXPECT_FLOAT_EQ(d.outlineRatio, ratio);
            EXPECT_EQ(d.outlineColour, glm::vec4(1.0f, 0.12f, 0.22f, 1.0f));
        }
    }

    // Shadow and mask set no state; the mask takes the grey ratio, neither the Invisible factor.
    for (PlayerPassKind pass : {PASS_SHADOW, PASS_MASK}) {
        SCOPED_TRACE(kPlayerPassNames[pass]);
        draws = Run(*p, pass);
        // An event count equal to the draw count means every event is a draw, so no state was set.
        EXPECT_EQ(log.m_events.size(), draws.size());
        ASSERT_FALSE(draws.empty());
        EXPECT_FLOAT_EQ(draws[0].shadowExtent, 12.0f);
        EXPECT_EQ(draws[0].matrix, p->m_modelMatrix);
        if (pass == PASS_MASK) {
            EXPECT_FLOAT_EQ(draws[0].grayScaleRatio, 0.3f);
        }
    }
}

TEST_F(PlayerPasses, AFrozenCharacterShowsOneIceBlockOutsideTheOutline)
{
    auto p = Make();
    // Freeze listed twice gives a single ice block, drawn last with the character's matrix in
    // every pass except the outline.
    p->m_statusEffects = {STATUS_EFFECT__FREEZE, STATUS_EFFECT__INVISIBLE, STATUS_EFFECT__FREEZE};
    ASSERT_NE(Ice(*p), nullptr);
    // Indexed by pass kind: lit, outline, shadow, mask.
    const int expected[] = {1, 0, 1, 1};
    for (PlayerPassKind pass : {PASS_LIT, PASS_OUTLINE, PASS_SHADOW, PASS_MASK}) {
        SCOPED_TRACE(kPlayerPassNames[pass]);
        const auto draws = Run(*p, pass);
        EXPECT_EQ(CountOf(draws, Ice(*p)), expected[pass]);
        if (expected[pass] == 1) {
            EXPECT_EQ(draws.back().model, Ice(*p));   // after the character
            EXPECT_EQ(draws.back().matrix, p->m_modelMatrix);
        }
        if (pass == PASS_LIT) {
            EXPECT_FLOAT_EQ(draws.back().alphaValue, 0.7f);   // not a quarter of it
        }
    }
}

// The dummy replaces the head only when all three hold: an online match, the battle setup state
// and team 1; changing any one of them brings the head back.
TEST_F(PlayerPasses, AnOpponentsKobitIsTheTargetDummyWhileAnOnlineMatchIsSetUp)
{
    auto p = Make(3);
    ASSERT_NE(p->GetLumexBuddyRecord(), nullptr);
    QbtModel* head = p->m_lumexBuddy->m_headModel.get();
    ASSERT_NE(head, nullptr);
    const struct {
        bool match;
        int state;
        int team;
        bool dummy;
    } cases[] = {
        {true, GAME_STATE__SETUP_BATTLE, 1, true},
        {true, GAME_STATE__SETUP_BATTLE, 0, false},
        {true, GAME_STATE__BATTLE, 1, false},
        {false, GAME_STATE__SETUP_BATTLE, 1, false},
    };
    for (const auto& c : cases) {
        match = c.match;
        gameState = c.state;
        p->m_team = c.team;
        for (PlayerPassKind pass : {PASS_LIT, PASS_OUTLINE, PASS_SHADOW, PASS_MASK}) {
            SCOPED_TRACE(testing::Message() << c.match << " " << c.state << " team " << c.team << " "
                                            << kPlayerPassNames[pass]);
            const auto draws = Run(*p, pass);
            EXPECT_EQ(CountOf(draws, Dummy(*p)), c.dummy ? 1 : 0);
            EXPECT_EQ(CountOf(draws, head), c.dummy ? 0 : 1);
            EXPECT_EQ(CountOf(draws, p->m_model.get()), 0);   // the own body never shows with a Kobit
            if (c.dummy && pass == PASS_LIT) {
                // The dummy is placed with the character's own model matrix.
                EXPECT_EQ(draws[0].matrix, p->m_modelMatrix);
            }
        }
    }
}

TEST_F(PlayerPasses, AKobitWithoutItsRecordDrawsOnlyTheIceBlock)
{
    // With the record gone, the Kobit draws neither its head nor the character's body, and only
    // Freeze's ice block remains.
    auto p = Make(3);
    p->m_lumexBuddy->m_record = nullptr;
    p->m_statusEffects = {STATUS_EFFECT__FREEZE};
    const auto draws = Run(*p, PASS_LIT);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].model, Ice(*p));
}

TEST_F(PlayerPasses, AWornHelmetMovesTheKobitsHat)
{
    auto p = Make(3);
    LumexBuddy& buddy = *p->m_lumexBuddy;
    if (!buddy.m_hatModel) {
        // A hat model is added when the Kobit has none, so the lookup below has one to find.
        buddy.m_hatModel = std::make_unique<QbtModel>(nullptr, nullptr);
    }
    buddy.m_modelMatrix = glm::mat4(1.0f);
    // Position of the hat draw in the lit pass; if no hat was drawn, the expectation fails and
    // zero is returned.
    const auto hatAt = [&]() {
        const auto draws = Run(*p, PASS_LIT);
        const auto hat = std::find_if(draws.begin(), draws.end(),
                                      [&](const ModelDraw& d) { return d.model == buddy.m_hatModel.get(); });
        EXPECT_NE(hat, draws.end());
        return hat == draws.end() ? glm::vec3(0.0f) : glm::vec3(hat->matrix[3]);
    };
    const glm::vec3 bare = hatAt();
    p->m_helmPivot = glm::vec3(0.0f, 0.5f, -0.25f);
    // The helmet pivot moves the hat by exactly its own offset, (0, 0.5, -0.25).
    ExpectNear(hatAt(), bare + glm::vec3(0.0f, 0.5f, -0.25f), 1e-5f);
    // A model without an owner takes no helmet offset.
    buddy.m_owner = nullptr;
    ExpectNear(hatAt(), bare, 1e-5f);
    // Owner restored so the character and its model point at each other again for teardown.
    buddy.m_owner = p.get();
}

// With no objects in view there are still six events: three from the outline call (not-equal
// first) and three from the lit call (always with reference 4, depth on last).
TEST_F(PlayerPasses, ObjectsInViewSitOnTheirCellCornerAndTheStateIsSetWithoutAny)
{
    auto p = Make();
    // No objects: the state still changes.
    log.Clear();
    p->RenderOwnedObjectsOutline(camera, {1, 1, 1, 1}, 4);
    p->RenderOwnedObjects(camera, light, {1, 2, 3}, {0, 0, 0}, 7, 4);
    ASSERT_EQ(log.m_events.size(), 6u);
    EXPECT_EQ(log.m_events[0].test, STENCIL_TEST__NOT_EQUAL);
    EXPECT_EQ(log.m_events[3].test, STENCIL_TEST__ALWAYS);
    EXPECT_EQ(log.m_events[3].reference, 4);
    EXPECT_TRUE(log.m_events[5].on);

    QbtModel model(nullptr, nullptr);
    WorldObject chest;
    chest.catalogueModel = &model;
    chest.position = glm::vec3(4.0f, 1.0f, 2.0f);
    chest.rotation = glm::vec3(0.0f, 1.5707964f, 0.0f);
    chest.scale = 2.0f;
    p->m_objectsInView = {&chest};
    p->m_stoneTint = 0.4f;
    for (int mode : {GAME_MODE__GAME, GAME_MODE__PARTY_ROSTER}) {
        gameMode = mode;
        log.Clear();
        p->RenderOwnedObjectsOutline(camera, {1, 1, 1, 1}, 4);
        p->RenderOwnedObjects(camera, light, {1, 2, 3}, {0, 0, 0}, 7, 4);
        const auto draws = log.Draws();
        // One outline draw and one lit draw of the chest; worked: the half-cell offset (0.5, 0.5,
        // 0.5) scaled by 2 is (1, 1, 1), the quarter turn about y maps it to (1, 1, -1), and
        // adding the position (4, 1, 2) gives (5, 2, 1).
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_FLOAT_EQ(draws[0].outlineRatio, mode == GAME_MODE__PARTY_ROSTER ? 0.001f : 0.0025f);
        // The model's corner (0, 0, 0) lands half a cell in, scaled, turned a quarter about y.
        ExpectNear(glm::vec3(draws[1].matrix * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)), {5.0f, 2.0f, 1.0f}, 1e-4f);
        // The chest takes the character's stone tint as its grey ratio, but neither alpha nor
        // blackout.
        EXPECT_FLOAT_EQ(draws[1].grayScaleRatio, 0.4f);
        EXPECT_FALSE(draws[1].modifyAlpha);
        EXPECT_FALSE(draws[1].blackoutEnabled);
        EXPECT_FLOAT_EQ(draws[1].shadowExtent, 12.0f);
    }
    // Cleared because the chest is a local destroyed before the character, which would otherwise
    // keep a pointer to it.
    p->m_objectsInView.clear();
}
