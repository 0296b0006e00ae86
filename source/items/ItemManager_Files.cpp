// The item store's files: shop files under media/shops/ and the debug saves under save/.
#include "items/ItemManager.h"

#include "core/Printable.h"
#include "items/Equipment.h"
#include "items/ItemFile.h"
#include "platform/Platform.h"
#include "world/MapTokens.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {
// Relative paths, resolved against the working directory, which main sets to the executable's
// folder.
const char* const kEquipmentSavePath = "save/equipment.dat";
const char* const kItemsSavePath = "save/items.dat";
// 1024 * 1024 = 1048576 bytes; a file of exactly that size is still read.
constexpr std::uintmax_t kMaxShopFileBytes = 1024 * 1024;

void PrintLine(const std::string& text)
{
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

std::string ShopPath(const std::string& shopName)
{
    // Example: "weapons" becomes "media/shops/weapons.ini". Callers pass only names that pass
    // IsValidShopName, so a name cannot add folders.
    return "media/shops/" + shopName + ".ini";
}

bool ReadWholeFile(const std::string& path, std::string& text, bool& opened)
{
    // Binary mode hands the text to the parser byte for byte, with no newline translation.
    std::ifstream in(path, std::ios::binary);
    opened = in.is_open();
    if (!opened) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    // False for a missing file or a failed read; opened tells the two apart.
    return !in.bad();
}

// Writers create save/ when it is missing.
void EnsureSaveFolder()
{
    std::error_code ec;
    // The error_code overload keeps a failure silent; the write that follows reports it.
    std::filesystem::create_directories("save", ec);
}

ItemFileRecord ToRecord(const Equipment& e)
{
    ItemFileRecord r;
    r.equipType = e.equipType;
    r.weaponClass = e.weaponClass;
    r.armorClass = e.armorClass;
    r.rarity = e.rarity;
    r.elementalType = e.elementalType;
    r.displayName = e.displayName;
    r.displayDescription = e.displayDescription;
    r.fileName = e.fileName;
    r.equipmentId = e.equipmentId;
    r.equipmentImagePath = e.equipmentImagePath;
    r.quantity = e.quantity;
    r.currencyCost = e.currencyCost;
    r.nftItem = e.nftItem;
    r.strength = e.strength;
    r.dexterity = e.dexterity;
    r.intelligence = e.intelligence;
    r.luck = e.luck;
    r.armor = e.armor;
    r.movement = e.movement;
    r.health = e.health;
    r.magic = e.magic;
    return r;
}

// The values a reader assigns after creating (or merging into) the record.
void ApplyStoredValues(const ItemFileRecord& r, Equipment& e)
{
    // lowDamage, highDamage, effectChance and elementalBonus are not stored in the file, so
    // reading leaves them untouched.
    e.SetStats(r.strength, r.dexterity, r.intelligence, r.luck, r.armor, r.movement, r.health, r.magic);
    e.displayDescription = r.displayDescription;
    e.rarity = r.rarity;
    e.elementalType = r.elementalType;
    e.nftItem = r.nftItem;
}

std::vector<ItemFileRecord> ToRecords(const std::vector<Equipment*>& list)
{
    std::vector<ItemFileRecord> records;
    records.reserve(list.size());
    for (const Equipment* e : list) {
        records.push_back(ToRecord(*e));
    }
    return records;
}

// Writes the whole file through a temporary file renamed over the old one, so a crash or a full disk
// leaves either the old file or the new one; false when that fails (the old file is kept).
bool WriteFile(const std::string& path, const std::string& headerLabel, const std::vector<ItemFileRecord>& records)
{
    std::ostringstream out;
    WriteItemFile(out, headerLabel, records);
    std::string error;
    // The stream is checked so that failed formatting never replaces the file on disk.
    return out && platform::WriteFileReplacing(path, out.str(), error);
}
}

