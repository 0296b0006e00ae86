// The obtained-item display of an opened chest: the delay, the rise and spin, the two texts, the
// pickup sound, the hand-over to the item store, and what happens when the map is cleared meanwhile.
#include "AudioManager/AudioTestFixture.h"
#include "WorldFixture.h"

#include "core/Camera.h"
#include "items/Equipment.h"
#include "items/ItemManager.h"
#include "items/ItemType.h"
#include "render/FloatingTextManager.h"
#include "render/GpuMode.h"
#include "render/InstanceRenderer.h"
#include "render/QbtWriter.h"
#include "render/Renderer.h"
#include "support/FakeImageLoader.h"
#include "world/ObjectManager.h"
#include "world/WorldObject.h"

#include <glm/trigonometric.hpp>

#include <string>
#include <vector>

namespace {

// A power of two, so three frames make exactly 0.375 s and six make 0.75 s, and every timing
// threshold the tests check falls on a frame boundary.
constexpr float kFrame = 0.125f;   // adds up exactly

// Sound rules for the interact event: the first matches only the helm's equipment type, class,
// element and an add; the second, with the equipment type $empty, is the one item chests play.
const char* const kSounds = R"({"interact": [
    {"conditions": {"obtain/equipmentType": "equipHead", "obtain/weaponClass": "armor",
                    "obtain/elementalType": "fire", "obtain/modificationType": "add"},
     "path": "sounds/sfx/helm.wav"},
    {"conditions": {"obtain/equipmentType": "$empty", "obtain/modificationType": "add"},
     "path": "sounds/sfx/item.wav"}]})";

// An object manager wired to a real renderer, instance renderer, floating texts, item store and
// the audio fake, with GPU use off; the camera looks at (4, 0, 4), where every test chest stands,
// so text positions land on screen.
struct ObtainedItem : AudioTest {
    FakeImageLoader images;
    Camera camera {nullptr};
    Renderer renderer {800, 800, 0.1f, 10000.0f};
    std::unique_ptr<InstanceRenderer> instances;
    FloatingTextManager texts {nullptr};
    ItemManager items;
    std::unique_ptr<ObjectManager> objects;

