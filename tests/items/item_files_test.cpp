// Shop files and the debug saves: exact layout, round trips, missing and malformed files, shop-name
// checks and the save folder.
#include "support/FakeImageLoader.h"
#include "support/TestSupport.h"

#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemFile.h"
#include "items/ItemManager.h"
#include "skills/SkillEnums.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using testsupport::ReadFile;
using testsupport::ScopedChdir;
using testsupport::ScopedTempDir;
using testsupport::WriteFile;

namespace {

// Each test runs with a fresh temporary folder as the working directory, so relative paths like
// media/shops and save land inside it; chdir is declared after dir because members are built in
// declaration order and it needs dir.Path().
struct ItemFilesTest : testing::Test {
    ScopedTempDir dir;
    ScopedChdir chdir {dir.Path()};
    FakeImageLoader images;
    ItemManager items;

    void SetUp() override
    {
        // The manager loads every record's picture through this pointer, so the tests can inspect
        // the fake loader's loaded, deleted and live lists.
        items.m_guiImageLoader = &images;
        // Shop files live under media/shops, and an export fails when this folder is absent.
        std::filesystem::create_directories("media/shops");
    }

    // Runs f with stdout captured and returns what it printed.
    template <typename F>
    std::string Quiet(F f)
    {
        testing::internal::CaptureStdout();
        f();
        return testing::internal::GetCapturedStdout();
    }
};

// This is the exact text of a one-record shop: a count header, a blank line, then one line per
// stored field as "(index): name: value", with spaces in text turned into '+' and enums written as
// integers; damage, effect chance and bonuses are not stored.
const char* const kOneRecordShop =
    "numShopEquipment: 1\n"
    "\n"
    "(0): equipType: 0\n"
    "(0): weaponClass: 1\n"
    "(0): armorClass: 0\n"
    "(0): rarity: 4\n"
    "(0): elementalType: 1\n"
    "(0): displayName: Fan+Axe\n"
    "(0): displayDescription: A+very+sharp+axe.\n"
    "(0): fileName: weapons/axe/fan_axe\n"
    "(0): equipmentId: AXE_RARE_FAN_AXE_FIRE\n"
    "(0): equipmentImagePath: equipment/icons/axe.png\n"
    "(0): quantity: -1\n"
    "(0): currencyCost: 12.5\n"
    "(0): nftItem: 1\n"
    "(0): strength: 1\n"
    "(0): dexterity: 2\n"
    "(0): intelligence: 3\n"
    "(0): luck: 4\n"
    "(0): armor: 5\n"
    "(0): movement: 6\n"
    "(0): health: 7\n"
    "(0): magic: 8\n"
    "\n";

} // namespace

TEST_F(ItemFilesTest, ShopExportWritesTheExactLayout)
{
    Equipment* e = items.AddShopEquipment(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__AXE, ARMOR_CLASS__NONE,
                                          "Fan Axe", "weapons/axe/fan_axe", "AXE_RARE_FAN_AXE_FIRE",
                                          "equipment/icons/axe.png", -1, 12.5f);
    // Once set, these fields are written back out exactly as the shared text shows them.
    e->SetDescription("A very sharp axe.");
    e->SetRarity(RARITY__RARE);
    e->SetElementalType(ELEMENTAL_TYPE__FIRE);
    e->SetStats(1, 2, 3, 4, 5, 6, 7, 8);
    e->nftItem = true;
    bool ok = false;
    // The export prints the full path first, built as media/shops/ plus the name plus .ini.
    EXPECT_EQ(Quiet([&] { ok = items.ExportShop("blacksmith"); }), "Exporting shop file: media/shops/blacksmith.ini\n");
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadFile("media/shops/blacksmith.ini"), kOneRecordShop);
}

