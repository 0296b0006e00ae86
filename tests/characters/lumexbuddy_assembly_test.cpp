// The character model assembled from collection records, its ground scene, and the part files the
// build ships for every trait.
#include "CollectionTestSupport.h"
#include "LumexBuddyTestSupport.h"

#include "core/Camera.h"
#include "render/InstanceRenderer.h"
#include "world/ModelNames.h"
#include "world/ObjectManager.h"
#include "world/Tileset.h"
#include "world/TileManager.h"
#include "world/WorldObject.h"

#include <filesystem>

using namespace lumextest;

namespace {

// The world the water plane goes into: instances without a GPU and one water tileset model.
struct WaterWorld {
    // Members are built in declaration order, so the camera exists before the instance renderer
    // takes its address, and the instances exist before the tile and object managers take theirs.
    // Reordering these fields would hand out addresses of members not yet built. Each nullptr
    // first argument runs these parts without a GPU device.
    Camera camera {nullptr};
    InstanceRenderer instances {nullptr, &camera};
    TileManager tiles {nullptr, &instances, &camera};
    // The object manager is held by unique_ptr so a test can free it while the model is still
    // alive, as the shutdown case does.
    std::unique_ptr<ObjectManager> objects = std::make_unique<ObjectManager>(nullptr, &instances, &camera);
    // The context stores the address of this pointer, not the manager itself, so the model reads
    // the current value at each use. Setting it to nullptr after freeing the manager is how the
    // model learns that there is none.
    ObjectManager* objectPointer = objects.get();
    TileManager* tilePointer = &tiles;

    WaterWorld()
    {
        // Only the first model path of the water tileset arrangement is registered, and the water
        // plane the model places needs it.
        const auto& water = GetTilesetModelPaths(kWaterPlaneTileset, kWaterPlaneArrangement);
        tiles.AddTilesetModel(kWaterPlaneTileset, kWaterPlaneArrangement, water.front());
    }
    // Must run before SetFromRecord. Without it the context has no managers, and no water plane
    // can be placed.
    void Connect(LumexBuddyContext& context)
    {
        context.objectManager = &objectPointer;
        context.tileManager = &tilePointer;
    }
};

struct Assembly : ModelFixture {};

// Matches on both the file name and the exact position. A part with the right file at another spot
// does not count, and neither does another file at the right spot.
bool HasScenery(const LumexBuddy& model, const std::string& file, const glm::vec3& position)
{
    for (const auto& object : model.m_sceneryObjects) {
        if (object->model->GetFileName() == file && object->position == position) {
            return true;
        }
    }
    return false;
}

} // namespace

// Record 30, with held item 19 and ground tile 2, yields the blacksmith set in the viewer mode:
// head, eyes, hammer, a stone floor and two scenery parts. The fit says the hair is shown, yet no
// hair model is loaded.
TEST_F(Assembly, TheBlacksmithHumanAndHisAnvil)
{
    AddRecord(30, [](LumexBuddyRecord& r) {
        r.m_heldItem = 19;
        r.m_groundTile = 2;
    });
    gameMode = GAME_MODE__LUMEX_BUDDY;
    const auto model = MakeModel();
    model->SetFromRecord(30);
    ASSERT_TRUE(model->m_record->m_hairShown);
    EXPECT_EQ(PartFile(model->m_headModel), "blacksmith_head1.qbt");
    EXPECT_EQ(PartFile(model->m_hairModel), "-");
    EXPECT_EQ(PartFile(model->m_eyesModel), "blacksmith_eyes1.qbt");
    EXPECT_EQ(PartFile(model->m_eyebrowsModel), "-");
    EXPECT_EQ(PartFile(model->m_heldItemModel), "blacksmith_hammer.qbt");
    EXPECT_EQ(PartFile(model->m_floorTileModel), "stone_floor2.qbt");
    EXPECT_TRUE(HasScenery(*model, "anvil.qbt", {5.0f, -7.0f, 5.0f}));
    EXPECT_TRUE(HasScenery(*model, "anvil_sword.qbt", {5.0f, -3.5f, 5.0f}));
    // The first scenery object carries the anvil placement: turned 55 about the vertical and
    // scaled 1.1 on the object, while its model's own global scale is 0.5.
    EXPECT_EQ(model->m_sceneryObjects.front()->rotation, glm::vec3(0.0f, 55.0f, 0.0f));
    EXPECT_FLOAT_EQ(model->m_sceneryObjects.front()->scale, 1.1f);
    EXPECT_FLOAT_EQ(model->m_sceneryObjects.front()->model->GetGlobalScale().x, 0.5f);

    // Outside the viewer and the selector: no floor, and the scenery built before stays.
    gameMode = GAME_MODE__GAME;
    // The count stays at two, so a second pass neither duplicates the scenery nor clears it.
    model->SetFromRecord(30);
    EXPECT_FALSE(model->m_floorTileModel);
    EXPECT_EQ(model->m_sceneryObjects.size(), 2u);
}

