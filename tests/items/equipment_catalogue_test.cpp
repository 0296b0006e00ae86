// The item tables built at start-up: catalogue order, the counts and distributions the catalogue
// promises, the value rules every entry follows, the further definitions and the open-beta grant.
#include "support/FakeImageLoader.h"

#include "game/TeskGame.h"
#include "items/Equipment.h"
#include "items/EquipmentCatalogue.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"
#include "skills/SkillEnums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Builds the item tables on the game singleton, with a fake image loader and the fixture's own
// item store, and checks them against rules restated here. The store holds 654 catalogue entries
// followed by 11 further definitions. The tests cover block order, counts by rarity, element,
// icon, family and class, the damage, stat and chance rules for weapons and armour, elemental
// variants against their base items, armour sets, descriptions, and the open-beta grant to the
// inventory. The helpers above the tests read an entry's family, rarity and element from its id
// and rebuild generic descriptions and icon stems, apart from the catalogue code. Catalogue and
// Def read the store that BuildItemTables fills, so each test builds first.
constexpr size_t kCatalogueIds = 654;
// The definitions stored after the catalogue, in the order the store test checks.
constexpr size_t kOtherDefinitions = 11;

// The game object with an item store of its own, built the way Init builds it.
struct ItemTablesTest : testing::Test {
    FakeImageLoader images;
    ItemManager items;
    // GetInstance returns one shared game object, so the fixture points it at this store and
    // resets the pointer in its destructor.
    TeskGame* game = TeskGame::GetInstance();
    // Counts roster clears during a build and records the store size at the clear; 999 stays when
    // no clear happened.
    int rosterClears = 0;
    size_t storeSizeAtRosterClear = 999;

    ItemTablesTest()
    {
        items.m_guiImageLoader = &images;
        game->m_itemManager = &items;
        // The online-only build makes BuildItemTables also grant the open-beta items to the
        // inventory.
        game->m_onlineOnlyBuild = true;
        // The callback only records. It captures this, so the destructor must clear it before the
        // fixture goes away.
        game->m_clearPartyRoster = [this] {
            ++rosterClears;
            storeSizeAtRosterClear = items.m_dataStore.size();
        };
    }
    ~ItemTablesTest() override
    {
        // Frees the store's records, then unhooks the singleton from this store and callback, so
        // no later test reaches a fixture that is gone.
        items.Destroy();
        game->m_itemManager = nullptr;
        game->m_clearPartyRoster = nullptr;
    }

    // Records a failure for a missing id and then returns a blank static record, so the test goes
    // on reading default fields instead of dereferencing null.
    const Equipment& Def(const std::string& id)
    {
        const Equipment* e = items.FindEquipmentById(id);
        EXPECT_NE(e, nullptr) << id;
        static Equipment none(nullptr, 0, 0, 0, "", "", "", "", 0, 0.0f);
        return e ? *e : none;
    }
};

// ---- what the catalogue's rules say, independent of the table ----

struct Family {
    // The id prefix of the block, followed by an underscore in each id.
    const char* prefix;
    int equipType;
    int weaponClass;
    // The kind word quoted in generic descriptions.
    const char* kind;
};
// In block order.
const Family kFamilies[] = {
    {"ACCESSORY", EQUIPMENT_TYPE__EQUIP_ACCESSORY, WEAPON_CLASS__ARMOR, "accessory"},
    {"AXE", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__AXE, "axe"},
    {"CHEST", EQUIPMENT_TYPE__EQUIP_BODY, WEAPON_CLASS__ARMOR, "chest"},
    {"CROSSBOW", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__CROSSBOW, "crossbow"},
    {"DAGGER", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__DAGGER, "dagger"},
    {"GLOVES", EQUIPMENT_TYPE__EQUIP_HANDS, WEAPON_CLASS__ARMOR, "gloves"},
    {"GUN", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__PISTOL, "gun"},
    {"HEAD", EQUIPMENT_TYPE__EQUIP_HEAD, WEAPON_CLASS__ARMOR, "head"},
    {"INSTRUMENT", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__MUSICAL_INSTRUMENT, "instrument"},
    {"KATANA", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__KATANA, "katana"},
    {"LEGS", EQUIPMENT_TYPE__EQUIP_FEET, WEAPON_CLASS__ARMOR, "legs"},
    {"MACE", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__MACE, "mace"},
    {"MAGICAL_ARTIFACT", EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__MAGIC_ARTIFACT, "magical artifact"},
    {"MONK_FISTS", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__BARE_HANDS, "monk fists"},
    {"ONE_HANDED_SWORD", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD, "one handed sword"},
    {"SHIELD", EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__SHIELD, "shield"},
    {"SPEAR", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SPEAR, "spear"},
    {"STAFF", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__STAFF, "staff"},
    {"TWO_HANDED_BOW", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__BOW, "two handed bow"},
    {"TWO_HANDED_SWORD", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__TWO_HANDED_SWORD, "two handed sword"},
    {"WAND", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__WAND, "wand"},
};

// The block an entry stands in: by its slot and, for weapons, its class.
int FamilyIndex(const Equipment& e)
{
    // Matches slot and class together. Armour blocks share the armour class and differ by slot,
    // while weapon blocks differ by class. A record fitting no block, such as the quiver with its
    // items class, gives -1.
    for (int i = 0; i < static_cast<int>(std::size(kFamilies)); ++i) {
        const Family& f = kFamilies[i];
        if (f.equipType == e.equipType && f.weaponClass == e.weaponClass) {
            return i;
        }
    }
    return -1;
}

bool IsWeapon(const Equipment& e)
{
    // Both hand slots count as weapons, so shields and magical artifacts are weapons here.
    return e.equipType == EQUIPMENT_TYPE__WEAPON_RIGHT || e.equipType == EQUIPMENT_TYPE__WEAPON_LEFT;
}

bool IsOpenBeta(const Equipment& e)
{
    // rfind from position 0 tests only the start of the id.
    return e.equipmentId.rfind("OB_", 0) == 0;
}

bool IsHeavyGroup(int weaponClass)
{
    // The classes that use the larger primary-stat and effect-chance tables in the weapon rules.
    switch (weaponClass) {
    case WEAPON_CLASS__TWO_HANDED_SWORD:
    case WEAPON_CLASS__SPEAR:
    case WEAPON_CLASS__KATANA:
    case WEAPON_CLASS__BARE_HANDS:
    case WEAPON_CLASS__BOW:
    case WEAPON_CLASS__MUSICAL_INSTRUMENT:
        return true;
    default:
        return false;
    }
}

const char* RarityWord(int rarity)
{
    // Index 0 is unused. Rarities 1 to 7 map to the lowercase words of generic descriptions, and
    // anything else to ?.
    static const char* const words[] = {"", "starter", "common", "uncommon", "rare", "epic", "legendary", "godly"};
    return rarity >= 1 && rarity <= 7 ? words[rarity] : "?";
}

const char* WeightWord(int armorClass)
{
    // The weight word of an armour description, keyed by armour class; ANY gives all.
    switch (armorClass) {
    case ARMOR_CLASS__CLOTH: return "light";
    case ARMOR_CLASS__LEATHER: return "medium";
    case ARMOR_CLASS__PLATE: return "heavy";
    case ARMOR_CLASS__ANY: return "all";
    default: return "?";
    }
}

// One element's id word, its element value and the suffix a variant's display name gains, e.g.
// _FIRE gives " of the Flame".
struct ElementWord {
    const char* word;
    int element;
    const char* suffix;
};
const ElementWord kElementWords[] = {
    {"DARK", ELEMENTAL_TYPE__DARK, " of Darkness"},       {"EARTH", ELEMENTAL_TYPE__EARTH, " of Dirt"},
    {"FIRE", ELEMENTAL_TYPE__FIRE, " of the Flame"},      {"HOLY", ELEMENTAL_TYPE__HOLY, " of the Angel"},
    {"ICE", ELEMENTAL_TYPE__ICE, " of the Glacier"},      {"LIGHTNING", ELEMENTAL_TYPE__LIGHTNING, " of the Storm"},
    {"POISON", ELEMENTAL_TYPE__POISON, " of the Plague"}, {"WATER", ELEMENTAL_TYPE__WATER, " of the Sea"},
    {"WIND", ELEMENTAL_TYPE__WIND, " of the Cyclone"},
};

// Rarity words as written in ids, indexed like RarityWord.
const char* const kRarityIdWords[] = {"", "STARTER", "COMMON", "UNCOMMON", "RARE", "EPIC", "LEGENDARY", "GODLY"};

// The id split into family prefix, rarity and name words; the element word of a variant.
struct ParsedId {
    // -1 when no family block fits the record.
    int family = -1;
    // 0 when the id holds no rarity word; open-beta ids always keep 0.
    int rarity = 0;
    std::string nameWords;     // without the element word of a variant
    const ElementWord* elementWord = nullptr;
};