TEST_F(ItemFilesTest, ShopImportReadsEveryStoredField)
{
    WriteFile("media/shops/blacksmith.ini", kOneRecordShop);
    // The import appends to the shop, so this record stays at index 0 and the file's record
    // arrives at index 1.
    items.AddShopEquipment(0, 0, 0, "Kept", "k", "KEPT", "k.png", 1, 1.0f);   // the reader appends
    bool ok = false;
    // On success the import prints only the path line, which the comparison checks.
    EXPECT_EQ(Quiet([&] { ok = items.ImportShop("blacksmith"); }), "Importing shop file: media/shops/blacksmith.ini\n");
    EXPECT_TRUE(ok);
    ASSERT_EQ(items.m_shop.size(), 2u);
    const Equipment* e = items.m_shop[1];
    EXPECT_EQ(e->equipType, 0);
    EXPECT_EQ(e->weaponClass, WEAPON_CLASS__AXE);
    EXPECT_EQ(e->rarity, RARITY__RARE);
    EXPECT_EQ(e->elementalType, ELEMENTAL_TYPE__FIRE);
    EXPECT_EQ(e->displayName, "Fan Axe");
    EXPECT_EQ(e->displayDescription, "A very sharp axe.");
    EXPECT_EQ(e->fileName, "weapons/axe/fan_axe");
    EXPECT_EQ(e->equipmentId, "AXE_RARE_FAN_AXE_FIRE");
    EXPECT_EQ(e->equipmentImagePath, "equipment/icons/axe.png");
    EXPECT_EQ(e->quantity, -1);   // unlimited stock
    EXPECT_FLOAT_EQ(e->currencyCost, 12.5f);
    EXPECT_TRUE(e->nftItem);
    EXPECT_EQ(e->strength, 1);
    EXPECT_EQ(e->magic, 8);
    // Fields the file doesn't carry keep their initial values.
    EXPECT_EQ(e->lowDamage, 15);
    EXPECT_EQ(e->highDamage, 25);
    EXPECT_FLOAT_EQ(e->effectChance, 100.0f);
    EXPECT_TRUE(e->elementalBonus.empty());
    EXPECT_NE(e->imageId, 0);
}

TEST_F(ItemFilesTest, EmptyShopRoundTripsAsCountZero)
{
    bool ok = false;
    EXPECT_EQ(Quiet([&] { ok = items.ExportShop("empty"); }), "Exporting shop file: media/shops/empty.ini\n");
    EXPECT_TRUE(ok);
    // An empty shop is written as a count of 0 and a blank line, and reading that back succeeds
    // and adds nothing.
    EXPECT_EQ(ReadFile("media/shops/empty.ini"), "numShopEquipment: 0\n\n");
    Quiet([&] { EXPECT_TRUE(items.ImportShop("empty")); });
    EXPECT_TRUE(items.m_shop.empty());
}

TEST_F(ItemFilesTest, MissingFilesReportAndChangeNothing)
{
    // With the shop folder removed and no save folder ever made, every file open below fails.
    std::filesystem::remove_all("media/shops");
    EXPECT_EQ(Quiet([&] { EXPECT_FALSE(items.ImportShop("nobody")); }),
              "Importing shop file: media/shops/nobody.ini\n[ERROR] Cannot import shop from file: media/shops/nobody.ini\n");
    EXPECT_EQ(Quiet([&] { EXPECT_FALSE(items.ImportEquipment()); }),
              "Importing equipment from file: save/equipment.dat\n"
              "[ERROR] Cannot import equipment from file: save/equipment.dat\n");
    // The items save follows the same two-line message pattern as the equipment save.
    EXPECT_EQ(Quiet([&] { EXPECT_FALSE(items.ImportItems()); }),
              "Importing items from file: save/items.dat\n[ERROR] Cannot import items from file: save/items.dat\n");
    // The shop folder is gone, so the export can't open its file.
    EXPECT_EQ(Quiet([&] { EXPECT_FALSE(items.ExportShop("nobody")); }),
              "Exporting shop file: media/shops/nobody.ini\n[ERROR] Cannot export shop to file: media/shops/nobody.ini\n");
    // The failed reads leave both the shop and the data store empty.
    EXPECT_TRUE(items.m_shop.empty() && items.m_dataStore.empty());
}