TEST_F(Assembly, FacesByRace)
{
    // Race 1 loses ears, hair, mouth and nose. Race 7 keeps coloured hair but has no eyebrows.
    // Race 11 takes its own numbered head and blink eyes.
    AddRecord(31, [](LumexBuddyRecord& r) { r.m_race = 1; });
    AddRecord(32, [](LumexBuddyRecord& r) { r.m_race = 7; });
    AddRecord(33, [](LumexBuddyRecord& r) { r.m_race = 11; });
    // FindRecord hands back the stored record, so the ears flag set here is what SetFromRecord
    // reads.
    LumexBuddyRecord* ape = database.FindRecord(31);
    ape->m_earsShown = true;   // whatever the fit says, an Ape has no ears model
    const auto model = MakeModel();

    model->SetFromRecord(31);
    EXPECT_EQ(PartFile(model->m_headModel), "ape_head1.qbt");
    EXPECT_EQ(PartFile(model->m_eyesModel), "ape_eyes1.qbt");
    EXPECT_EQ(PartFile(model->m_earsModel), "-");
    EXPECT_EQ(PartFile(model->m_hairModel), "-");
    EXPECT_EQ(PartFile(model->m_mouthModel), "-");
    EXPECT_EQ(PartFile(model->m_noseModel), "-");
    EXPECT_TRUE(HasColour(model->m_bodyTopModel.get(), {88, 84, 78}));   // hands in the race colour

    // A zombie keeps its hair, coloured, with no eyebrows for the colour to reach.
    model->SetFromRecord(32);
    EXPECT_EQ(PartFile(model->m_hairModel), "plain_hair.qbt");
    EXPECT_TRUE(HasColour(model->m_hairModel.get(), {252, 245, 145}));
    EXPECT_EQ(PartFile(model->m_eyebrowsModel), "-");
    EXPECT_EQ(PartFile(model->m_earsModel), "zombie_ears.qbt");

    model->SetFromRecord(33);
    EXPECT_EQ(PartFile(model->m_headModel), "fox_head2.qbt");
    EXPECT_EQ(PartFile(model->m_eyesBlinkModel), "eyes_blink_fox2.qbt");
}

TEST_F(Assembly, GhostsHoverAndOnlyWinglessOnesHang)
{
    // The set mixes wingless and winged accessories, and IsLumexBuddyWingsAccessory decides which
    // is which, so the test does not hardcode it. A fresh model per accessory keeps hover state
    // from carrying over between cases.
    for (int accessory : {0, 1, 6, 7, 8}) {
        SCOPED_TRACE(accessory);
        AddRecord(40 + accessory, [&](LumexBuddyRecord& r) {
            r.m_ghost = 1;
            r.m_accessory = accessory;
        });
        const auto model = MakeModel();
        model->SetFromRecord(40 + accessory);
        EXPECT_EQ(model->m_isGhost, 1);
        EXPECT_TRUE(model->m_hoverActive);
        // The hover period is fixed at 2.1, while the starting time may lie anywhere in [0, 2.1).
        EXPECT_FLOAT_EQ(model->m_hoverPeriod, 2.1f);
        EXPECT_GE(model->m_hoverTime, 0.0f);
        EXPECT_LT(model->m_hoverTime, 2.1f);
        // The hanging pose is the inverse of having wings. Winged accessories hover with the pose
        // off and must bind both wing matrices.
        EXPECT_EQ(model->m_hoverPoseActive, !IsLumexBuddyWingsAccessory(accessory));
        if (IsLumexBuddyWingsAccessory(accessory)) {
            EXPECT_NE(model->m_leftWingMatrix, nullptr);
            EXPECT_NE(model->m_rightWingMatrix, nullptr);
        }
    }
    // Top costume 29 hovers without the ghost flag, so hovering alone does not mean a ghost, and
    // the hanging pose stays off.
    AddRecord(50, [](LumexBuddyRecord& r) { r.m_topCostume = 29; });
    const auto robot = MakeModel();
    robot->SetFromRecord(50);
    EXPECT_TRUE(robot->m_hoverActive);
    EXPECT_FALSE(robot->m_hoverPoseActive);
    EXPECT_EQ(robot->m_isGhost, 0);
}