    void SetUp() override
    {
        SetGpuMode(GPU_MODE__OFF);
        StartWith(kSounds);
        camera.LookAt(glm::vec3(14.0f, 14.0f, 16.0f), glm::vec3(4.0f, 0.0f, 4.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        instances = std::make_unique<InstanceRenderer>(nullptr, &camera);
        objects = std::make_unique<ObjectManager>(&renderer, instances.get(), &camera);
        objects->m_itemManager = &items;
        objects->m_guiImageLoader = &images;
        items.m_guiImageLoader = &images;
        objects->m_floatingTextManager = &texts;
        objects->m_audioManager = &m_audio;
        // The chest model has a Body and an Interaction part; potion.qbt is the item model of
        // every chest here, the helm's included.
        worldtest::WriteTestModel("media/assets/qbt/items/chest.qbt", {"Body", "Interaction"});
        worldtest::WriteTestModel("media/assets/qbt/items/potion.qbt", {"Potion"});
        objects->AddCatalogueModel(OBJECT_KIND__CHEST, "media/assets/qbt/items/chest.qbt");
        // Consumable types 1 and 2 exist; type 9, used later, is not registered.
        items.RegisterItemType("POTION", 1, "Potion");
        items.RegisterItemType("ETHER", 2, "Ether");
        // The definition carries the id HELM_1, by which the inventory is searched after the
        // hand-over.
        items.AddEquipmentDefinition(2, 17, 1, "Iron Helm", "items/potion", "HELM_1", "helm.png", 1, 10.0f);
    }

    void TearDown() override
    {
        // The object manager goes first as it holds the instance renderer, and the GPU mode is put
        // back for later tests.
        objects.reset();
        instances.reset();
        items.Destroy();
        SetGpuMode(GPU_MODE__AUTO);
    }

    // An interactable chest at (4, 0, 4) whose item model is items/potion at scale 0.2; the
    // display is placed 1.25 above it.
    WorldObject* Chest()
    {
        WorldObject* chest = objects->CreateCatalogueObject(OBJECT_KIND__CHEST, 0, glm::vec3(4.0f, 0.0f, 4.0f),
                                                            glm::vec3(0.0f), 0.06f, 0, true);
        chest->itemModelFileName = "items/potion";
        chest->itemModelScale = 0.2f;
        return chest;
    }

    WorldObject* HelmChest(int quantity = 1)
    {
        WorldObject* chest = Chest();
        // The chest gets a new Equipment whose quantity matches its itemQuantity; elementalType is
        // set so that the helm's sound rule, which needs the fire element, is the one chosen.
        chest->equipment = new Equipment(&images, 2, 17, 1, "Iron Helm", "items/potion", "HELM_1", "helm.png", quantity,
                                         10.0f);
        chest->equipment->elementalType = 1;
        chest->displayName = "Iron Helm";
        chest->itemQuantity = quantity;
        return chest;
    }

    WorldObject* ItemChest(int type, int quantity, const std::string& name)
    {
        WorldObject* chest = Chest();
        // containsItems makes the chest hand over consumables of the given type instead of
        // equipment.
        chest->containsItems = true;
        chest->itemType = type;
        chest->itemQuantity = quantity;
        chest->displayName = name;
        return chest;
    }

    // Runs the display to its end; the texts it showed, in order.
    std::vector<std::string> RunDisplay()
    {
        // The text manager keeps earlier texts, so only those added from here on are returned.
        const size_t before = texts.GetTexts().size();
        testing::internal::CaptureStdout();
        // Stops when the display ends, or after 60 frames (7.5 s) so a display that never ends
        // cannot hang the test; console output is captured and dropped.
        for (int frame = 0; frame < 60 && objects->m_displayActive; ++frame) {
            objects->Update(kFrame);
        }
        testing::internal::GetCapturedStdout();
        std::vector<std::string> shown;
        for (size_t i = before; i < texts.GetTexts().size(); ++i) {
            shown.push_back(texts.GetTexts()[i]->text);
        }
        return shown;
    }

    // Only for a registered type, as FindItemType's result is dereferenced.
    int Quantity(int type) { return items.FindItemType(type)->m_quantity; }
};

} // namespace

TEST_F(ObtainedItem, EquipmentRisesSpinsShowsItsTextsAndLandsInTheInventory)
{
    WorldObject* chest = HelmChest();
    objects->OpenInteractableObject(chest);
    EXPECT_TRUE(chest->opened);
    ASSERT_TRUE(objects->m_displayActive);
    ModelInstance* item = objects->m_displayInstance;
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->visible);
    EXPECT_EQ(item->modelTemplate->name, "media/assets/qbt/items/potion.qbt");
    // Opening creates the item instance hidden, at the chest's position raised by 1.25, before any
    // frame has run.
    EXPECT_EQ(objects->m_displayPosition, glm::vec3(4.0f, 1.25f, 4.0f));

    // 0.75 s while the lid opens: nothing shows.
    for (int frame = 0; frame < 6; ++frame) {
        objects->Update(kFrame);
    }
    EXPECT_FALSE(item->visible);
    // The display timer stays at 0 through the opening delay and only starts counting afterwards.
    EXPECT_FLOAT_EQ(objects->m_displayTimer, 0.0f);

    struct Seen {
        float t;
        glm::vec3 position;
        float scale;
        float spin;
        size_t texts;
    };
    std::vector<Seen> seen;
    std::string out;
    // seen[k] is taken after k + 1 frames, at t = (k + 1) * 0.125 s on the display timer.
    for (int frame = 0; frame < 24; ++frame) {
        testing::internal::CaptureStdout();
        objects->Update(kFrame);
        out += testing::internal::GetCapturedStdout();
        seen.push_back({objects->m_displayTimer, item->position, item->scale, glm::degrees(item->rotation.y),
                        texts.GetTexts().size()});
    }
    ASSERT_EQ(seen.size(), 24u);
    EXPECT_TRUE(item->visible);
    // t = 0.375 (an eighth): small and low; t = 1.125: most of the rise; from t = 1.5 at full height.
    EXPECT_FLOAT_EQ(seen[2].scale, (1.0f - 0.0625f) * 0.2f);
    EXPECT_FLOAT_EQ(seen[2].position.y, 1.25f + 0.0625f);
    EXPECT_FLOAT_EQ(seen[8].position.y, 1.25f + 0.4375f);
    EXPECT_FLOAT_EQ(seen[11].position.y, 1.75f);
    // The spin runs at 160 degrees a second: 240 at t = 1.5, 480 at t = 3.
    EXPECT_FLOAT_EQ(seen[11].spin, 240.0f);
    EXPECT_FLOAT_EQ(seen[23].spin, 480.0f);
    EXPECT_FLOAT_EQ(seen[23].scale, 0.2f);
    // "Obtained" once past 0.375 s, the name once past 0.75 s.
    EXPECT_EQ(seen[2].texts, 0u);
    EXPECT_EQ(seen[3].texts, 1u);
    EXPECT_EQ(seen[5].texts, 1u);
    EXPECT_EQ(seen[6].texts, 2u);
    EXPECT_EQ(texts.GetTexts().size(), 2u);