TEST_F(ItemFilesTest, ShopNamesAreCheckedBeforeTheyBecomePaths)
{
    // Each of these names is refused: empty, climbing out of the folder, a separator, a space, a
    // dot-dot, an extension, and bytes outside plain ASCII.
    for (const char* bad : {"", "../escape", "a/b", "shop name", "..", "x.ini", "caf\xc3\xa9"}) {
        SCOPED_TRACE(bad);
        const std::string out = Quiet([&] {
            EXPECT_FALSE(items.ImportShop(bad));
            EXPECT_FALSE(items.ExportShop(bad));
        });
        // The output must begin with the invalid-name error, and the missing path line shows the
        // name was refused before any path was built.
        EXPECT_EQ(out.rfind("[ERROR] Invalid shop name", 0), 0u);
        EXPECT_EQ(out.find("Importing shop file"), std::string::npos);
    }
    // The escape attempt wrote nothing outside the shop folder.
    EXPECT_FALSE(std::filesystem::exists("media/escape.ini"));
    for (const char* good : {"blacksmith", "Shop_2-b", "-"}) {
        // Letters, digits, underscores and hyphens pass, and a lone hyphen passes too.
        EXPECT_TRUE(IsValidShopName(good)) << good;
    }
}

TEST_F(ItemFilesTest, EquipmentSaveRoundTripDoublesQuantitiesAndCreatesTheSaveFolder)
{
    // Definitions go into m_dataStore, which is what ExportEquipment writes and ImportEquipment
    // merges into.
    Equipment* a = items.AddEquipmentDefinition(EQUIPMENT_TYPE__EQUIP_HEAD, WEAPON_CLASS__ARMOR, ARMOR_CLASS__CLOTH,
                                                "Straw Hat", "armor/straw_hat", "HAT", "hat.png", 2, 100.0f);
    a->SetStats(0, 1, 0, 2, 3, 0, 10, 0);
    a->SetEffect(1, 2);
    Equipment* b = items.AddEquipmentDefinition(EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__SHIELD, ARMOR_CLASS__NONE,
                                                "Buckler", "weapons/buckler", "BUCKLER", "buckler.png", 1, 0.25f);
    // The save folder does not exist yet, so the export itself has to create it.
    ASSERT_FALSE(std::filesystem::exists("save"));
    EXPECT_EQ(Quiet([&] { items.ExportEquipment(); }), "Exporting equipment to file: save/equipment.dat\n");
    const std::string text = ReadFile("save/equipment.dat");
    // Records keep their insertion order, and the head slot is written as equipType 2.
    EXPECT_EQ(text.rfind("numEquipment: 2\n\n(0): equipType: 2\n", 0), 0u);
    EXPECT_NE(text.find("(1): currencyCost: 0.25\n"), std::string::npos);
    // Whole prices are written with no decimals, and fractional ones with only the digits they
    // need.
    EXPECT_NE(text.find("(0): currencyCost: 100\n"), std::string::npos);

    // Importing into a store that already holds these ids merges by id: quantities add up (2 + 2 =
    // 4, 1 + 1 = 2) and no records are added.
    Quiet([&] { EXPECT_TRUE(items.ImportEquipment()); });
    ASSERT_EQ(items.m_dataStore.size(), 2u);
    EXPECT_EQ(a->quantity, 4);
    EXPECT_EQ(b->quantity, 2);
    EXPECT_EQ(a->displayName, "Straw Hat");
    EXPECT_EQ(a->dexterity, 1);
    EXPECT_EQ(a->health, 10);
    EXPECT_EQ(a->lowDamage, 1);   // not stored, so the merged definition keeps its own

    // An id the data store lacks becomes a new definition with the unstored defaults.
    items.Destroy();
    Quiet([&] { EXPECT_TRUE(items.ImportEquipment()); });
    ASSERT_EQ(items.m_dataStore.size(), 2u);
    // A new definition starts from the constructor's damage of 15, because damage is not part of
    // the save, and it takes the saved quantity 2 unchanged.
    EXPECT_EQ(items.FindEquipmentById("HAT")->lowDamage, 15);
    EXPECT_EQ(items.FindEquipmentById("HAT")->quantity, 2);
    EXPECT_FLOAT_EQ(items.FindEquipmentById("BUCKLER")->currencyCost, 0.25f);
}