bool IsValidShopName(const std::string& shopName)
{
    // An empty name would give the path "media/shops/.ini".
    if (shopName.empty()) {
        return false;
    }
    for (char c : shopName) {
        // Example: "iron-shop_2" passes, while "../x", "a b" and "a/b" fail.
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool ItemManager::ImportShop(std::string shopName)
{
    if (!IsValidShopName(shopName)) {
        PrintLine("[ERROR] Invalid shop name, no shop file read: " + Printable(shopName));
        return false;
    }
    const std::string path = ShopPath(shopName);
    PrintLine("Importing shop file: " + path);

    // A shop holds a few dozen entries: a file far larger is not read into memory.
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(path, sizeError);
    // A size error, such as a missing file, is not fatal here; the open below reports it.
    if (!sizeError && size > kMaxShopFileBytes) {
        PrintLine("[ERROR] Cannot import shop from file: " + path + ": larger than 1 MB");
        return false;
    }
    std::string text;
    bool opened = false;
    if (!ReadWholeFile(path, text, opened)) {
        PrintLine("[ERROR] Cannot import shop from file: " + path);
        return false;
    }
    std::vector<ItemFileRecord> records;
    std::string error;
    // Parsing finishes before anything is added, so a bad file leaves the shop as it was.
    if (!ParseItemFile(text, records, error)) {
        PrintLine("[ERROR] Invalid shop file: " + path + ": " + error);
        return false;
    }
    // A shop file is data: a price below 0 would pay the buyer, a stock below -1 (unlimited) would never run
    // out, and a model or image path must stay inside its media folder.
    const auto safePath = [](const std::string& path) { return path == "-" || IsSafeRelativePath(path); };
    for (const ItemFileRecord& r : records) {
        // Example: stock -1 and price 0 pass, while stock -2 or price -0.5 skip only that entry.
        // The import still returns true.
        if (r.currencyCost < 0.0f || r.quantity < -1 || !safePath(r.fileName) || !safePath(r.equipmentImagePath)) {
            PrintLine("[ERROR] Shop entry skipped, its price, stock or paths are not valid: " + Printable(r.equipmentId) + " in " +
                      path);
            continue;
        }
        // The import does not clear the shop, so the entries are appended to any already open.
        Equipment* e = AddShopEquipment(r.equipType, r.weaponClass, r.armorClass, r.displayName, r.fileName,
                                        r.equipmentId, r.equipmentImagePath, r.quantity, r.currencyCost);
        ApplyStoredValues(r, *e);
    }
    return true;
}

bool ItemManager::ExportShop(std::string shopName)
{
    if (!IsValidShopName(shopName)) {
        PrintLine("[ERROR] Invalid shop name, no shop file written: " + Printable(shopName));
        return false;
    }
    const std::string path = ShopPath(shopName);
    PrintLine("Exporting shop file: " + path);

    // ExportShop writes only when the name is valid; the label matches the header that ImportShop
    // skips unchecked.
    if (!WriteFile(path, "numShopEquipment:", ToRecords(m_shop))) {
        PrintLine("[ERROR] Cannot export shop to file: " + path);
        return false;
    }
    return true;
}

bool ItemManager::ImportEquipment()
{
    const std::string path = kEquipmentSavePath;
    PrintLine("Importing equipment from file: " + path);

    std::string text;
    bool opened = false;
    if (!ReadWholeFile(path, text, opened)) {
        PrintLine("[ERROR] Cannot import equipment from file: " + path);
        return false;
    }
    std::vector<ItemFileRecord> records;
    std::string error;
    // Unlike a shop file, the equipment save's prices, stocks and paths go unchecked.
    if (!ParseItemFile(text, records, error)) {
        PrintLine("[ERROR] Invalid equipment file: " + path + ": " + error);
        return false;
    }
    for (const ItemFileRecord& r : records) {
        // A repeated id merges into the first definition: the quantities add up, then
        // ApplyStoredValues overwrites its stats and texts with the later record's.
        Equipment* e = AddEquipmentDefinition(r.equipType, r.weaponClass, r.armorClass, r.displayName, r.fileName,
                                              r.equipmentId, r.equipmentImagePath, r.quantity, r.currencyCost);
        ApplyStoredValues(r, *e);
    }
    return true;
}

void ItemManager::ExportEquipment()
{
    const std::string path = kEquipmentSavePath;
    PrintLine("Exporting equipment to file: " + path);
    // Called before the write, so the first export also creates the folder.
    EnsureSaveFolder();

    if (!WriteFile(path, "numEquipment:", ToRecords(m_dataStore))) {
        PrintLine("[ERROR] Cannot export equipment to file: " + path);
    }
}

bool ItemManager::ImportItems()
{
    const std::string path = kItemsSavePath;
    PrintLine("Importing items from file: " + path);
    // Only opening the file is checked; its contents are not read.
    std::ifstream in(path);
    if (!in.is_open()) {
        PrintLine("[ERROR] Cannot import items from file: " + path);
        return false;
    }
    // The items save holds nothing yet.
    return true;
}

void ItemManager::ExportItems()
{
    const std::string path = kItemsSavePath;
    PrintLine("Exporting items to file: " + path);
    EnsureSaveFolder();
    std::string error;
    // Writes an empty text, so an existing save/items.dat is emptied.
    if (!platform::WriteFileReplacing(path, "", error)) {
        PrintLine("[ERROR] Cannot export items to file: " + path);
    }
}