TEST_F(Assembly, BackgroundColoursOfTheRecord)
{
    // Each case gives a background index and the two colours expected to alternate over the four
    // background slots. Indices 8 and -1 both expect (0.1, 0.2, 0.3) and (0.5, 0.6, 0.7), even
    // right after case 7 has written other colours on the same model.
    const struct {
        int background;
        glm::vec4 a, b;
    } cases[] = {
        {3, {1.0f, 0.84f, 0.0f, 1.0f}, {1.0f, 0.94f, 0.69f, 1.0f}},
        {0, {1.0f, 1.0f, 1.0f, 1.0f}, {0.4f, 0.4f, 0.4f, 1.0f}},
        {7, {0.65f, 0.65f, 1.0f, 1.0f}, {0.57f, 1.0f, 0.96f, 1.0f}},
        {8, {0.1f, 0.2f, 0.3f, 1.0f}, {0.5f, 0.6f, 0.7f, 1.0f}},
        {-1, {0.1f, 0.2f, 0.3f, 1.0f}, {0.5f, 0.6f, 0.7f, 1.0f}},
    };
    const auto model = MakeModel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.background);
        // The record id is 60 plus the index, so -1 maps to 59 and each case gets its own record.
        AddRecord(60 + c.background, [&](LumexBuddyRecord& r) { r.m_background = c.background; });
        model->SetFromRecord(60 + c.background);
        // Slots 0 and 2 take the first colour, and slots 1 and 3 take the second.
        EXPECT_EQ(backgrounds[0], c.a);
        EXPECT_EQ(backgrounds[1], c.b);
        EXPECT_EQ(backgrounds[2], c.a);
        EXPECT_EQ(backgrounds[3], c.b);
    }
}

// In the front-end selector mode, record 1 with ground tile 5 gets a sand floor, a water plane and
// a companion spot, but no scenery.
TEST_F(Assembly, SandFloorAndWaterForRecordOneInTheKobitSelector)
{
    WaterWorld world;
    world.Connect(context);
    AddRecord(1, [](LumexBuddyRecord& r) { r.m_groundTile = 5; });
    frontEndMode = FRONT_END_MODE__KOBIT_SELECTOR;
    gameMode = GAME_MODE__FRONT_END;
    const auto model = MakeModel();
    model->SetFromRecord(1);

    EXPECT_EQ(PartFile(model->m_floorTileModel), "sand_floor2.qbt");
    ASSERT_NE(model->m_groundObject, nullptr);
    // The plane sits 34 below the origin, at scale 2, turned pi/4 about the vertical.
    EXPECT_EQ(model->m_groundObject->position, glm::vec3(0.0f, -34.0f, 0.0f));
    EXPECT_FLOAT_EQ(model->m_groundObject->scale, 2.0f);
    EXPECT_FLOAT_EQ(model->m_groundObject->rotation.y, 3.1415927f / 4.0f);
    ASSERT_FALSE(model->m_groundObject->parts.empty());
    // The plane's first part starts a fade toward 0.55 instead of being left as it is.
    EXPECT_TRUE(model->m_groundObject->parts.front()->fadeActive);
    EXPECT_FLOAT_EQ(model->m_groundObject->parts.front()->fadeTarget, 0.55f);
    EXPECT_TRUE(model->m_sceneryObjects.empty());   // the chest is the viewer's only
    // The companion spot (3, -6.6, 4) lies at the same height as the chest placed later at (0,
    // -6.6, 9).
    EXPECT_EQ(model->m_companionPosition, glm::vec3(3.0f, -6.6f, 4.0f));

    // In the viewer the chest comes too; the old plane is removed and a new one placed.
    gameMode = GAME_MODE__LUMEX_BUDDY;
    // The old plane pointer is kept to check that reassembly marks it removed in the manager and
    // places a different object.
    WorldObject* first = model->m_groundObject;
    model->SetFromRecord(1);
    EXPECT_TRUE(first->removed);
    EXPECT_NE(model->m_groundObject, first);
    EXPECT_TRUE(HasScenery(*model, "chest_bottom.qbt", {0.0f, -6.6f, 9.0f}));
    EXPECT_TRUE(HasScenery(*model, "chest_top.qbt", {0.0f, -6.6f, 9.0f}));
}

