// Making one collection character as the roster intake does in one frame, without a GPU: create it
// from its record, put seven items on it by name and give it a pet, then free it.
#include "battle/CharacterContext.h"
#include "battle/Player.h"
#include "characters/LumexBuddyDatabase.h"
#include "core/GuiImageLoader.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"
#include "party/CharacterManager.h"
#include "render/GpuMode.h"
#include "skills/SkillDatabase.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Hands out handles without decoding pictures: the figure is about the character, not PNG reading.
class CountingImageLoader : public GuiImageLoader {
public:
    bool LoadImage(const std::string&, int& handle) override
    {
        handle = ++m_next;
        return true;
    }
    void DeleteImage(int) override {}

private:
    int m_next = 0;
};

void BM_CreateKobitCharacterWithSevenItemsAndAPet(benchmark::State& state)
{
    const fs::path previous = fs::current_path();
    fs::current_path(fs::canonical("/proc/self/exe").parent_path().parent_path());
    SetGpuMode(GPU_MODE__OFF);
    // The game's diagnostics go to standard output; keep them out of the figures.
    std::fflush(stdout);
    const int savedStdout = ::dup(1);
    const int devNull = ::open("/dev/null", O_WRONLY);
    ::dup2(devNull, 1);

    CountingImageLoader images;
    GuiImageLoader* loader = &images;
    SkillDatabase skills(nullptr);
    SkillDatabase* skillsPointer = &skills;
    LumexBuddyDatabase collection;
    LumexBuddyDatabase* collectionPointer = &collection;
    ItemManager store;
    ItemManager* storePointer = &store;
    const struct {
        int slot, weaponClass, armorClass;
        const char* id;
        const char* fileName;
    } items[] = {
        {EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD, ARMOR_CLASS__NONE, "B_SWORD", "weapons/OB_SWORD"},
        {EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__SHIELD, ARMOR_CLASS__NONE, "B_SHIELD", "weapons/OB_SHIELD"},
        {EQUIPMENT_TYPE__EQUIP_HEAD, WEAPON_CLASS__ARMOR, ARMOR_CLASS__ANY, "B_HELM", "armor/OB_FIGHTER_HELM"},
        {EQUIPMENT_TYPE__EQUIP_BODY, WEAPON_CLASS__ARMOR, ARMOR_CLASS__ANY, "B_ARMOR", "armor/OB_FIGHTER_ARMOR"},
        {EQUIPMENT_TYPE__EQUIP_HANDS, WEAPON_CLASS__ARMOR, ARMOR_CLASS__ANY, "B_GLOVES", "armor/OB_FIGHTER_GLOVES"},
        {EQUIPMENT_TYPE__EQUIP_FEET, WEAPON_CLASS__ARMOR, ARMOR_CLASS__ANY, "B_BOOTS", "armor/OB_FIGHTER_BOOTS"},
        {EQUIPMENT_TYPE__EQUIP_ACCESSORY, WEAPON_CLASS__ARMOR, ARMOR_CLASS__ANY, "B_RING",
         "accessory/ACCESSORY_EPIC_HAWKNIGHT_WINGS"},
    };
    for (const auto& item : items) {
        store.AddEquipmentDefinition(item.slot, item.weaponClass, item.armorClass, item.id, item.fileName, item.id, "",
                                     1, 0.0f)
            ->rarity = RARITY__STARTER;
    }
    CharacterContext context;
    context.guiImageLoader = &loader;
    context.skillDatabase = &skillsPointer;
    context.lumexBuddyDatabase = &collectionPointer;
    context.itemManager = &storePointer;
    CharacterManager manager(nullptr, nullptr, nullptr);
    manager.m_context = &context;

    int index = 0;
    for (auto _ : state) {
        Player* p = manager.CreateKobitCharacter(index);   // record 0 and its neighbours: Squires and others
        p->m_class = 0;   // a Squire, so that all seven items fit whatever the record's class
        p->ApplyClass();
        p->EquipByNames("B_SWORD", "B_SHIELD", "B_HELM", "B_ARMOR", "B_GLOVES", "B_BOOTS", "B_RING", false, false);
        p->EquipPet("Cat", false);
        benchmark::DoNotOptimize(p->m_model.get());
        delete p;
        index = (index + 1) % 20;
    }
    std::fflush(stdout);
    ::dup2(savedStdout, 1);
    ::close(savedStdout);
    ::close(devNull);
    fs::current_path(previous);
}

} // namespace

BENCHMARK(BM_CreateKobitCharacterWithSevenItemsAndAPet)->Unit(benchmark::kMillisecond);