    // Both rise from above the item where it stood when they appeared: white, popping and fading out.
    const struct {
        const char* text;
        size_t frame;
        float low, high, lifetime;
    } shown[] = {{"Obtained", 3, 65.0f, 80.0f, 1.8f}, {"Iron Helm", 6, 35.0f, 50.0f, 2.55f}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(shown[i].text);
        const FloatingText& text = *texts.GetTexts()[i];
        const glm::vec3 at = renderer.WorldToScreen(seen[shown[i].frame].position, camera);
        EXPECT_EQ(text.text, shown[i].text);
        EXPECT_EQ(text.start, glm::vec2(at.x, at.y + shown[i].low));
        EXPECT_EQ(text.end, glm::vec2(at.x, at.y + shown[i].high));
        EXPECT_FLOAT_EQ(text.size, 28.0f);
        EXPECT_FLOAT_EQ(text.shadowSize, 2.0f);
        EXPECT_EQ(text.colour, glm::vec4(1.0f));
        EXPECT_FALSE(text.fadeIn);
        EXPECT_TRUE(text.fadeOut);
        EXPECT_TRUE(text.pop);
        EXPECT_FLOAT_EQ(text.lifetime, shown[i].lifetime);
    }

    // One pickup sound, chosen by the helm's type, class and element.
    ASSERT_EQ(m_system->m_channels.size(), 1u);
    EXPECT_EQ(PathOf(LastChannel()), "media/sounds/sfx/helm.wav");

    // Faded out over the last 0.65 s, then handed over.
    EXPECT_FLOAT_EQ(item->fadeTarget, 0.0f);
    // Still absent at t = 3.0: the hand-over comes on the next frame, which also ends the display
    // and hides the instance.
    EXPECT_EQ(items.FindInventoryEquipmentById("HELM_1"), nullptr);
    objects->Update(kFrame);
    EXPECT_FALSE(objects->m_displayActive);
    EXPECT_FALSE(item->visible);
    ASSERT_NE(items.FindInventoryEquipmentById("HELM_1"), nullptr);
    EXPECT_EQ(items.FindInventoryEquipmentById("HELM_1")->quantity, 1);
}

TEST_F(ObtainedItem, NamesQuantitiesAndItemsAfterAnEquipmentChest)
{
    objects->OpenInteractableObject(HelmChest(3));
    // A helm of quantity 3 shows only its name but puts all three into the inventory.
    EXPECT_EQ(RunDisplay(), (std::vector<std::string> {"Obtained", "Iron Helm"}));   // equipment: the bare name
    EXPECT_EQ(items.FindInventoryEquipmentById("HELM_1")->quantity, 3);

    const size_t channels = m_system->m_channels.size();
    objects->OpenInteractableObject(ItemChest(1, 3, "Potion"));
    // Several consumables show the count and the name with an s appended; a single one shows the
    // bare name.
    EXPECT_EQ(RunDisplay(), (std::vector<std::string> {"Obtained", "3 Potions"}));
    EXPECT_EQ(Quantity(1), 3);
    EXPECT_EQ(items.FindInventoryEquipmentById("HELM_1")->quantity, 3);   // not the earlier helm again
    // The item chest plays exactly one sound, from the item rule, since it has no equipment type.
    ASSERT_EQ(m_system->m_channels.size(), channels + 1);
    EXPECT_EQ(PathOf(LastChannel()), "media/sounds/sfx/item.wav");

    objects->OpenInteractableObject(ItemChest(2, 1, "Ether"));
    EXPECT_EQ(RunDisplay(), (std::vector<std::string> {"Obtained", "Ether"}));
    EXPECT_EQ(Quantity(2), 1);

    // No consumable of that type: nothing is counted.
    objects->OpenInteractableObject(ItemChest(9, 2, "Gem"));
    // An unregistered type still shows its plural text, but no type's count changes.
    EXPECT_EQ(RunDisplay(), (std::vector<std::string> {"Obtained", "2 Gems"}));
    EXPECT_EQ(Quantity(1), 3);
    EXPECT_EQ(Quantity(2), 1);
}