TEST_F(ItemFilesTest, ItemsSaveIsWrittenEmptyAndReadsNothing)
{
    EXPECT_EQ(Quiet([&] { items.ExportItems(); }), "Exporting items to file: save/items.dat\n");
    // The items save carries no content at all.
    EXPECT_EQ(ReadFile("save/items.dat"), "");
    WriteFile("save/items.dat", "leftover");
    Quiet([&] { items.ExportItems(); });
    // A second export truncates the old contents instead of appending to them.
    EXPECT_EQ(ReadFile("save/items.dat"), "");
    // Reading the empty items save still counts as success.
    Quiet([&] { EXPECT_TRUE(items.ImportItems()); });
}

TEST_F(ItemFilesTest, FailedSaveWritePrintsAnError)
{
    // A regular file named save blocks the save folder, so both exports fail and print their error
    // lines.
    std::ofstream("save") << "a file where the folder should be";
    EXPECT_EQ(Quiet([&] { items.ExportEquipment(); }),
              "Exporting equipment to file: save/equipment.dat\n"
              "[ERROR] Cannot export equipment to file: save/equipment.dat\n");
    EXPECT_EQ(Quiet([&] { items.ExportItems(); }),
              "Exporting items to file: save/items.dat\n[ERROR] Cannot export items to file: save/items.dat\n");
}

