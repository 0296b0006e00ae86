/*
 * Holds one row per object kind, indexed by kind number, with its display name, default scale,
 * model folder and model entries, and answers name, scale and model-path queries from that table.
 * A kind outside the table gets an empty name, a scale of 1.0 and an empty path list. The path
 * lists for every kind are built together on the first path request and then kept.
 */
#include "world/ObjectCatalogue.h"

#include "world/WorldEnums.h"

#include <array>
#include <initializer_list>

namespace {

// One kind's row: kKinds[k] describes kind k, and the order of its entries is the variant order of
// that kind's models.
struct KindRow {
    const char* name;
    float defaultScale;
    const char* folder;   // the entries of a row share their first entry's folder
    std::initializer_list<const char*> entries;
};

// Row 0 has an empty folder and no entries, so kind 0 never has catalogue models.
const KindRow kKinds[kObjectKindCount] = {
    {"SingleInstanceObject", 0.06f, "", {}},
    {"Grass", 0.075f, "world_objects/", {"grass1", "grass2", "grass3", "grass4"}},
    {"Tree", 0.14f, "world_objects/", {"tree2", "tree3", "palm_tree"}},
    {"Statue", 0.075f, "world_objects/", {"statue1", "statue2", "statue3", "sphinx1", "sphinx2"}},
    {"Chest", 0.06f, "items/", {"chest"}},
    {"TargetDummy", 0.06f, "items/", {"target_dummy", "target_dummy2"}},
    {"QuestBoard", 0.06f, "items/", {"quest_board"}},
    {"Tombstone", 0.07f, "items/", {"tombstone1", "tombstone2"}},
    {"Sword", 0.075f, "items/", {"sword_1", "sword_2", "sword_3"}},
    {"Fence", 0.075f, "items/", {"fence_1", "fence_2"}},
    {"WoodLog", 0.06f, "world_objects/", {"wood_log_1", "wood_stump_1"}},
    {"Anvil", 0.09f, "items/", {"anvil"}},
    {"Create", 0.06f, "items/", {"crate", "crate2"}},
    {"Sand Pillar", 0.1f, "world_objects/", {"sand_pillar"}},
    {"Sand Portal", 0.12f, "world_objects/", {"sand_portal"}},
    {"Cactus", 0.12f, "world_objects/cactus/",
     {"CacusBush", "Desert_CactusL", "Desert_CactusM", "Desert_CactusS", "Desert_StackedCactus", "GroupCactus",
      "LargeCircleCactus", "SplitCactus", "TinyCactus", "TripleCactus"}},
    {"Skeleton", 0.12f, "world_objects/", {"skeleton_bones1", "skeleton_bones2"}},
    {"Pyramid", 0.12f, "world_objects/", {"pyramid"}},
    {"Egg", 0.06f, "world_objects/", {"egg_blue", "egg_golden", "egg_green", "egg_purple", "egg_red"}},
    {"Construction", 0.06f, "world_objects/", {"construction_barrier", "construction_cone"}},
    {"Minecart", 0.07f, "world_objects/", {"minecart", "minecart_fallen", "minecart_full", "mine_tracks"}},
    {"Stalagmite", 0.09f, "world_objects/", {"stalagmite_1", "stalagmite_2", "stalagmite_3"}},
    {"MineTorch", 0.095f, "world_objects/", {"mine_torch1", "mine_torch2"}},
    {"MineOre", 0.1f, "world_objects/", {"ore_blue_1", "ore_blue_2"}},
};

// Guards every index into kKinds and into the path array.
bool IsKind(int kind)
{
    return kind >= 0 && kind < kObjectKindCount;
}

} // namespace

std::string GetObjectKindName(int kind)
{
    return IsKind(kind) ? kKinds[kind].name : "";
}

float GetObjectKindDefaultScale(int kind)
{
    return IsKind(kind) ? kKinds[kind].defaultScale : 1.0f;
}

const std::vector<std::string>& GetObjectCatalogueModelPaths(int kind)
{
    // Built on the first call and kept; a function-local static is initialized only once, even if
    // calls race. Each path is the prefix, the row's folder and the entry plus ".qbt": kind 1's
    // "grass1" gives "media/assets/qbt/world_objects/grass1.qbt".
    static const std::array<std::vector<std::string>, kObjectKindCount> paths = [] {
        std::array<std::vector<std::string>, kObjectKindCount> built;
        for (int k = 0; k < kObjectKindCount; ++k) {
            for (const char* entry : kKinds[k].entries) {
                built[k].push_back(std::string("media/assets/qbt/") + kKinds[k].folder + entry + ".qbt");
            }
        }
        return built;
    }();
    // Returned for unknown kinds, so the function can hand back a reference in every case.
    static const std::vector<std::string> none;
    return IsKind(kind) ? paths[kind] : none;
}