// Covers three endings for the plane: the manager clearing it, the model dying before a purge, and
// the manager dying before the model.
TEST_F(Assembly, TheGroundObjectNeverOutlivesTheObjectManager)
{
    WaterWorld world;
    world.Connect(context);
    AddRecord(70, [](LumexBuddyRecord& r) { r.m_groundTile = 7; });
    gameMode = GAME_MODE__LUMEX_BUDDY;
    auto model = MakeModel();
    model->SetFromRecord(70);
    ASSERT_NE(model->m_groundObject, nullptr);
    // In the viewer, the plane for ground tile 7 sits at -35, one unit lower than in the
    // selector's sand case.
    EXPECT_EQ(model->m_groundObject->position, glm::vec3(0.0f, -35.0f, 0.0f));

    // Clear must null the model's pointer, so the next SetFromRecord places a fresh plane instead
    // of touching a freed one.
    world.objects->Clear();   // a level change
    EXPECT_EQ(model->m_groundObject, nullptr);
    model->SetFromRecord(70);
    ASSERT_NE(model->m_groundObject, nullptr);

    // The model goes first: the later purge must not write into it.
    WorldObject* water = model->m_groundObject;
    // The model is destroyed first, and its plane is then removed and purged. This checks that the
    // purge does not reach back into the destroyed model.
    model.reset();
    world.objects->RemoveObject(water);
    world.objects->PurgeRemovedObjects();

    model = MakeModel();
    model->SetFromRecord(70);
    ASSERT_NE(model->m_groundObject, nullptr);
    // Freeing the manager must null the plane pointer. With the context's pointer also nulled,
    // later assembly places no plane at all.
    world.objects.reset();   // shutdown frees the manager before the viewer model
    world.objectPointer = nullptr;
    EXPECT_EQ(model->m_groundObject, nullptr);
    model->SetFromRecord(70);   // no manager: no plane, no crash
    EXPECT_EQ(model->m_groundObject, nullptr);
}

TEST_F(Assembly, AssemblingTwiceGivesTheSamePartsWithOrWithoutTheCache)
{
    // Assembling the same id twice must describe the same parts, and a model whose partCache is
    // nullptr must match the cached one. So the cache changes nothing visible.
    collectiontest::GenerateQuietly(database, 9);
    const auto cached = MakeModel();
    // The copy keeps every manager of the fixture's context and drops only the cache.
    LumexBuddyContext uncachedContext = context;
    uncachedContext.partCache = nullptr;
    LumexBuddy uncached(nullptr, &database, 0.5f, &uncachedContext);
    gameMode = GAME_MODE__LUMEX_BUDDY;
    for (int id : {0, 1, 2, 8, 9, 17, 250, 4321, 9999}) {
        SCOPED_TRACE(id);
        cached->SetFromRecord(id);
        const std::string once = Describe(*cached);
        cached->SetFromRecord(id);
        EXPECT_EQ(Describe(*cached), once);
        uncached.SetFromRecord(id);
        EXPECT_EQ(Describe(uncached), once);
    }
}