ParsedId ParseId(const Equipment& e)
{
    // Worked: SPEAR_LEGENDARY_TRIDENT_HOLY loses SPEAR_, LEGENDARY_ gives rarity 6, and the tail
    // _HOLY gives the holy element word, leaving TRIDENT. CHEST_HEAVY_LEGENDARY_ASH_ARMOR loses
    // CHEST_, the weight HEAVY_ and then LEGENDARY_, leaving ASH_ARMOR.
    ParsedId p;
    p.family = FamilyIndex(e);
    // Open-beta ids carry no family prefix, so parsing stops with the family index set, rarity 0
    // and empty name words.
    if (IsOpenBeta(e) || p.family < 0) {
        return p;
    }
    // The +1 also drops the underscore after the prefix.
    std::string rest = e.equipmentId.substr(std::string(kFamilies[p.family].prefix).size() + 1);
    for (const char* weight : {"LIGHT_", "MEDIUM_", "HEAVY_", "ALL_"}) {
        // Only armour and accessory ids carry a weight word after the prefix.
        if (!IsWeapon(e) && rest.rfind(weight, 0) == 0) {
            rest = rest.substr(std::string(weight).size());
        }
    }
    // Each test is anchored at the start of the rest, so COMMON_ cannot match an UNCOMMON_ id.
    for (int r = 1; r <= 7; ++r) {
        std::string word = std::string(kRarityIdWords[r]) + "_";
        if (rest.rfind(word, 0) == 0) {
            p.rarity = r;
            rest = rest.substr(word.size());
        }
    }
    // Element words are read only at the end of weapon ids. An element word in an accessory id, as
    // in the wards, makes no variant, and the length check leaves at least one character of name.
    if (IsWeapon(e)) {
        for (const ElementWord& w : kElementWords) {
            std::string tail = std::string("_") + w.word;
            if (rest.size() > tail.size() && rest.compare(rest.size() - tail.size(), tail.size(), tail) == 0) {
                p.elementWord = &w;
                rest = rest.substr(0, rest.size() - tail.size());
            }
        }
    }
    p.nameWords = rest;
    return p;
}

// Rebuilds the generated text from the chosen article, the rarity word and the quoted kind, adding
// a weight clause for anything that is not a weapon. A leather chest at epic gives A epic 'chest'
// that's pretty medium. The record must belong to a family block.
std::string GenericDescription(const Equipment& e, int rarity, bool article_an)
{
    std::string text = std::string(article_an ? "An " : "A ") + RarityWord(rarity) + " '" +
                       kFamilies[FamilyIndex(e)].kind + "'";
    if (!IsWeapon(e)) {
        text += std::string(" that's pretty ") + WeightWord(e.armorClass);
    }
    return text;
}

// True when the text equals the generated form at the record's own rarity, with either article.
bool IsGenericDescription(const Equipment& e)
{
    return e.displayDescription == GenericDescription(e, e.rarity, false) ||
           e.displayDescription == GenericDescription(e, e.rarity, true);
}

// The icon and model folder: weapons, accessory, or armor for every other slot.
std::string Folder(const Equipment& e)
{
    if (IsWeapon(e)) {
        return "weapons";
    }
    return e.equipType == EQUIPMENT_TYPE__EQUIP_ACCESSORY ? "accessory" : "armor";
}

// The stem of the icon path "equipment/icons/<folder>/<stem>.png".
std::string IconStem(const Equipment& e)
{
    std::string prefix = "equipment/icons/" + Folder(e) + "/";
    const std::string& path = e.equipmentImagePath;
    // Returns the file name between the folder prefix and .png. A path outside the entry's folder,
    // or one that does not end in .png, comes back as a marker text that equals no id.
    if (path.rfind(prefix, 0) != 0 || path.size() < prefix.size() + 4 ||
        path.compare(path.size() - 4, 4, ".png") != 0) {
        return "<bad path " + path + ">";
    }
    return path.substr(prefix.size(), path.size() - prefix.size() - 4);
}

const char* ElementName(int element)
{
    // Names indexed by element value 0 to 10; other values give ?.
    static const char* const names[] = {"none", "fire", "water", "ice", "wind", "lightning",
                                        "earth", "holy", "dark", "poison", "leech"};
    return element >= 0 && element <= 10 ? names[element] : "?";
}

std::vector<const Equipment*> Catalogue(const ItemManager& items)
{
    // The first kCatalogueIds store entries. The store must already hold that many, so
    // BuildItemTables has to run first.
    return {items.m_dataStore.begin(), items.m_dataStore.begin() + kCatalogueIds};
}

} // namespace