TEST_F(ObtainedItem, OneInstanceAndOneModelPerItemModel)
{
    objects->OpenInteractableObject(ItemChest(1, 1, "Potion"));
    ModelInstance* first = objects->m_displayInstance;
    RunDisplay();
    objects->OpenInteractableObject(ItemChest(1, 1, "Potion"));
    ModelInstance* shown = objects->m_displayInstance;
    // Each display gets a new instance, yet the template holds only one, so the previous one is no
    // longer in the template.
    EXPECT_NE(shown, first);
    EXPECT_EQ(instances->FindTemplate("media/assets/qbt/items/potion.qbt")->instances.size(), 1u);
    RunDisplay();

    // A chest without an item model shows the last item again; a name that is no model name is
    // refused and keeps it too.
    WorldObject* plain = ItemChest(1, 1, "Potion");
    plain->itemModelFileName.clear();
    objects->OpenInteractableObject(plain);
    EXPECT_EQ(objects->m_displayInstance, shown);
    EXPECT_EQ(RunDisplay(), (std::vector<std::string> {"Obtained", "Potion"}));
    // Each refused name breaks the stated rule: a parent step, an extension, a leading slash, an
    // empty segment, a trailing slash.
    for (const char* bad : {"../../secret", "items/potion.qbt", "/items/potion", "items//potion", "items/"}) {
        SCOPED_TRACE(bad);
        WorldObject* odd = ItemChest(1, 1, "Potion");
        odd->itemModelFileName = bad;
        testing::internal::CaptureStdout();
        // Called directly, without opening, so only the name guard is exercised.
        objects->ShowObtainedItem(odd);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("[ERROR] Refusing the item model name \"") + bad +
                      "\": only [A-Za-z0-9_-] names joined by \"/\" are read.\n");
        EXPECT_EQ(objects->m_displayInstance, shown);
    }
    // Refusals load nothing, so the potion template still has one instance.
    EXPECT_EQ(instances->FindTemplate("media/assets/qbt/items/potion.qbt")->instances.size(), 1u);
}

TEST_F(ObtainedItem, WithoutAnyItemModelOnlyTheHandOverHappens)
{
    WorldObject* chest = ItemChest(1, 2, "Potion");
    chest->itemModelFileName.clear();
    objects->OpenInteractableObject(chest);
    // With no item model now or from an earlier display, no instance is made.
    EXPECT_EQ(objects->m_displayInstance, nullptr);
    // No texts and no sound, yet the two potions are still counted.
    EXPECT_TRUE(RunDisplay().empty());
    EXPECT_EQ(Quantity(1), 2);
    EXPECT_TRUE(m_system->m_channels.empty());
}

TEST_F(ObtainedItem, ClearOrAFreedChestDuringTheDisplay)
{
    // The map is cleared while the item spins: the display ends and hands nothing over.
    objects->OpenInteractableObject(HelmChest());
    for (int frame = 0; frame < 10; ++frame) {
        objects->Update(kFrame);
    }
    // Clear ends the display at once, hides the instance and drops the pending helm, so further
    // frames hand nothing over.
    objects->Clear();
    EXPECT_FALSE(objects->m_displayActive);
    EXPECT_FALSE(objects->m_displayInstance->visible);
    RunDisplay();
    EXPECT_EQ(items.FindInventoryEquipmentById("HELM_1"), nullptr);

    // The opened chest is removed and freed meanwhile: its helm still arrives.
    WorldObject* chest = HelmChest();
    objects->OpenInteractableObject(chest);
    // The display keeps the contents it needs from opening, so freeing the chest does not stop the
    // helm arriving.
    objects->RemoveObject(chest);
    RunDisplay();
    EXPECT_TRUE(objects->m_interactableObjects.empty());
    ASSERT_NE(items.FindInventoryEquipmentById("HELM_1"), nullptr);
}

TEST_F(ObtainedItem, AChestOpenedDuringTheDisplayReplacesItsContents)
{
    objects->OpenInteractableObject(HelmChest());
    for (int frame = 0; frame < 8; ++frame) {
        objects->Update(kFrame);
    }
    const float timer = objects->m_displayTimer;
    // Opening a second chest mid-display swaps the name and contents but keeps the timer, so only
    // the two potions arrive and the helm never does.
    objects->OpenInteractableObject(ItemChest(1, 2, "Potion"));
    EXPECT_FLOAT_EQ(objects->m_displayTimer, timer);   // the clocks run on
    EXPECT_EQ(objects->m_displayName, "Potion");
    RunDisplay();
    EXPECT_EQ(Quantity(1), 2);
    EXPECT_EQ(items.FindInventoryEquipmentById("HELM_1"), nullptr);
}