TEST_F(ItemFilesTest, MalformedShopFilesAreRejectedWhole)
{
    // body holds the single record's lines without the count header, so each case can put its own
    // header in front.
    const std::string body = std::string(kOneRecordShop).substr(std::string("numShopEquipment: 1\n\n").size());
    // Counts above the number of records present, a negative or missing count, an empty file, and
    // values that are not numbers, including a nan cost, must each fail with the reason quoted.
    const struct { const char* what; std::string text; const char* reason; } cases[] = {
        {"count beyond the file", "numShopEquipment: 2000000000\n\n" + body, "larger than the file holds"},
        {"one record short", "numShopEquipment: 2\n\n" + body, "larger than the file holds"},
        {"negative count", "numShopEquipment: -1\n\n", "bad record count"},
        {"no count", "numShopEquipment:\n", "missing header"},
        {"empty file", "", "missing header"},
        {"bad number", std::string(kOneRecordShop).replace(std::string(kOneRecordShop).find("quantity: -1"), 12,
                                                           "quantity: x1"),
         "quantity 'x1' is not a number"},
        {"bad cost", std::string(kOneRecordShop).replace(std::string(kOneRecordShop).find("12.5"), 4, "nan"),
         "currencyCost 'nan' is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("media/shops/bad.ini", c.text);
        const std::string out = Quiet([&] { EXPECT_FALSE(items.ImportShop("bad")); });
        // The error names the file and is followed by the specific reason.
        EXPECT_NE(out.find("[ERROR] Invalid shop file: media/shops/bad.ini: "), std::string::npos) << out;
        EXPECT_NE(out.find(c.reason), std::string::npos) << out;
        // Rejection is whole, so even the "one record short" file, whose record 0 is well formed,
        // adds nothing to the shop.
        EXPECT_TRUE(items.m_shop.empty());
    }
}

TEST_F(ItemFilesTest, MalformedEquipmentSaveIsRejectedAndTheStoreKept)
{
    Equipment* hat = items.AddEquipmentDefinition(EQUIPMENT_TYPE__EQUIP_HEAD, WEAPON_CLASS__ARMOR, ARMOR_CLASS__CLOTH,
                                                  "Straw Hat", "armor/straw_hat", "HAT", "hat.png", 2, 100.0f);
    const std::string body = std::string(kOneRecordShop).substr(std::string("numShopEquipment: 1\n\n").size());
    // These are the shop cases again under the equipment header, plus an empty file.
    for (const std::string& text : {"numEquipment: 2000000000\n\n" + body, "numEquipment: 2\n\n" + body,
                                    std::string("numEquipment: -3\n\n"), std::string()}) {
        SCOPED_TRACE(text.substr(0, 24));
        // The fixture creates only media/shops, so the save folder has to be made here.
        std::filesystem::create_directories("save");
        WriteFile("save/equipment.dat", text);
        const std::string out = Quiet([&] { EXPECT_FALSE(items.ImportEquipment()); });
        EXPECT_NE(out.find("[ERROR] Invalid equipment file: save/equipment.dat: "), std::string::npos) << out;
        ASSERT_EQ(items.m_dataStore.size(), 1u);
        // A rejected save merges nothing: the store keeps its one definition and the hat's
        // quantity stays at 2.
        EXPECT_EQ(hat->quantity, 2);
    }
}

TEST(ItemFileFormat, TextsTravelAsSingleTokens)
{
    // Writer and parser are used directly here, without a manager, to test how each text field is
    // encoded.
    ItemFileRecord r;
    r.displayName = "Two Words";
    r.displayDescription = "Three words here";
    r.fileName = "";
    r.equipmentId = "ID WITH\tSPACE";
    r.equipmentImagePath = "p.png";
    r.currencyCost = 1234567.0f;
    std::ostringstream out;
    WriteItemFile(out, "numShopEquipment:", {r});
    const std::string text = out.str();
    EXPECT_NE(text.find("(0): displayName: Two+Words\n"), std::string::npos);
    EXPECT_NE(text.find("(0): displayDescription: Three+words+here\n"), std::string::npos);
    // The float 1234567 is written as a whole number with no exponent.
    EXPECT_NE(text.find("(0): currencyCost: 1234567\n"), std::string::npos);

    std::vector<ItemFileRecord> back;
    std::string error;
    ASSERT_TRUE(ParseItemFile(text, back, error)) << error;
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].displayName, "Two Words");
    EXPECT_EQ(back[0].displayDescription, "Three words here");
    // Values that couldn't travel as one token keep the file readable.
    EXPECT_EQ(back[0].fileName, "-");
    EXPECT_EQ(back[0].equipmentId, "ID_WITH_SPACE");
    EXPECT_EQ(back[0].equipmentImagePath, "p.png");
}