// Races 3 and 13 are coloured one way at assembly and another way through ApplySkinColour. The
// test pins both rules.
TEST_F(Assembly, Races3And13KeepBothSkinRules)
{
    AddRecord(80, [](LumexBuddyRecord& r) { r.m_race = 3; });
    AddRecord(81, [](LumexBuddyRecord& r) {
        r.m_race = 13;
        r.m_skinTone = 1;
    });
    const auto model = MakeModel();

    // The assembly paints race 3 in race 2's green; the skin operation in purple.
    model->SetFromRecord(80);
    EXPECT_TRUE(HasColour(model->m_bodyTopModel.get(), {114, 205, 16}));
    // A freshly loaded nose carries placeholders, which gives ApplySkinColour something to paint.
    model->SetHeadPart(HEAD_PART__NOSE, "human_nose1");
    model->ApplySkinColour();
    EXPECT_TRUE(HasColour(model->m_noseModel.get(), {140, 0, 116}));

    // Race 13 by its skin tone at assembly, near-black through the skin operation.
    model->SetFromRecord(81);
    EXPECT_TRUE(HasColour(model->m_headModel.get(), {247, 225, 203}));
    EXPECT_TRUE(HasColour(model->m_bodyTopModel.get(), {247, 225, 203}));
    model->SetHeadPart(HEAD_PART__NOSE, "human_nose1");
    model->ApplySkinColour();
    EXPECT_TRUE(HasColour(model->m_noseModel.get(), {34, 34, 34}));
}

TEST_F(Assembly, HumansAndOwnColouredRacesKeepNoPlaceholder)
{
    gameMode = GAME_MODE__LUMEX_BUDDY;
    const auto model = MakeModel();
    // Fails for any slot returned by Slots that still holds a placeholder colour, and names the
    // record, slot and file.
    auto check = [&](int id) {
        model->SetFromRecord(id);
        for (const auto& [slot, part] : Slots(*model)) {
            EXPECT_FALSE(HasPlaceholder(part)) << "record " << id << ", " << slot << " " << (part ? part->GetFileName() : "");
        }
    };
    // Every skin tone, hair colour and eye colour, each pair of tone and hair colour once, over a spread
    // of everything else.
    for (int id = 100; id < 136; ++id) {
        // Ids 100 to 135 make id % 4 and id % 9 run through all 36 pairs of skin tone and hair
        // colour exactly once, since 36 is the least common multiple of 4 and 9. For example, id
        // 100 gives tone 0 and colour 1, and id % 5 reaches all five eye colours.
        AddRecord(id, [&](LumexBuddyRecord& r) {
            r.m_skinTone = id % 4;
            r.m_hairColour = id % 9;
            r.m_eyeColour = id % 5;
            r.m_hairStyle = id % 13;
            r.m_expression = id % 4;
            r.m_topCostume = id % 36;
            // Multiplying by 7, which shares no factor with 36, keeps the bottom costume from
            // following the top. Id 101 gets top 29 and bottom 707 % 36 = 23.
            r.m_bottomCostume = (id * 7) % 36;
            r.m_hat = id % 28;
            r.m_accessory = id % 11;
            r.m_heldItem = id % 20;
            r.m_companion = id % 30;
            r.m_groundTile = id % 12;
        });
        check(id);
    }
    // The own-coloured races, dressed in whatever the generator gives them.
    LumexBuddyDatabase generated;
    // A separate database is generated, so its records serve as templates without landing in the
    // fixture's database.
    collectiontest::GenerateQuietly(generated, 4);
    int checked = 0;
    for (const auto& record : generated.m_collection) {
        const LumexBuddyRaceParts* race = GetLumexBuddyRaceParts(record->m_race);
        // Only races with ownColour set are copied, and at most 60 of them. The loop keeps running
        // but skips every record once 60 are checked.
        if (!race || !race->ownColour || checked >= 60) {
            continue;
        }
        auto copy = std::make_unique<LumexBuddyRecord>();
        copy->m_id = 20000 + checked;
        // Each trait is copied through a pointer to member, and the fit fields are left out.
        // DeriveModelFit then rebuilds the fit for the copy before it is stored.
        for (auto field : {&LumexBuddyRecord::m_race, &LumexBuddyRecord::m_skinTone, &LumexBuddyRecord::m_expression,
                           &LumexBuddyRecord::m_hairStyle, &LumexBuddyRecord::m_hairColour,
                           &LumexBuddyRecord::m_eyeColour, &LumexBuddyRecord::m_topCostume,
                           &LumexBuddyRecord::m_bottomCostume, &LumexBuddyRecord::m_hat,
                           &LumexBuddyRecord::m_accessory, &LumexBuddyRecord::m_heldItem,
                           &LumexBuddyRecord::m_groundTile, &LumexBuddyRecord::m_companion}) {
            (*copy).*field = (*record).*field;
        }
        database.DeriveModelFit(copy.get());
        // The copy moves into m_importedRecords under id 20000 plus the count, and check then
        // assembles it by that id.
        database.m_importedRecords.push_back(std::move(copy));
        check(20000 + checked);
        ++checked;
    }
    // If the generated set holds fewer than 60 own-coloured records, the test fails here instead
    // of passing on a thin sample.
    EXPECT_EQ(checked, 60);
}