TEST_F(ItemTablesTest, StoreHoldsTheCatalogueThenTheOtherDefinitions)
{
    game->BuildItemTables();

    // 654 catalogue ids plus 11 further definitions make 665 records.
    ASSERT_EQ(items.m_dataStore.size(), kCatalogueIds + kOtherDefinitions);
    EXPECT_EQ(EquipmentCatalogue().size(), kCatalogueIds);
    EXPECT_EQ(items.m_dataStore.front()->equipmentId, "ACCESSORY_COMMON_PUZZLE_PENDANT");
    EXPECT_EQ(items.m_dataStore[kCatalogueIds - 1]->equipmentId, "ACCESSORY_COMMON_TROPHY");
    const char* const others[] = {"BOW_QUIVER", "FLOWERS", "COIN", "DOGECOIN", "DIAMOND", "HEALTH_POTION",
                                  "MANA_POTION", "HOODIE", "JACKET", "VEST", "TSHIRT"};
    // The further definitions follow the catalogue directly, in this order.
    for (size_t i = 0; i < std::size(others); ++i) {
        EXPECT_EQ(items.m_dataStore[kCatalogueIds + i]->equipmentId, others[i]);
    }

    // Every definition was added once: quantity 1 (the repeated Hand Cannon is not added twice),
    // cost 100, ids unique and within their lengths.
    std::set<std::string> ids;
    for (const Equipment* e : items.m_dataStore) {
        SCOPED_TRACE(e->equipmentId);
        // insert returns false for an id already seen, so any duplicate fails.
        EXPECT_TRUE(ids.insert(e->equipmentId).second);
        EXPECT_EQ(e->quantity, 1);
        EXPECT_FLOAT_EQ(e->currencyCost, 100.0f);
        EXPECT_EQ(e->movement, 0);
        EXPECT_FALSE(e->nftItem);
    }
    for (const Equipment* e : Catalogue(items)) {
        SCOPED_TRACE(e->equipmentId);
        // Limits are in bytes, so a two-byte letter counts twice.
        EXPECT_LE(e->equipmentId.size(), 51u);
        EXPECT_LE(e->displayName.size(), 33u);     // every catalogue name is plain ASCII but one letter
        EXPECT_LE(e->displayDescription.size(), 65u + 2u);
        // Catalogue ids use only capital letters, digits and underscores.
        EXPECT_EQ(e->equipmentId.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"), std::string::npos);
    }
    // 665 definitions plus the 36 granted inventory copies give 701 loads.
    EXPECT_EQ(images.loaded.size(), kCatalogueIds + kOtherDefinitions + 36u);   // one picture per record
}

TEST_F(ItemTablesTest, CatalogueOrderIsBlocksOfFamiliesInByteOrder)
{
    game->BuildItemTables();
    const auto catalogue = Catalogue(items);
    // The last three catalogue entries stand outside the block order, so they are checked by
    // position and left out of the order check.
    const std::vector<std::string> closing = {"STAFF_RARE_MAGIC_STAFF", "GUN_LEGENDARY_SNOWBALL_LAUNCHER",
                                              "ACCESSORY_COMMON_TROPHY"};
    for (size_t i = 0; i < closing.size(); ++i) {
        EXPECT_EQ(catalogue[kCatalogueIds - closing.size() + i]->equipmentId, closing[i]);
    }
    // The candy-cane daggers stand between the wind Balisong and the Enchanted Mageblade.
    std::vector<std::string> body;
    for (size_t i = 0; i + closing.size() < kCatalogueIds; ++i) {
        body.push_back(catalogue[i]->equipmentId);
    }
    auto at = std::find(body.begin(), body.end(), "DAGGER_RARE_BALISONG_WIND");
    // at + 3 must lie inside body before the three following entries are read.
    ASSERT_TRUE(at != body.end() && at + 3 < body.end());
    EXPECT_EQ(at[1], "DAGGER_EPIC_CANDY_CANE_DAGGERS_RED");
    EXPECT_EQ(at[2], "DAGGER_EPIC_CANDY_CANE_DAGGERS_GREEN");
    EXPECT_EQ(at[3], "DAGGER_RARE_ENCHANTED_MAGEBLADE");

    int previousFamily = -1;
    std::string previousId;
    for (size_t i = 0; i < body.size(); ++i) {
        const Equipment* e = catalogue[i];
        SCOPED_TRACE(e->equipmentId);
        int family = FamilyIndex(*e);
        ASSERT_GE(family, 0);
        // Open-beta ids lack the family prefix, so only the other ids are held to it.
        if (!IsOpenBeta(*e)) {
            EXPECT_EQ(e->equipmentId.rfind(std::string(kFamilies[family].prefix) + "_", 0), 0u);
        }
        // A family index lower than the previous entry's means a block started again; the ASSERT
        // stops the loop at the first such break.
        ASSERT_GE(family, previousFamily) << "blocks out of order";
        // The candy-cane pair is out of byte order, so any comparison with a candy-cane id on
        // either side is skipped.
        bool candy = e->equipmentId.find("CANDY_CANE") != std::string::npos ||
                     previousId.find("CANDY_CANE") != std::string::npos;
        if (family == previousFamily && !candy) {
            EXPECT_LT(previousId, e->equipmentId);   // std::string compares bytes
        }
        previousFamily = family;
        previousId = e->equipmentId;
    }
}

TEST_F(ItemTablesTest, DistributionsByRarityElementIconAndDescription)
{
    game->BuildItemTables();
    std::map<int, int> byRarity;
    std::map<std::string, int> byElement;
    int ownIcon = 0, baseIcon = 0, missingIcon = 0, generic = 0, flavour = 0, noModel = 0;
    std::map<std::string, int> missingByFolder;
    for (const Equipment* e : Catalogue(items)) {
        ++byRarity[e->rarity];
        ++byElement[ElementName(e->elementalType)];
        std::string stem = IconStem(*e);
        // An entry has its own icon when the stem is its id, a shared one when the stem names
        // another entry, and none when the stem is MISSING_ICON. The three counts add up to 654:
        // 346 + 210 + 98.
        if (stem == e->equipmentId) {
            ++ownIcon;
        } else if (stem == "MISSING_ICON") {
            ++missingIcon;
            ++missingByFolder[Folder(*e)];
        } else {
            ++baseIcon;
        }
        (IsGenericDescription(*e) ? generic : flavour)++;
        // A bool adds as 0 or 1.
        noModel += e->fileName == "---";
        // An entry without a model has --- as its file name; any other has its folder, a slash and
        // its own id.
        EXPECT_TRUE(e->fileName == "---" || e->fileName == Folder(*e) + "/" + e->equipmentId) << e->equipmentId;
    }
    // The rarity counts sum to 654, so no catalogue entry has rarity none.
    EXPECT_EQ(byRarity, (std::map<int, int>{{RARITY__STARTER, 40}, {RARITY__COMMON, 41}, {RARITY__UNCOMMON, 91},
                                             {RARITY__RARE, 153}, {RARITY__EPIC, 210}, {RARITY__LEGENDARY, 111},
                                             {RARITY__GODLY, 8}}));
    // The ten counts sum to 654, 248 of them without an element; no entry has leech.
    EXPECT_EQ(byElement, (std::map<std::string, int>{{"fire", 48}, {"water", 41}, {"ice", 38}, {"wind", 38},
                                                      {"lightning", 44}, {"earth", 54}, {"holy", 45}, {"dark", 52},
                                                      {"poison", 46}, {"none", 248}}));
    EXPECT_EQ(ownIcon, 346);
    EXPECT_EQ(baseIcon, 210);
    EXPECT_EQ(missingIcon, 98);
    EXPECT_EQ(missingByFolder, (std::map<std::string, int>{{"weapons", 70}, {"armor", 20}, {"accessory", 8}}));
    // Generic and flavour descriptions split the 654 entries 308 to 346.
    EXPECT_EQ(generic, 308);
    EXPECT_EQ(flavour, 346);
    EXPECT_EQ(noModel, 17);
}

TEST_F(ItemTablesTest, CountsPerFamilySlotClassAndRarity)
{
    game->BuildItemTables();
    // Family sizes, open-beta entries included.
    std::map<std::string, int> perFamily;
    // [slot/class][rarity] for weapons, [slot/armour class][rarity] for armour.
    std::map<std::string, std::vector<int>> table;
    int weapons = 0;
    for (const Equipment* e : Catalogue(items)) {
        ++perFamily[kFamilies[FamilyIndex(*e)].prefix];
        // Weapons are keyed by class, as w and the class value. Armour and accessories are keyed
        // by slot and armour class, as a<slot>/<class>.
        std::string key = IsWeapon(*e) ? "w" + std::to_string(e->weaponClass)
                                       : "a" + std::to_string(e->equipType) + "/" + std::to_string(e->armorClass);
        auto& row = table[key];
        // resize keeps counts already present, so repeating it only sizes a new row to the eight
        // rarity slots 0 to 7.
        row.resize(8);
        ++row[e->rarity];
        weapons += IsWeapon(*e);
    }
    // 417 weapons leave 237 armour and accessory entries.
    EXPECT_EQ(weapons, 417);
    // The weapon families sum to 417 and the others to 237; open-beta entries count in their
    // families.
    EXPECT_EQ(perFamily, (std::map<std::string, int>{
                             {"ONE_HANDED_SWORD", 67}, {"AXE", 37}, {"MACE", 34}, {"DAGGER", 39},
                             {"TWO_HANDED_SWORD", 36}, {"SPEAR", 18}, {"KATANA", 8}, {"MONK_FISTS", 11},
                             {"TWO_HANDED_BOW", 24}, {"CROSSBOW", 24}, {"GUN", 43}, {"WAND", 15},
                             {"INSTRUMENT", 14}, {"STAFF", 25}, {"SHIELD", 12}, {"MAGICAL_ARTIFACT", 10},
                             {"HEAD", 63}, {"CHEST", 50}, {"GLOVES", 49}, {"LEGS", 50}, {"ACCESSORY", 25}}));
    auto W = [](int c) { return std::string("w").append(std::to_string(c)); };
    auto A = [](int slot, int a) {
        return std::string("a").append(std::to_string(slot)).append("/").append(std::to_string(a));
    };
    // Each row sums to its family's size: swords give 1 + 4 + 21 + 24 + 5 + 12 = 67, and the four
    // head rows give 16 + 19 + 16 + 12 = 63. The twelve commons of the head ANY row are the
    // cosmetic heads.
    const std::map<std::string, std::vector<int>> expected = {
        // none, starter, common, uncommon, rare, epic, legendary, godly
        {W(WEAPON_CLASS__SWORD), {0, 1, 4, 21, 24, 5, 12, 0}},
        {W(WEAPON_CLASS__AXE), {0, 2, 1, 3, 12, 7, 11, 1}},
        {W(WEAPON_CLASS__MACE), {0, 0, 2, 11, 11, 8, 2, 0}},
        {W(WEAPON_CLASS__DAGGER), {0, 2, 2, 11, 14, 8, 2, 0}},
        {W(WEAPON_CLASS__CROSSBOW), {0, 1, 1, 10, 1, 9, 2, 0}},
        {W(WEAPON_CLASS__PISTOL), {0, 1, 1, 2, 21, 7, 11, 0}},
        {W(WEAPON_CLASS__WAND), {0, 1, 1, 1, 5, 4, 2, 1}},
        {W(WEAPON_CLASS__STAFF), {0, 1, 0, 1, 4, 15, 4, 0}},
        {W(WEAPON_CLASS__TWO_HANDED_SWORD), {0, 1, 2, 10, 13, 7, 1, 2}},
        {W(WEAPON_CLASS__SPEAR), {0, 2, 1, 1, 5, 5, 3, 1}},
        {W(WEAPON_CLASS__KATANA), {0, 1, 1, 1, 2, 2, 1, 0}},
        {W(WEAPON_CLASS__BARE_HANDS), {0, 1, 0, 0, 1, 2, 7, 0}},
        {W(WEAPON_CLASS__BOW), {0, 2, 1, 0, 2, 7, 11, 1}},
        {W(WEAPON_CLASS__MUSICAL_INSTRUMENT), {0, 2, 1, 0, 3, 3, 5, 0}},
        {W(WEAPON_CLASS__SHIELD), {0, 1, 0, 2, 3, 3, 2, 1}},
        {W(WEAPON_CLASS__MAGIC_ARTIFACT), {0, 1, 0, 0, 3, 2, 3, 1}},
        {A(EQUIPMENT_TYPE__EQUIP_HEAD, ARMOR_CLASS__CLOTH), {0, 1, 0, 0, 1, 12, 2, 0}},
        {A(EQUIPMENT_TYPE__EQUIP_HEAD, ARMOR_CLASS__LEATHER), {0, 2, 1, 2, 2, 10, 2, 0}},
        {A(EQUIPMENT_TYPE__EQUIP_HEAD, ARMOR_CLASS__PLATE), {0, 2, 1, 1, 2, 7, 3, 0}},
        {A(EQUIPMENT_TYPE__EQUIP_HEAD, ARMOR_CLASS__ANY), {0, 0, 12, 0, 0, 0, 0, 0}},
        {A(EQUIPMENT_TYPE__EQUIP_BODY, ARMOR_CLASS__CLOTH), {0, 1, 0, 0, 1, 12, 2, 0}},
        {A(EQUIPMENT_TYPE__EQUIP_BODY, ARMOR_CLASS__LEATHER), {0, 2, 1, 2, 2, 9, 2, 0}},
        {A(EQUIPMENT_TYPE__EQUIP_BODY, ARMOR_CLASS__PLATE), {0, 2, 1, 1, 2, 7, 3, 0}},
        {A(EQUIPMENT_TYPE__EQUIP_HANDS, ARMOR_CLASS__CLOTH), {0, 1, 0, 0, 1, 12, 2, 0}},
        {A(EQUIPMENT_TYPE__EQUIP_HANDS, ARMOR_CLASS__LEATHER), {0, 2, 1, 1, 2, 9, 2, 0}},
        {A(EQUIPMENT_TYPE__EQUIP_HANDS, ARMOR_CLASS__PLATE), {0, 2, 1, 1, 2, 7, 3, 0}},
        {A(EQUIPMENT_TYPE__EQUIP_FEET, ARMOR_CLASS__CLOTH), {0, 1, 0, 0, 1, 12, 2, 0}},
        {A(EQUIPMENT_TYPE__EQUIP_FEET, ARMOR_CLASS__LEATHER), {0, 2, 1, 2, 2, 9, 2, 0}},
        {A(EQUIPMENT_TYPE__EQUIP_FEET, ARMOR_CLASS__PLATE), {0, 2, 1, 1, 2, 7, 3, 0}},
        {A(EQUIPMENT_TYPE__EQUIP_ACCESSORY, ARMOR_CLASS__ANY), {0, 0, 3, 6, 9, 3, 4, 0}},
    };
    EXPECT_EQ(table, expected);
}

// Every id's rarity word is its rarity; the open-beta entries are starter with the shared text.
TEST_F(ItemTablesTest, IdsSpellTheirRarityAndOpenBetaEntriesShareTheirText)
{
    game->BuildItemTables();
    int openBeta = 0;
    for (const Equipment* e : Catalogue(items)) {
        SCOPED_TRACE(e->equipmentId);
        // Open-beta entries skip the id parse, as their ids hold no rarity word.
        if (IsOpenBeta(*e)) {
            ++openBeta;
            EXPECT_EQ(e->rarity, RARITY__STARTER);
            EXPECT_EQ(e->displayDescription, "Open Beta Only! Way too nice to keep.");
            EXPECT_EQ(e->elementalType, ELEMENTAL_TYPE__NO_ELEMENT);
            EXPECT_FLOAT_EQ(e->effectChance, 100.0f);
            EXPECT_EQ(e->luck, 0);
            continue;
        }
        // The rarity word parsed from the id must equal the stored rarity.
        EXPECT_EQ(ParseId(*e).rarity, e->rarity);
    }
    EXPECT_EQ(openBeta, 36);
}

// The elemental variants: 211 in 32 families, each named, pictured and described after its base.
TEST_F(ItemTablesTest, ElementalVariantsFollowTheirBaseItem)
{
    game->BuildItemTables();
    const auto catalogue = Catalogue(items);
    int variants = 0;
    std::map<std::string, const Equipment*> firstOfFamily;
    for (const Equipment* e : catalogue) {
        ParsedId p = ParseId(*e);
        // Only weapon ids that end in an element word are variants.
        if (!p.elementWord) {
            continue;
        }
        SCOPED_TRACE(e->equipmentId);
        ++variants;
        EXPECT_EQ(e->elementalType, p.elementWord->element);
        // Variants of one base share a key made of the family prefix and the name words, e.g.
        // SPEAR_TRIDENT.
        std::string familyKey = std::string(kFamilies[p.family].prefix) + "_" + p.nameWords;

        const Equipment* base = nullptr;
        // The base is a non-variant, non-open-beta entry with the same family and name words; the
        // loop keeps the last match. A variant with no base skips the base checks.
        for (const Equipment* b : catalogue) {
            ParsedId q = ParseId(*b);
            if (!q.elementWord && q.family == p.family && q.nameWords == p.nameWords && !IsOpenBeta(*b)) {
                base = b;
            }
        }
        if (base) {
            // A variant stands one rarity above its base, so the epic trident's holy variant is
            // legendary.
            EXPECT_EQ(e->rarity, base->rarity + 1);
            EXPECT_EQ(e->displayName, base->displayName + p.elementWord->suffix);
            // The variant points at its base's icon file, not one of its own.
            EXPECT_EQ(e->equipmentImagePath, "equipment/icons/weapons/" + base->equipmentId + ".png");
            // A generic base description is rebuilt at the variant's higher rarity; a flavour text
            // is copied unchanged.
            if (IsGenericDescription(*base)) {
                EXPECT_EQ(e->displayDescription, GenericDescription(*e, e->rarity, false));
            } else {
                EXPECT_EQ(e->displayDescription, base->displayDescription);
            }
        }
        EXPECT_EQ(e->fileName, "weapons/" + e->equipmentId);

        // One family shares its stats, damage and chance.
        auto [it, first] = firstOfFamily.emplace(familyKey, e);
        // emplace keeps the first variant of each key. Every later variant must match its rarity,
        // stats, damage and chance.
        if (!first) {
            const Equipment* f = it->second;
            EXPECT_EQ(e->rarity, f->rarity);
            EXPECT_EQ(std::vector<int>({e->strength, e->dexterity, e->intelligence, e->armor, e->health, e->magic,
                                        e->lowDamage, e->highDamage}),
                      std::vector<int>({f->strength, f->dexterity, f->intelligence, f->armor, f->health, f->magic,
                                        f->lowDamage, f->highDamage}));
            EXPECT_FLOAT_EQ(e->effectChance, f->effectChance);
        }
    }
    EXPECT_EQ(variants, 211);
    EXPECT_EQ(firstOfFamily.size(), 32u);

    const Equipment& trident = Def("SPEAR_LEGENDARY_TRIDENT_HOLY");
    EXPECT_EQ(trident.displayName, "Trident of the Angel");
    EXPECT_EQ(trident.equipmentImagePath, "equipment/icons/weapons/SPEAR_EPIC_TRIDENT.png");
    const Equipment& scepter = Def("WAND_RARE_SHORT_SCEPTER_DARK");
    EXPECT_EQ(scepter.displayName, "Short Scepter of Darkness");
    // If the scepter had a base, its path would have to name that base, so it has none and shows
    // the missing icon.
    EXPECT_EQ(scepter.equipmentImagePath, "equipment/icons/weapons/MISSING_ICON.png");

    // An element word inside an id makes no variant.
    EXPECT_EQ(Def("ACCESSORY_RARE_DARK_WARD").elementalType, ELEMENTAL_TYPE__NO_ELEMENT);
}

TEST_F(ItemTablesTest, WeaponValueRules)
{
    game->BuildItemTables();
    struct Damage {
        int low, high;
    };
    // [class][rarity 1..7]; {-1,-1} where no entry exists.
    const std::map<int, std::vector<Damage>> damage = {
        {WEAPON_CLASS__SWORD, {{-1, -1}, {7, 13}, {10, 18}, {15, 25}, {20, 34}, {28, 44}, {-1, -1}}},
        {WEAPON_CLASS__AXE, {{3, 7}, {5, 15}, {9, 19}, {13, 27}, {17, 37}, {25, 55}, {31, 61}}},
        {WEAPON_CLASS__MACE, {{-1, -1}, {3, 17}, {8, 20}, {11, 29}, {14, 40}, {20, 52}, {-1, -1}}},
        {WEAPON_CLASS__DAGGER, {{3, 4}, {6, 11}, {9, 15}, {13, 21}, {17, 29}, {24, 37}, {-1, -1}}},
        {WEAPON_CLASS__CROSSBOW, {{-1, -1}, {5, 10}, {8, 13}, {11, 19}, {14, 27}, {19, 35}, {-1, -1}}},
        {WEAPON_CLASS__PISTOL, {{-1, -1}, {4, 11}, {7, 14}, {10, 20}, {13, 28}, {18, 36}, {-1, -1}}},
        {WEAPON_CLASS__WAND, {{-1, -1}, {2, 13}, {5, 16}, {8, 22}, {11, 30}, {16, 38}, {21, 48}}},
        {WEAPON_CLASS__STAFF, {{-1, -1}, {-1, -1}, {9, 19}, {13, 27}, {17, 37}, {24, 48}, {-1, -1}}},
        {WEAPON_CLASS__TWO_HANDED_SWORD, {{-1, -1}, {9, 26}, {16, 33}, {23, 47}, {30, 65}, {42, 84}, {54, 107}}},
        {WEAPON_CLASS__SPEAR, {{4, 14}, {6, 25}, {12, 31}, {19, 44}, {26, 60}, {36, 77}, {47, 98}}},
        {WEAPON_CLASS__KATANA, {{-1, -1}, {10, 25}, {18, 31}, {26, 44}, {34, 61}, {47, 79}, {-1, -1}}},
        {WEAPON_CLASS__BARE_HANDS, {{-1, -1}, {-1, -1}, {-1, -1}, {28, 42}, {36, 59}, {20, 29}, {-1, -1}}},
        {WEAPON_CLASS__BOW, {{-1, -1}, {9, 19}, {-1, -1}, {20, 36}, {25, 52}, {35, 66}, {45, 84}}},
        {WEAPON_CLASS__MUSICAL_INSTRUMENT, {{4, 8}, {8, 16}, {-1, -1}, {14, 28}, {18, 39}, {25, 50}, {-1, -1}}},
        {WEAPON_CLASS__SHIELD, {{-1, -1}, {-1, -1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        {WEAPON_CLASS__MAGIC_ARTIFACT, {{-1, -1}, {-1, -1}, {-1, -1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    };
    // Entries whose damage departs from their class row.
    const std::map<std::string, Damage> damageExceptions = {
        {"ONE_HANDED_SWORD_COMMON_GLADIUS", {3, 7}},
        {"AXE_LEGENDARY_DISCORD_REIGNS_WITHIN", {24, 48}},
        {"TWO_HANDED_SWORD_COMMON_CHALLENGER_SWORD", {10, 20}},
        {"MONK_FISTS_LEGENDARY_DIAMOND_HANDS", {49, 77}},
        {"MONK_FISTS_LEGENDARY_ENLIGHTENMENT", {49, 77}},
    };
    // Primary-stat, chance and shield-armour tables are indexed by rarity 0 to 7. A rare (4)
    // weapon has a primary of 9, or 18 in the heavy group.
    const int primaryStandard[] = {0, 0, 3, 6, 9, 12, 15, 20};
    const int primaryHeavy[] = {0, 0, 6, 12, 18, 24, 30, 35};
    const int chanceStandard[] = {0, 0, 0, 5, 10, 15, 20, 25};
    const int chanceHeavy[] = {0, 0, 0, 10, 20, 30, 40, 50};
    const int chanceShield[] = {0, 0, 0, 0, 5, 10, 15, 20};
    const int shieldArmor[] = {0, 0, 0, 11, 15, 20, 26, 0};
    // Instruments with three non-zero stats, held to their own ranges below.
    const std::set<std::string> threeStatInstruments = {
        "INSTRUMENT_EPIC_LUTE", "INSTRUMENT_LEGENDARY_LUTE_DARK", "INSTRUMENT_LEGENDARY_LUTE_ICE",
        "INSTRUMENT_LEGENDARY_LUTE_POISON", "INSTRUMENT_EPIC_MONSOON_LUTE_OF_AGONY",
        "INSTRUMENT_LEGENDARY_DRAGONBREATH_HORN_OF_FURY", "INSTRUMENT_LEGENDARY_STRADIVARIUS",
        "INSTRUMENT_RARE_BATTLE_DRUM_OF_QUICKENING", "INSTRUMENT_RARE_CRY_OF_THE_EMPTY_VOID"};

    std::map<std::string, int> primaryCounts;   // "<class>:<stat>"
    // For weapons that are not variants, per rarity: how many have an element, and how many there
    // are.
    std::map<int, std::pair<int, int>> elementalNonVariants;   // rarity -> (with element, all)
    int withElement = 0, withoutElement = 0;
    for (const Equipment* e : Catalogue(items)) {
        // Armour and open-beta weapons are skipped here.
        if (!IsWeapon(*e) || IsOpenBeta(*e)) {
            continue;
        }
        SCOPED_TRACE(e->equipmentId);
        EXPECT_EQ(e->armorClass, ARMOR_CLASS__NONE);
        EXPECT_EQ(e->luck, 0);
        EXPECT_TRUE(e->elementalBonus.empty());
        EXPECT_NE(e->elementalType, ELEMENTAL_TYPE__LEECH);
        const int r = e->rarity;
        const bool heavy = IsHeavyGroup(e->weaponClass);

        auto exception = damageExceptions.find(e->equipmentId);
        // An exception replaces the class row; otherwise the row is read at rarity - 1, so an
        // uncommon (3) sword gets 10 to 18.
        Damage expected = exception != damageExceptions.end() ? exception->second : damage.at(e->weaponClass)[r - 1];
        EXPECT_EQ(e->lowDamage, expected.low);
        EXPECT_EQ(e->highDamage, expected.high);

        (e->elementalType ? withElement : withoutElement)++;
        if (!ParseId(*e).elementWord) {
            auto& [with, all] = elementalNonVariants[r];
            ++all;
            with += e->elementalType != 0;
        }
        // Without an element the chance is 100. With one, it comes from the shield, heavy or
        // standard table at the rarity: a rare elemental axe gets 10, a rare elemental spear 20.
        float chance = 100.0f;
        if (e->elementalType != 0) {
            chance = static_cast<float>(e->weaponClass == WEAPON_CLASS__SHIELD ? chanceShield[r]
                                        : heavy                              ? chanceHeavy[r]
                                                                             : chanceStandard[r]);
        }
        // The candy-cane weapons and the ice pop set their own chance, whatever their element.
        if (e->equipmentId.find("CANDY_CANE") != std::string::npos) {
            chance = 10.0f;
        }
        if (e->equipmentId == "TWO_HANDED_SWORD_GODLY_WICKED_ICE_POP") {
            chance = 50.0f;
        }
        EXPECT_FLOAT_EQ(e->effectChance, chance);
        if (e->weaponClass == WEAPON_CLASS__MAGIC_ARTIFACT) {
            EXPECT_EQ(e->elementalType, ELEMENTAL_TYPE__NO_ELEMENT);
        }

        // Starter weapons carry no stats and no element, and skip the stat checks below.
        if (r == RARITY__STARTER) {
            EXPECT_EQ(e->strength + e->dexterity + e->intelligence + e->armor + e->health + e->magic, 0);
            EXPECT_EQ(e->elementalType, ELEMENTAL_TYPE__NO_ELEMENT);
            continue;
        }
        std::vector<std::pair<int, char>> stats = {{e->strength, 's'}, {e->dexterity, 'd'}, {e->intelligence, 'i'}};
        // stable_sort keeps strength, dexterity, intelligence order among equal values, so the
        // first pair is the primary stat, which must be strictly above the second.
        std::stable_sort(stats.begin(), stats.end(), [](auto& a, auto& b) { return a.first > b.first; });
        EXPECT_EQ(stats[0].first, heavy ? primaryHeavy[r] : primaryStandard[r]);
        EXPECT_GT(stats[0].first, stats[1].first);
        // Counted as <class>:<stat letter>, to check which stat leads in each class.
        ++primaryCounts[std::to_string(e->weaponClass) + ":" + stats[0].second];
        if (threeStatInstruments.count(e->equipmentId)) {
            EXPECT_EQ(stats[0].second, 'i');
            EXPECT_TRUE(e->strength >= 1 && e->strength <= 5 && e->dexterity >= 3 && e->dexterity <= 6);
        } else {
            // Apart from the listed instruments, only two stats are non-zero. The second is at
            // most 4, or 1 to 13 in the heavy group; magical artifacts have no bound on it.
            EXPECT_EQ(stats[2].first, 0);
            if (e->weaponClass != WEAPON_CLASS__MAGIC_ARTIFACT) {
                EXPECT_TRUE(heavy ? stats[1].first >= 1 && stats[1].first <= 13 : stats[1].first <= 4);
            }
        }

        const int h = e->health, m = e->magic;
        // Health and magic come in steps of 10, with one named sword as the exception.
        if (e->equipmentId != "ONE_HANDED_SWORD_EPIC_GLADIUS_OF_ETERNAL_BURNING") {
            EXPECT_TRUE(h % 10 == 0 && m % 10 == 0);
        }
        // Caps on health, magic and their sum by rarity; a legendary has 20 to 80 together, with
        // neither above 50.
        switch (r) {
        case RARITY__COMMON: EXPECT_TRUE(h <= 10 && m <= 10 && h + m <= 20); break;
        case RARITY__UNCOMMON: EXPECT_TRUE(h <= 10 && m <= 10 && h + m <= 10); break;
        case RARITY__RARE: EXPECT_TRUE(h <= 30 && m <= 30 && h + m <= 30); break;
        case RARITY__EPIC: EXPECT_TRUE(h <= 40 && m <= 40 && h + m <= 40); break;
        case RARITY__LEGENDARY: EXPECT_TRUE(h <= 50 && m <= 50 && h + m >= 20 && h + m <= 80); break;
        case RARITY__GODLY: EXPECT_TRUE(h >= 20 && h <= 80 && m <= 60 && (h + m == 70 || h + m == 80)); break;
        }

        if (e->weaponClass == WEAPON_CLASS__SHIELD) {
            // Shields gain armour by rarity, from 11 at uncommon to 26 at legendary; the Aegis has
            // none.
            EXPECT_EQ(e->armor, e->equipmentId == "SHIELD_GODLY_AEGIS_OF_ATLAS" ? 0 : shieldArmor[r]);
        } else {
            EXPECT_EQ(e->armor, 0);
        }
    }
    // 326 elemental and 75 plain weapons make the 401 weapons that are not open-beta.
    EXPECT_EQ(withElement, 326);
    EXPECT_EQ(withoutElement, 90 + 1 - 16);   // the 16 open-beta weapons are skipped above
    const std::string SW = std::to_string(WEAPON_CLASS__SWORD), AX = std::to_string(WEAPON_CLASS__AXE),
                      MA = std::to_string(WEAPON_CLASS__MACE), DA = std::to_string(WEAPON_CLASS__DAGGER),
                      PI = std::to_string(WEAPON_CLASS__PISTOL), TS = std::to_string(WEAPON_CLASS__TWO_HANDED_SWORD),
                      SP = std::to_string(WEAPON_CLASS__SPEAR);
    // Classes whose primary stat varies, with the count for each stat.
    const std::map<std::string, int> mixed = {
        {SW + ":d", 45}, {SW + ":s", 21}, {AX + ":s", 20}, {AX + ":d", 15}, {MA + ":s", 23}, {MA + ":d", 11},
        {DA + ":d", 30}, {DA + ":i", 5},  {DA + ":s", 2},  {PI + ":d", 22}, {PI + ":i", 20}, {TS + ":s", 23},
        {TS + ":d", 12}, {SP + ":d", 12}, {SP + ":s", 4}};
    for (const auto& [key, count] : mixed) {
        EXPECT_EQ(primaryCounts[key], count) << key;
    }
    // Every other class has one fixed primary stat: dexterity for crossbows, katanas, fists and
    // bows; intelligence for wands, staves, instruments and artifacts; strength for shields. Any
    // other class's key must appear in the mixed table.
    for (const auto& [key, count] : primaryCounts) {
        std::string cls = key.substr(0, key.find(':'));
        char stat = key.back();
        int c = std::stoi(cls);
        if (c == WEAPON_CLASS__CROSSBOW || c == WEAPON_CLASS__KATANA || c == WEAPON_CLASS__BARE_HANDS ||
            c == WEAPON_CLASS__BOW) {
            EXPECT_EQ(stat, 'd') << key;
        } else if (c == WEAPON_CLASS__WAND || c == WEAPON_CLASS__STAFF || c == WEAPON_CLASS__MUSICAL_INSTRUMENT ||
                   c == WEAPON_CLASS__MAGIC_ARTIFACT) {
            EXPECT_EQ(stat, 'i') << key;
        } else if (c == WEAPON_CLASS__SHIELD) {
            EXPECT_EQ(stat, 's') << key;
        } else {
            EXPECT_EQ(mixed.count(key), 1u) << key;
        }
    }
    // Elements of entries that are no variant: 1 of 19 uncommon ... 6 of 8 godly; none below.
    EXPECT_EQ(elementalNonVariants[RARITY__STARTER].first, 0);
    EXPECT_EQ(elementalNonVariants[RARITY__COMMON].first, 0);
    EXPECT_EQ(elementalNonVariants[RARITY__UNCOMMON], std::make_pair(1, 19));
    EXPECT_EQ(elementalNonVariants[RARITY__RARE], std::make_pair(34, 51));
    EXPECT_EQ(elementalNonVariants[RARITY__EPIC], std::make_pair(41, 54));
    EXPECT_EQ(elementalNonVariants[RARITY__LEGENDARY], std::make_pair(33, 36));
    EXPECT_EQ(elementalNonVariants[RARITY__GODLY], std::make_pair(6, 8));
}

TEST_F(ItemTablesTest, ArmourValueRules)
{
    game->BuildItemTables();
    // head, hands and feet; a body piece has twice the armor.
    const std::map<int, std::vector<int>> armor = {
        {ARMOR_CLASS__CLOTH, {0, 0, 0, 0, 9, 13, 18}},
        {ARMOR_CLASS__LEATHER, {0, 0, 8, 11, 15, 20, 26}},
        {ARMOR_CLASS__PLATE, {0, 0, 16, 20, 25, 31, 38}},
    };
    // Primary-stat and bonus tables by rarity 0 to 6; armour has no godly entry, so they stop at
    // legendary.
    const int primarySmall[] = {0, 0, 3, 6, 9, 12, 15};
    const int primaryBody[] = {0, 0, 5, 10, 15, 20, 25};
    const int bonusSmall[] = {0, 0, 0, 0, 5, 10, 15};
    const int bonusBody[] = {0, 0, 0, 0, 15, 20, 25};
    const std::set<std::string> threeStatPieces = {
        "CHEST_LIGHT_EPIC_JESTER_ARMOR", "LEGS_LIGHT_EPIC_JESTER_BOOTS", "CHEST_LIGHT_EPIC_PUMPKIN_FROCK",
        "LEGS_LIGHT_EPIC_PUMPKIN_GALOSHES", "CHEST_LIGHT_EPIC_SQUIRREL_SUIT"};
    std::map<std::string, int> primaryCounts;
    int elemental = 0, plain = 0, cosmetic = 0;
    for (const Equipment* e : Catalogue(items)) {
        if (IsWeapon(*e)) {
            continue;
        }
        SCOPED_TRACE(e->equipmentId);
        // Armour keeps the record's default damage of 15 to 25 and a chance of 100.
        EXPECT_EQ(e->weaponClass, WEAPON_CLASS__ARMOR);
        EXPECT_EQ(e->lowDamage, 15);
        EXPECT_EQ(e->highDamage, 25);
        EXPECT_FLOAT_EQ(e->effectChance, 100.0f);
        EXPECT_NE(e->armorClass, ARMOR_CLASS__MAIL);
        EXPECT_NE(e->rarity, RARITY__GODLY);
        if (e->elementalType) {
            ++elemental;
            // An elemental piece has exactly one bonus, for its own element, sized by slot and
            // rarity; a legendary body piece gets 25.
            ASSERT_EQ(e->elementalBonus.size(), 1u);
            EXPECT_EQ(e->elementalBonus.begin()->first, e->elementalType);
            const bool body = e->equipType == EQUIPMENT_TYPE__EQUIP_BODY;
            EXPECT_FLOAT_EQ(e->elementalBonus.begin()->second,
                            static_cast<float>(body ? bonusBody[e->rarity] : bonusSmall[e->rarity]));
            EXPECT_GE(e->rarity, RARITY__RARE);
        } else {
            ++plain;
            EXPECT_TRUE(e->elementalBonus.empty());
        }
        // Accessories and pieces for any class carry no stats and no element; the head ones are
        // the twelve common cosmetic heads.
        if (e->equipType == EQUIPMENT_TYPE__EQUIP_ACCESSORY || e->armorClass == ARMOR_CLASS__ANY) {
            EXPECT_EQ(e->armorClass, ARMOR_CLASS__ANY);
            EXPECT_EQ(e->strength + e->dexterity + e->intelligence + e->luck + e->armor + e->health + e->magic, 0);
            EXPECT_EQ(e->elementalType, ELEMENTAL_TYPE__NO_ELEMENT);
            if (e->equipType == EQUIPMENT_TYPE__EQUIP_HEAD) {
                ++cosmetic;
                EXPECT_EQ(e->equipmentId.rfind("HEAD_ALL_COMMON_", 0), 0u);
                EXPECT_EQ(e->rarity, RARITY__COMMON);
            }
            continue;
        }
        // Open-beta pieces keep their own values and skip the table checks.
        if (IsOpenBeta(*e)) {
            continue;
        }
        const bool body = e->equipType == EQUIPMENT_TYPE__EQUIP_BODY;
        const int r = e->rarity;
        // Worked: a legendary (6) plate chest has 38 × 2 = 76, the ash armour's value.
        EXPECT_EQ(e->armor, armor.at(e->armorClass)[r] * (body ? 2 : 1));
        std::vector<std::pair<int, char>> stats = {{e->strength, 's'}, {e->dexterity, 'd'}, {e->intelligence, 'i'}};
        std::stable_sort(stats.begin(), stats.end(), [](auto& a, auto& b) { return a.first > b.first; });
        EXPECT_EQ(stats[0].first, body ? primaryBody[r] : primarySmall[r]);
        EXPECT_GT(stats[0].first, stats[1].first);
        ++primaryCounts[std::to_string(e->armorClass) + ":" + stats[0].second];
        // The second stat is 1 to 10 on body pieces and at most 4 elsewhere.
        EXPECT_TRUE(body ? stats[1].first >= 1 && stats[1].first <= 10 : stats[1].first <= 4);
        if (!threeStatPieces.count(e->equipmentId)) {
            EXPECT_EQ(stats[2].first, 0);
        } else {
            EXPECT_GT(stats[2].first, 0);
        }
        // Body pieces gain one luck per rarity above uncommon, so legendary gives 3.
        EXPECT_EQ(e->luck, body ? std::max(0, r - RARITY__UNCOMMON) : 0);
        const int h = e->health, m = e->magic;
        EXPECT_TRUE(h % 10 == 0 && m % 10 == 0);
        if (!body) {
            switch (r) {
            case RARITY__COMMON:
            case RARITY__UNCOMMON: EXPECT_EQ(h + m, 0); break;
            case RARITY__RARE: EXPECT_LE(h + m, 10); break;
            case RARITY__EPIC: EXPECT_TRUE(h <= 20 && m <= 20 && h + m <= 20); break;
            case RARITY__LEGENDARY: EXPECT_TRUE(h <= 30 && m <= 30 && h + m >= 10 && h + m <= 30); break;
            }
        } else {
            switch (r) {
            case RARITY__COMMON: EXPECT_TRUE(h == 10 && m == 0); break;
            case RARITY__UNCOMMON: EXPECT_TRUE((h == 0 || h == 10) && m == 0); break;
            case RARITY__RARE: EXPECT_TRUE(h <= 20 && m <= 20 && h + m <= 20); break;
            case RARITY__EPIC: EXPECT_TRUE(h <= 40 && m <= 40 && h + m >= 10 && h + m <= 60); break;
            case RARITY__LEGENDARY: EXPECT_TRUE(h >= 20 && h <= 40 && m >= 10 && m <= 20 && h + m <= 50); break;
            }
        }
    }
    // 80 elemental and 157 plain entries make the 237 that are not weapons.
    EXPECT_EQ(elemental, 80);
    EXPECT_EQ(plain, 157);
    EXPECT_EQ(cosmetic, 12);
    const std::string C = std::to_string(ARMOR_CLASS__CLOTH), L = std::to_string(ARMOR_CLASS__LEATHER),
                      P = std::to_string(ARMOR_CLASS__PLATE);
    // Cloth pieces lead with intelligence; leather and plate lead with dexterity or strength.
    EXPECT_EQ(primaryCounts, (std::map<std::string, int>{
                                 {C + ":i", 60}, {P + ":s", 32}, {P + ":d", 24}, {L + ":d", 39}, {L + ":s", 25}}));
}

TEST_F(ItemTablesTest, ArmourSetsShareRarityClassAndElement)
{
    game->BuildItemTables();
    struct Set {
        const char* theme;
        int element;
    };
    const Set sets[] = {
        {"BONE", ELEMENTAL_TYPE__POISON},       {"MINERS", ELEMENTAL_TYPE__EARTH},     {"AERIAL", ELEMENTAL_TYPE__WIND},
        {"DEMON", ELEMENTAL_TYPE__DARK},        {"DRAGON", ELEMENTAL_TYPE__FIRE},      {"ROBOT", ELEMENTAL_TYPE__LIGHTNING},
        {"BLACK_MAGE", ELEMENTAL_TYPE__DARK},   {"NECROMANCER", ELEMENTAL_TYPE__DARK}, {"WHITE_MAGE", ELEMENTAL_TYPE__HOLY},
        {"PRIEST", ELEMENTAL_TYPE__HOLY},       {"PENGUIN", ELEMENTAL_TYPE__ICE},      {"PUMPKIN", ELEMENTAL_TYPE__EARTH},
        {"DRUID", ELEMENTAL_TYPE__EARTH},       {"ASTRO", ELEMENTAL_TYPE__EARTH},      {"PIRATE", ELEMENTAL_TYPE__WATER},
        {"RAIN", ELEMENTAL_TYPE__WATER},        {"ASH", ELEMENTAL_TYPE__FIRE},       {"RECYCLED", ELEMENTAL_TYPE__LIGHTNING},
        {"BEAR", ELEMENTAL_TYPE__EARTH},        {"OUTLAW", ELEMENTAL_TYPE__POISON},    {"STUDDED", ELEMENTAL_TYPE__NO_ELEMENT},
        {"BURGLAR", ELEMENTAL_TYPE__NO_ELEMENT}, {"ASSASSIN", ELEMENTAL_TYPE__NO_ELEMENT},
        {"ROGUES", ELEMENTAL_TYPE__NO_ELEMENT},  {"SILK", ELEMENTAL_TYPE__NO_ELEMENT},
    };
    for (const Set& set : sets) {
        SCOPED_TRACE(set.theme);
        // Padding theme and id with underscores matches whole words only, so ASH cannot match
        // inside a longer word.
        const std::string theme = std::string("_") + set.theme + "_";
        std::vector<const Equipment*> pieces;
        for (const Equipment* e : Catalogue(items)) {
            const std::string padded = "_" + e->equipmentId + "_";
            // The recycled robot pieces hold ROBOT in their ids but belong to RECYCLED, so the
            // ROBOT set leaves them out.
            if (IsWeapon(*e) || padded.find(theme) == std::string::npos ||
                (theme == "_ROBOT_" && padded.find("_RECYCLED_") != std::string::npos)) {
                continue;
            }
            pieces.push_back(e);
        }
        // Rogues has three pieces; every other set has four.
        ASSERT_EQ(pieces.size(), std::string(set.theme) == "ROGUES" ? 3u : 4u);
        for (const Equipment* p : pieces) {
            EXPECT_EQ(p->rarity, pieces[0]->rarity) << p->equipmentId;
            EXPECT_EQ(p->armorClass, pieces[0]->armorClass) << p->equipmentId;
            EXPECT_EQ(p->elementalType, set.element) << p->equipmentId;
        }
    }
    // The sets whose armour class differs from their weight word.
    EXPECT_EQ(Def("CHEST_LIGHT_EPIC_BURGLAR_ARMOR").armorClass, ARMOR_CLASS__LEATHER);
    EXPECT_EQ(Def("CHEST_LIGHT_EPIC_BURGLAR_ARMOR").armor, 40);
    // The description follows the armour class, not the weight word in the id.
    EXPECT_EQ(Def("CHEST_LIGHT_EPIC_BURGLAR_ARMOR").displayDescription, "A epic 'chest' that's pretty medium");
    EXPECT_EQ(Def("HEAD_LIGHT_UNCOMMON_ASSASSIN_MASK").armorClass, ARMOR_CLASS__LEATHER);
    EXPECT_EQ(Def("HEAD_MEDIUM_EPIC_DRUID_CROWN").armorClass, ARMOR_CLASS__CLOTH);
    // Cloth at epic gives 13 from the cloth row.
    EXPECT_EQ(Def("HEAD_MEDIUM_EPIC_DRUID_CROWN").armor, 13);
    EXPECT_EQ(Def("HEAD_EPIC_BANDANA").armorClass, ARMOR_CLASS__LEATHER);
}

TEST_F(ItemTablesTest, DescriptionsAndArticles)
{
    game->BuildItemTables();
    // The only entries whose generic description starts with An; each must use it.
    const std::set<std::string> an = {"AXE_GODLY_RADIUM_POLEAXE",
                                      "CHEST_HEAVY_LEGENDARY_RECYCLED_ROBOT_CHASSIS",
                                      "GLOVES_LIGHT_EPIC_PRIEST_HAND_WRAPS",
                                      "HEAD_MEDIUM_EPIC_PIRATE_HAT",
                                      "TWO_HANDED_BOW_EPIC_SILVER_BOW",
                                      "TWO_HANDED_BOW_EPIC_SKYFIRE",
                                      "GUN_LEGENDARY_SNOWBALL_LAUNCHER"};
    for (const Equipment* e : Catalogue(items)) {
        SCOPED_TRACE(e->equipmentId);
        // Any generic description starting with An outside the set fails.
        if (e->displayDescription.rfind("An ", 0) == 0 && IsGenericDescription(*e)) {
            EXPECT_EQ(an.count(e->equipmentId), 1u);
        }
        if (an.count(e->equipmentId)) {
            EXPECT_EQ(e->displayDescription, GenericDescription(*e, e->rarity, true));
        }
    }
    EXPECT_EQ(Def("AXE_GODLY_RADIUM_POLEAXE").displayDescription, "An godly 'axe'");
    EXPECT_EQ(Def("HEAD_MEDIUM_EPIC_PIRATE_HAT").displayDescription, "An epic 'head' that's pretty medium");

    // The wards keep their literal "%%".
    const char* const elements[] = {"dark", "earth", "fire", "holy", "ice", "Lightning", "water", "wind"};
    const char* const ids[] = {"DARK", "EARTH", "FIRE", "HOLY", "ICE", "LIGHTNING", "WATER", "WIND"};
    for (size_t i = 0; i < std::size(ids); ++i) {
        EXPECT_EQ(Def(std::string("ACCESSORY_RARE_") + ids[i] + "_WARD").displayDescription,
                  std::string("30%% Reduction in ") + elements[i] + " damage taken");
    }
    EXPECT_EQ(Def("ACCESSORY_UNCOMMON_WARD").displayDescription, "30%% Reduction in Physical damage taken");
    // The poison ward has the generic text instead of a reduction line, and a name in sentence
    // case.
    EXPECT_EQ(Def("ACCESSORY_RARE_POISON_WARD").displayDescription, "A rare 'accessory' that's pretty all");
    EXPECT_EQ(Def("ACCESSORY_RARE_POISON_WARD").displayName, "Poison ward");
    // Windows-1252 texts are kept as UTF-8: the ellipsis of the Time Keeper's pendants.
    EXPECT_EQ(Def("ACCESSORY_EPIC_TIME_KEEPERS_PENDANT").displayDescription,
              "It's time we stop\xE2\x80\xA6 what's that sound?");
    // The greater pendant opens with the same text and goes on in parentheses.
    EXPECT_EQ(Def("ACCESSORY_LEGENDARY_GREATER_TIME_KEEPERS_PENDANT").displayDescription.rfind(
                  "It's time we stop\xE2\x80\xA6 what's that sound? (", 0),
              0u);
}

TEST_F(ItemTablesTest, TellingEntries)
{
    game->BuildItemTables();

    const Equipment& zweihander = Def("TWO_HANDED_SWORD_EPIC_ZWEIHANDER_FIRE");
    // The display name holds ä as UTF-8, while the id is plain.
    EXPECT_EQ(zweihander.displayName, "Zweih\xC3\xA4nder of the Flame");
    EXPECT_EQ(zweihander.elementalType, ELEMENTAL_TYPE__FIRE);
    // The fire variant of the epic zweihander shows its rare base's icon.
    EXPECT_EQ(zweihander.equipmentImagePath, "equipment/icons/weapons/TWO_HANDED_SWORD_RARE_ZWEIHANDER.png");
    EXPECT_EQ(zweihander.fileName, "weapons/TWO_HANDED_SWORD_EPIC_ZWEIHANDER_FIRE");

    const Equipment& icePop = Def("TWO_HANDED_SWORD_GODLY_WICKED_ICE_POP");
    // The ice pop has a chance of 50 though it has no element; its damage is the godly two-handed
    // sword row, 54 to 107.
    EXPECT_FLOAT_EQ(icePop.effectChance, 50.0f);
    EXPECT_EQ(icePop.elementalType, ELEMENTAL_TYPE__NO_ELEMENT);
    EXPECT_EQ(icePop.lowDamage, 54);
    EXPECT_EQ(icePop.highDamage, 107);

    const Equipment& pendant = Def("ACCESSORY_COMMON_PUZZLE_PENDANT");
    // This pendant has no model and shows the missing accessory icon.
    EXPECT_EQ(pendant.fileName, "---");
    EXPECT_EQ(pendant.equipmentImagePath, "equipment/icons/accessory/MISSING_ICON.png");
    EXPECT_EQ(pendant.displayDescription, "A mysterious 'pendant'");

    const Equipment& ash = Def("CHEST_HEAVY_LEGENDARY_ASH_ARMOR");
    EXPECT_EQ(ash.armor, 76);
    EXPECT_EQ(ash.luck, 3);
    EXPECT_EQ(ash.elementalType, ELEMENTAL_TYPE__FIRE);
    EXPECT_EQ(ash.elementalBonus, (std::map<int, float>{{ELEMENTAL_TYPE__FIRE, 25.0f}}));
    EXPECT_EQ(ash.lowDamage, 15);
    EXPECT_EQ(ash.highDamage, 25);

    for (const char* element : {"DARK", "EARTH", "FIRE", "HOLY", "ICE", "LIGHTNING", "POISON", "WATER", "WIND"}) {
        // All nine dao variants share the uncommon sword row of 10 to 18, the standard uncommon
        // chance of 5, the common base's icon and its flavour text.
        const Equipment& dao = Def(std::string("ONE_HANDED_SWORD_UNCOMMON_DAO_") + element);
        SCOPED_TRACE(dao.equipmentId);
        EXPECT_EQ(dao.lowDamage, 10);
        EXPECT_EQ(dao.highDamage, 18);
        EXPECT_FLOAT_EQ(dao.effectChance, 5.0f);
        EXPECT_EQ(dao.equipmentImagePath, "equipment/icons/weapons/ONE_HANDED_SWORD_COMMON_DAO.png");
        EXPECT_EQ(dao.displayDescription, "Decentralized autonomous weapon.");
    }

    const Equipment& fanAxe = Def("AXE_LEGENDARY_FAN_AXE_DARK");
    EXPECT_EQ(fanAxe.displayName, "Fan Axe of Darkness");
    EXPECT_EQ(std::vector<int>({fanAxe.strength, fanAxe.dexterity, fanAxe.health}), std::vector<int>({15, 1, 40}));
    EXPECT_EQ(Def("GUN_EPIC_HAND_CANNON_FIRE").quantity, 1);

    const Equipment& shield = Def("SHIELD_EPIC_DUSK_DEFLECTOR_OF_THE_SUN");
    // The comma is part of the display name.
    EXPECT_EQ(shield.displayName, "Dusk, Deflector of the Sun");
    EXPECT_EQ(shield.lowDamage + shield.highDamage, 0);
    EXPECT_EQ(shield.armor, 20);
    // An epic shield: armour 20 and chance 10, from the shield tables.
    EXPECT_FLOAT_EQ(shield.effectChance, 10.0f);

    EXPECT_EQ(Def("DAGGER_STARTER_POCKET_KNIFE").lowDamage, 3);
    EXPECT_EQ(Def("DAGGER_STARTER_POCKET_KNIFE").highDamage, 4);
    EXPECT_EQ(Def("CHEST_LIGHT_EPIC_PENGUIN").displayName, "Penguin Suit");
    EXPECT_EQ(Def("HEAD_ALL_COMMON_HOODIE_CAP").displayName, "Hoodie");
    EXPECT_EQ(Def("HOODIE").displayName, "Hoodie");
    // Two records with the same display name stay distinct.
    EXPECT_NE(&Def("HOODIE"), &Def("HEAD_ALL_COMMON_HOODIE_CAP"));

    // Ids are looked up exactly.
    EXPECT_EQ(items.FindEquipmentById("axe_common_forest_axe"), nullptr);
    EXPECT_NE(items.FindEquipmentById("AXE_COMMON_FOREST_AXE"), nullptr);
}

TEST_F(ItemTablesTest, OtherDefinitions)
{
    game->BuildItemTables();
    const Equipment& quiver = Def("BOW_QUIVER");
    EXPECT_EQ(quiver.displayName, "Quiver of Arrows");
    // The quiver is a left-hand item of the items class, outside every catalogue family.
    EXPECT_EQ(quiver.equipType, EQUIPMENT_TYPE__WEAPON_LEFT);
    EXPECT_EQ(quiver.weaponClass, WEAPON_CLASS__ITEMS);
    EXPECT_EQ(quiver.armorClass, ARMOR_CLASS__NOT_ARMOR);
    EXPECT_EQ(quiver.fileName, "items/quiver");
    EXPECT_EQ(quiver.equipmentImagePath, "equipment/icons/accessory/BOW_QUIVER.png");
    EXPECT_EQ(quiver.dexterity, 2);
    EXPECT_EQ(quiver.rarity, RARITY__NONE);
    EXPECT_EQ(quiver.displayDescription, "Quiver for storing hunting arrows.");

    const Equipment& vest = Def("VEST");
    EXPECT_EQ(vest.equipType, EQUIPMENT_TYPE__EQUIP_BODY);
    EXPECT_EQ(vest.armorClass, ARMOR_CLASS__ANY);
    EXPECT_EQ(vest.fileName, "armor/vest/vest_armor");
    EXPECT_EQ(std::vector<int>({vest.strength, vest.armor, vest.health}), std::vector<int>({4, 26, 15}));
    EXPECT_EQ(vest.rarity, RARITY__UNCOMMON);
    EXPECT_EQ(Def("DOGECOIN").displayDescription, "It's a meme! It's a coin! ...It's Dogecoin!");
    EXPECT_EQ(Def("TSHIRT").displayName, "T-shirt");

    // Every further definition keeps the default damage of 15 to 25, a chance of 100 and no
    // element. Its rarity is uncommon on body pieces and none elsewhere.
    for (size_t i = kCatalogueIds; i < items.m_dataStore.size(); ++i) {
        const Equipment* e = items.m_dataStore[i];
        SCOPED_TRACE(e->equipmentId);
        EXPECT_EQ(e->lowDamage, 15);
        EXPECT_EQ(e->highDamage, 25);
        EXPECT_FLOAT_EQ(e->effectChance, 100.0f);
        EXPECT_EQ(e->elementalType, ELEMENTAL_TYPE__NO_ELEMENT);
        EXPECT_TRUE(e->elementalBonus.empty());
        EXPECT_EQ(e->rarity, e->equipType == EQUIPMENT_TYPE__EQUIP_BODY ? RARITY__UNCOMMON : RARITY__NONE);
    }
}

TEST_F(ItemTablesTest, OpenBetaGrantFillsTheInventoryInGrantOrder)
{
    game->BuildItemTables();
    // BuildItemTables clears the roster exactly once, while the store is still empty.
    EXPECT_EQ(rosterClears, 1);
    EXPECT_EQ(storeSizeAtRosterClear, 0u);   // the roster is cleared before anything is added

    ASSERT_EQ(items.m_inventory.size(), 36u);
    EXPECT_EQ(items.m_inventory.front()->equipmentId, "OB_CASTER_HANDS");
    EXPECT_EQ(items.m_inventory.back()->equipmentId, "OB_AXE");
    // OpenBetaGrantIds gives the order in which the inventory is filled.
    auto grant = OpenBetaGrantIds();
    const std::vector<std::string> grantOrder = {
        "OB_CASTER_HANDS",   "OB_CASTER_LEGS",    "OB_CASTER_HAT",      "OB_CASTER_ARMOR",   "OB_FIGHTER_GLOVES",
        "OB_FIGHTER_BOOTS",  "OB_FIGHTER_HELM",   "OB_FIGHTER_ARMOR",   "OB_SKILL_GLOVES",   "OB_SKILL_BOOTS",
        "OB_SKILL_HOOD",     "OB_SKILL_ARMOR",    "OB_BRAWLER_ARMOR",   "OB_BRAWLER_BOOTS",  "OB_BRAWLER_GLOVES",
        "OB_BRAWLER_HOOD",   "OB_CHAMPION_ARMOR", "OB_CHAMPION_BOOTS",  "OB_CHAMPION_GLOVES", "OB_CHAMPION_HELM",
        "OB_TWOSWORD",       "OB_STAFF",          "OB_ARTIFACT",        "OB_KATANA",         "OB_PISTOL",
        "OB_SWORD",          "OB_SHIELD",         "OB_BOW",             "OB_FISTS",          "OB_BARD",
        "OB_CROSSBOW",       "OB_STRBOW",         "OB_DAGGER",          "OB_SPEAR",          "OB_WAND",
        "OB_AXE",
    };
    EXPECT_EQ(std::vector<std::string>(grant.begin(), grant.end()), grantOrder);
    for (size_t i = 0; i < grant.size(); ++i) {
        const Equipment* owned = items.m_inventory[i];
        SCOPED_TRACE(owned->equipmentId);
        EXPECT_EQ(owned->equipmentId, grant[i]);
        EXPECT_EQ(owned->quantity, 1);
        // Each inventory item is a separate record from the store's definition.
        EXPECT_NE(owned, items.FindEquipmentById(grant[i]));   // a copy, not the definition
    }

    const Equipment& sword = *items.FindInventoryEquipmentById("OB_TWOSWORD");
    EXPECT_EQ(sword.displayName, "Open Beta Two Hand Sword");
    EXPECT_EQ(sword.fileName, "weapons/OB_TWOSWORD");
    EXPECT_EQ(sword.equipmentImagePath, "equipment/icons/weapons/OB_TWOSWORD.png");
    EXPECT_EQ(std::vector<int>({sword.strength, sword.dexterity, sword.health, sword.magic, sword.lowDamage,
                                sword.highDamage}),
              std::vector<int>({21, 6, 30, 10, 30, 60}));
    const Equipment& gloves = *items.FindInventoryEquipmentById("OB_CASTER_HANDS");
    EXPECT_EQ(gloves.armorClass, ARMOR_CLASS__CLOTH);
    EXPECT_EQ(std::vector<int>({gloves.intelligence, gloves.armor, gloves.magic}), std::vector<int>({10, 9, 10}));
    EXPECT_EQ(gloves.lowDamage, 15);   // armour keeps the record's damage
    EXPECT_EQ(gloves.highDamage, 25);
    EXPECT_EQ(items.FindInventoryEquipmentById("OB_ARTIFACT")->equipmentImagePath,
              "equipment/icons/weapons/MISSING_ICON.png");
    EXPECT_EQ(items.FindInventoryEquipmentById("OB_BARD")->equipmentImagePath,
              "equipment/icons/weapons/MISSING_ICON.png");

    // A second grant without emptying the inventory doubles every open-beta item.
    game->GrantOpenBetaEquipment();
    // A repeated grant raises each item's quantity to 2 and adds no entries.
    ASSERT_EQ(items.m_inventory.size(), 36u);
    for (const Equipment* owned : items.m_inventory) {
        EXPECT_EQ(owned->quantity, 2) << owned->equipmentId;
    }
}

TEST_F(ItemTablesTest, WithoutTheOnlineOnlyBuildNothingIsGranted)
{
    // Without the online-only build, the store is still built, but neither BuildItemTables nor a
    // direct GrantOpenBetaEquipment call adds to the inventory.
    game->m_onlineOnlyBuild = false;
    game->BuildItemTables();
    EXPECT_EQ(items.m_dataStore.size(), kCatalogueIds + kOtherDefinitions);
    EXPECT_TRUE(items.m_inventory.empty());
    game->GrantOpenBetaEquipment();
    EXPECT_TRUE(items.m_inventory.empty());
}

TEST_F(ItemTablesTest, WithoutACharacterManagerTheRosterStepIsSkipped)
{
    game->m_clearPartyRoster = nullptr;
    // CaptureStdout and GetCapturedStdout are gtest internals; the build with no roster callback
    // must still fill the store and print no WARNING.
    testing::internal::CaptureStdout();
    game->BuildItemTables();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(items.m_dataStore.size(), kCatalogueIds + kOtherDefinitions);
    EXPECT_EQ(out.find("WARNING"), std::string::npos);   // every open-beta id is found
}

// The build's media holds every icon the item tables load (the media generator writes them).
TEST_F(ItemTablesTest, EveryIconFileExists)
{
    game->BuildItemTables();
    for (const Equipment* e : items.m_dataStore) {
        // The path is relative, so the tests must run from a directory that holds media/images.
        EXPECT_TRUE(std::filesystem::is_regular_file("media/images/" + e->equipmentImagePath)) << e->equipmentImagePath;
    }
}