// Prices leave through the shop file and come back exactly: whole prices are written whole, the others
// with every digit they need.
TEST_F(ItemFilesTest, ShopPricesRoundTripExactly)
{
    const struct {
        float price;
        const char* written;
    } cases[] = {
        {1234567.0f, "1234567"}, {16777216.0f, "16777216"}, {99999999.0f, "100000000"}, {100.0f, "100"},
        {12.5f, "12.5"},         {0.1f, "0.1"},             {12.345678f, "12.345678"},  {1234.5677f, "1234.5677"},
        {3.0e15f, "3e+15"},      {0.0f, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        // Clearing before each case keeps the priced entry as the only one, at index 0.
        items.ClearShop();
        items.AddShopEquipment(0, WEAPON_CLASS__AXE, ARMOR_CLASS__NONE, "Axe", "weapons/axe/fan_axe", "AXE", "axe.png",
                               1, c.price);
        ASSERT_TRUE(Quiet([&] { EXPECT_TRUE(items.ExportShop("round")); }).find("ERROR") == std::string::npos);
        const std::string text = ReadFile("media/shops/round.ini");
        EXPECT_NE(text.find(std::string("(0): currencyCost: ") + c.written + "\n"), std::string::npos) << text;
        items.ClearShop();
        Quiet([&] { EXPECT_TRUE(items.ImportShop("round")); });
        ASSERT_EQ(items.CountShopEquipment(0), 1);
        // The comparison is exact equality, not a float tolerance, so the written digits must
        // restore the very same float.
        EXPECT_EQ(items.GetShopEquipment(0, 0)->currencyCost, c.price);
    }
}

// A shop file over 1 MB is refused with one error line before it is read; the shop stays as it was.
TEST_F(ItemFilesTest, ShopFilesOverOneMegabyteAreRefusedWhole)
{
    items.AddShopEquipment(0, WEAPON_CLASS__AXE, ARMOR_CLASS__NONE, "Axe", "weapons/axe/fan_axe", "AXE", "axe.png", 1,
                           5.0f);
    const struct {
        size_t padding;
        bool read;
    } cases[] = {{1024 * 1024 - std::string(kOneRecordShop).size(), true},
                 {1024 * 1024 - std::string(kOneRecordShop).size() + 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.padding);
        // Trailing blanks after the record: a well-formed file of exactly the size wanted.
        WriteFile("media/shops/big.ini", std::string(kOneRecordShop) + std::string(c.padding, ' '));
        ASSERT_EQ(std::filesystem::file_size("media/shops/big.ini"), std::string(kOneRecordShop).size() + c.padding);
        const int before = items.CountShopEquipment(0);
        bool imported = false;
        const std::string out = Quiet([&] { imported = items.ImportShop("big"); });
        EXPECT_EQ(imported, c.read);
        // An accepted file appends its one record, while a refused file leaves the count as it
        // was.
        EXPECT_EQ(items.CountShopEquipment(0), before + (c.read ? 1 : 0));
        if (!c.read) {
            EXPECT_EQ(out, "Importing shop file: media/shops/big.ini\n"
                           "[ERROR] Cannot import shop from file: media/shops/big.ini: larger than 1 MB\n");
        }
    }
}

// A shop entry is data: one whose price is below 0, whose stock is below -1 (unlimited), or whose model or
// image path leaves its media folder is skipped with a line; the rest of the shop is read.
TEST_F(ItemFilesTest, ShopEntriesWithBadPricesStocksOrPathsAreSkipped)
{
    const struct {
        const char* what;
        const char* from;
        const char* to;
    } cases[] = {
        {"a price below 0", "(0): currencyCost: 12.5", "(0): currencyCost: -50"},
        {"a stock below -1", "(0): quantity: -1", "(0): quantity: -2"},
        {"an image outside its folder", "(0): equipmentImagePath: equipment/icons/axe.png",
         "(0): equipmentImagePath: ../../../secret.png"},
        {"a model from the root", "(0): fileName: weapons/axe/fan_axe", "(0): fileName: /etc/passwd"},
    };
    // Each case swaps one line of the valid record; the import still returns true, drops that
    // entry and names its id and the file in one line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = kOneRecordShop;
        text.replace(text.find(c.from), std::string(c.from).size(), c.to);
        WriteFile("media/shops/bad.ini", text);
        items.ClearShop();
        bool ok = false;
        const std::string out = Quiet([&] { ok = items.ImportShop("bad"); });
        EXPECT_TRUE(ok);
        EXPECT_TRUE(items.m_shop.empty());
        EXPECT_NE(out.find("[ERROR] Shop entry skipped, its price, stock or paths are not valid: "
                           "AXE_RARE_FAN_AXE_FIRE in media/shops/bad.ini\n"),
                  std::string::npos)
            << out;
    }
}