TEST_F(Assembly, OutOfRangeTraitsSelectNothing)
{
    // Record 90 is a default record, used only to capture the part pointers before the
    // out-of-range record is applied.
    AddRecord(90);
    AddRecord(91, [](LumexBuddyRecord& r) {
        r.m_race = -3;
        r.m_skinTone = 9;
        r.m_expression = -1;
        r.m_hairStyle = 40;
        r.m_hairColour = -2;
        r.m_eyeColour = 77;
        r.m_topCostume = -1;
        r.m_bottomCostume = 36;
        r.m_hat = 28;
        r.m_accessory = -1;
        r.m_heldItem = 20;
        r.m_groundTile = -4;
        r.m_companion = 30;
        r.m_background = 19;
    })->m_hairShown = true;   // an unknown style keeps the hair even where the fit would show one
    gameMode = GAME_MODE__LUMEX_BUDDY;
    const auto model = MakeModel();
    model->SetFromRecord(90);
    const QbtModel* head = model->m_headModel.get();
    const QbtModel* top = model->m_bodyTopModel.get();
    const QbtModel* hair = model->m_hairModel.get();
    const QbtModel* hat = model->m_hatModel.get();
    model->SetFromRecord(91);
    // An unknown race keeps the head and takes the human face; unknown costumes, hair, hats keep theirs.
    EXPECT_EQ(model->m_headModel.get(), head);
    EXPECT_EQ(model->m_bodyTopModel.get(), top);
    EXPECT_EQ(model->m_hairModel.get(), hair);
    EXPECT_EQ(model->m_hatModel.get(), hat);
    EXPECT_EQ(PartFile(model->m_eyesModel), "default_human_eyes1.qbt");
    // Companion 30, ground tile -4 and background 19 are all out of range: no companion, no floor,
    // and the background slots hold the fallback colours.
    EXPECT_FALSE(model->m_companionModel);
    EXPECT_FALSE(model->m_floorTileModel);
    EXPECT_EQ(backgrounds[0], glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    // These calls carry no checks. They only have to run with the out-of-range expression, style
    // and race.
    model->SetExpression(-1);
    model->LoadHair();
    model->LoadEars();
}

TEST_F(Assembly, AMissingRecordResetsOnlyTheScene)
{
    AddRecord(95, [](LumexBuddyRecord& r) {
        r.m_companion = 10;
        r.m_groundTile = 1;
    });
    gameMode = GAME_MODE__LUMEX_BUDDY;
    const auto model = MakeModel();
    model->SetFromRecord(95);
    ASSERT_TRUE(model->m_companionModel);
    ASSERT_TRUE(model->m_floorTileModel);
    model->m_alpha = 0.3f;
    model->m_grayScaleRatio = 0.8f;
    const QbtModel* head = model->m_headModel.get();
    // Record 96 was never added. The missing id resets the scene and the fade values, alpha to 1
    // and gray-scale to 0, while the head stays the same object.
    model->SetFromRecord(96);
    EXPECT_EQ(model->m_record, nullptr);
    EXPECT_FALSE(model->m_companionModel);
    EXPECT_FALSE(model->m_floorTileModel);
    EXPECT_FLOAT_EQ(model->m_alpha, 1.0f);
    EXPECT_FLOAT_EQ(model->m_grayScaleRatio, 0.0f);
    EXPECT_EQ(model->m_headModel.get(), head);
}

TEST(LumexBuddyParts, EveryPartAnyTraitSelectsShipsWithItsMatrices)
{
    // The paths returned by ListLumexBuddyPartFiles and the folder scanned below are relative, so
    // the test runs from the build directory.
    testsupport::ScopedChdir cd(testsupport::BuildDir());
    const std::vector<LumexBuddyPartFile> files = ListLumexBuddyPartFiles();
    int parts = 0;
    int bases = 0;
    for (const LumexBuddyPartFile& file : files) {
        SCOPED_TRACE(file.path);
        (file.folder < 0 ? bases : parts)++;
        QbtModel model(nullptr, nullptr);
        ASSERT_TRUE(model.Load(file.path));
        EXPECT_FALSE(model.GetMatrices().empty());
        for (const std::string& matrix : file.matrices) {
            EXPECT_NE(model.GetMatrixByName(matrix), nullptr) << matrix;
        }
    }
    EXPECT_EQ(parts, 302);
    EXPECT_EQ(bases, 23);
    // Nothing else lies in the part folders.
    size_t onDisk = 0;
    // The constructor throws if the folder is missing. Only .qbt files are counted, and the total
    // must equal the listed parts alone.
    for (const auto& entry : std::filesystem::recursive_directory_iterator("media/assets/lumexbuddies")) {
        onDisk += entry.path().extension() == ".qbt";
    }
    EXPECT_EQ(onDisk, 302u);
}

TEST(LumexBuddyParts, OnlySafeModelNamesBecomePaths)
{
    // Accepted names use letters, digits, hyphens, underscores, and slashes between non-empty
    // segments. Each rejected name breaks one of these: empty, a parent step, an empty segment, a
    // leading or trailing slash, a space, a backslash, or a dot.
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"hat_fez", true},     {"armor/base_models/base_body_human", true}, {"Knight-Helm_2", true},
        {"", false},           {"../secret", false},                        {"armor//x", false},
        {"/etc/passwd", false}, {"armor/", false},                          {"hat fez", false},
        {"hat\\fez", false},   {"hat.fez", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidModelName(c.name), c.safe);
        // The hat-folder path is empty exactly when the name is rejected, so GetLumexBuddyPartPath
        // applies the same rule.
        EXPECT_EQ(GetLumexBuddyPartPath(LUMEX_BUDDY_PART_FOLDER__HAT, c.name).empty(), !c.safe);
    }
    EXPECT_EQ(GetEquipmentModelPath("armor/base_models/base_feet_fox"), "media/assets/qbt/armor/base_models/base_feet_fox.qbt");
    // An empty equipment name is not rejected here and yields the bare ".qbt" path under the qbt
    // folder. A name that climbs out of that folder yields an empty string.
    EXPECT_EQ(GetEquipmentModelPath(""), "media/assets/qbt/.qbt");
    EXPECT_EQ(GetEquipmentModelPath("../../media/assets/lumexbuddies/hat/hat_fez"), "");
}

// Hats and accessories treat a name that leaves its folder differently: the hat slot keeps an
// empty model, while the accessory slot is emptied.
TEST_F(ModelFixture, AnEquipmentNameThatLeavesItsFolderLoadsNothing)
{
    AddRecord(97);
    const auto model = MakeModel();
    model->SetFromRecord(97);
    model->SetHat("../lumexbuddies/hat/hat_fez", true, true, true, 1.0f);
    ASSERT_TRUE(model->m_hatModel);
    EXPECT_TRUE(model->m_hatModel->GetMatrices().empty());
    model->SetAccessory("../lumexbuddies/accessory/wings", true);
    EXPECT_FALSE(model->m_accessoryModel);
}