TEST_F(ItemFilesTest, AShopExportKilledAtAnyMomentLeavesTheOldFileOrTheNew)
{
    // A shop large enough that its export takes a while, so the kills land before, inside and after it.
    const auto fill = [&](int count, const std::string& name) {
        // fill rebuilds the shop with count entries whose ids are name plus the index and whose
        // stock is the index, so the old and new files differ in both size and content.
        items.ClearShop();
        for (int i = 0; i < count; ++i) {
            items.AddShopEquipment(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__AXE, ARMOR_CLASS__NONE, name,
                                   "weapons/axe/fan_axe", name + std::to_string(i), "equipment/icons/axe.png", i, 1.5f);
        }
    };
    // The old file has 10 entries and the new one 100, and both are captured as exports that ran
    // to completion.
    fill(10, "Old Axe");
    Quiet([&] { ASSERT_TRUE(items.ExportShop("market")); });
    const std::string oldFile = ReadFile("media/shops/market.ini");
    fill(100, "New Axe");
    Quiet([&] { ASSERT_TRUE(items.ExportShop("market")); });
    const std::string newFile = ReadFile("media/shops/market.ini");
    ASSERT_NE(oldFile, newFile);

    // A child process exports the shop and is killed after a random wait. The waits cover a whole
    // child's life, from the fork to its exit, timed once here.
    const auto exportInChild = [&] {
        // Each run puts the old file back on disk while the manager in memory still holds the
        // 100-entry shop, so a finished export always leaves exactly newFile.
        WriteFile("media/shops/market.ini", oldFile);
        // The forked child gets a copy of the manager and runs the same export as an independent
        // process.
        const pid_t child = fork();
        if (child == 0) {
            // The child's own "Exporting" line is sent to /dev/null so it does not mix into the
            // test's output.
            std::freopen("/dev/null", "w", stdout);
            items.ExportShop("market");
            // _exit ends the child without running atexit handlers or flushing stdio buffers it
            // shares with the parent.
            _exit(0);
        }
        return child;
    };
    const auto started = std::chrono::steady_clock::now();
    const pid_t timed = exportInChild();
    ASSERT_GT(timed, 0);
    int status = 0;
    ASSERT_EQ(waitpid(timed, &status, 0), timed);
    const auto childLife = std::chrono::steady_clock::now() - started;
    // The untimed first child also proves that an export left undisturbed produces the new file.
    ASSERT_EQ(ReadFile("media/shops/market.ini"), newFile);

    // A fixed seed makes every run of the test use the same series of waits.
    std::mt19937 random(74);
    // Waits reach 20% past the measured child life: a 5000 us child gives waits of 0 to 6000 us,
    // so some kills land after the export has finished.
    const auto longest = std::chrono::duration_cast<std::chrono::microseconds>(childLife).count() * 6 / 5;
    std::uniform_int_distribution<long long> delay(0, longest);
    int keptOld = 0;
    int written = 0;
    int damaged = 0;
    for (int run = 0; run < 300; ++run) {
        const pid_t child = exportInChild();
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        // SIGKILL cannot be caught, so the child gets no chance to clean up whatever it was in the
        // middle of writing.
        kill(child, SIGKILL);
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::string now = ReadFile("media/shops/market.ini");
        // Only the complete old file or the complete new file counts as a correct outcome.
        if (now == oldFile || now == newFile) {
            (now == oldFile ? keptOld : written) += 1;
        } else {
            // Only the first damaged run is reported in detail; the rest are just counted, so the
            // failure output stays short.
            if (damaged++ == 0) {
                ADD_FAILURE() << "run " << run << ": the file holds " << now.size() << " bytes, neither the old "
                              << oldFile.size() << " nor the new " << newFile.size();
            }
        }
    }
    EXPECT_EQ(damaged, 0) << "of 300 kills";
    // Kills that landed before the export had replaced the file: without them the test proved nothing.
    EXPECT_GT(keptOld, 0) << "every export finished before its kill; written " << written;
    // longest * 5 / 6 turns the widened range back into the child's measured life, for example
    // 6000 * 5 / 6 = 5000 us.
    std::printf("kills: %d left the old file, %d the new one, %d neither (a child lives %lld us here)\n", keptOld,
                written, damaged, static_cast<long long>(longest * 5 / 6));
}
