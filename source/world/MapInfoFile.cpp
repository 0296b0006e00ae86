/*
 * Reads and writes the region file and a map's information file as records, using the shared token
 * reader. Each parser fills a local record while the reader collects the first failure. It hands
 * the record over only when no step failed, so a rejected file leaves the caller's record
 * untouched and sets the error text. Each writer emits the line layout its parser walks. The
 * leading number of each reader call matches the tokens before the value on that written line: 1
 * after a "name:" line start, 2 after "(i): name:", and 0 for a further value on the same line.
 */
#include "world/MapInfoFile.h"

#include "core/Printable.h"
#include "world/MapTokens.h"

#include <ostream>

namespace {

// Loot: 22 values of three tokens each; a cell of the region or a spawn cell: three lines of three
// tokens, or one line of four.
constexpr size_t kTokensPerLoot = 22 * 3;
constexpr size_t kTokensPerRegionCell = 9;
constexpr size_t kTokensPerSpawnCell = 4;

// Reads a count followed by that many "(i): field: x y" lines, appending each cell as floats. It
// stops at the first value that does not read and returns false, so cells only ever holds whole
// pairs.
bool ReadCells(MapTokenReader& in, const char* field, std::vector<glm::vec2>& cells)
{
    int count = 0;
    // The four tokens per cell bound the count by the text. A count larger than the remaining text
    // could hold fails here, before any cell is read.
    if (!in.Count(1, count, kTokensPerSpawnCell, field)) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        int x = -1;
        int y = -1;
        if (!in.Int(2, x, field) || !in.Int(0, y, field)) {
            return false;
        }
        // Only reached when both coordinates read, so x and y are never left at their -1 starting
        // values.
        cells.emplace_back(static_cast<float>(x), static_cast<float>(y));
    }
    return true;
}

void WriteCells(std::ostream& out, const char* label, const std::vector<glm::vec2>& cells)
{
    out << label << "Count: " << cells.size() << "\n";
    for (size_t i = 0; i < cells.size(); ++i) {
        out << "(" << i << "): " << label << ": " << static_cast<int>(cells[i].x) << " " << static_cast<int>(cells[i].y)
            << "\n";
    }
}

} // namespace

// Each cell is three lines, "(i): regionX:", "(i): regionY:" and "(i): mapFolder:", each read
// after its two leading tokens.
bool ParseRegionFile(const std::string& text, RegionFileRecord& region, std::string& error)
{
    MapTokenReader in(text);
    RegionFileRecord read;
    int count = 0;
    in.Text(1, read.name, "regionName");
    in.Count(1, count, kTokensPerRegionCell, "numCells");
    // Stops at the first failure. The record label set here goes with any error raised while
    // reading that cell.
    for (int i = 0; i < count && !in.Failed(); ++i) {
        in.SetRecord("cell " + std::to_string(i));
        RegionFileCell cell;
        in.Int(2, cell.x, "regionX");
        in.Int(2, cell.y, "regionY");
        in.Word(2, cell.mapFolder, "mapFolder");
        // Checked only once the folder word itself has read. A name with other characters refuses
        // the whole file.
        if (!in.Failed() && !IsSafeMapName(cell.mapFolder)) {
            in.Fail("map folder '" + Printable(cell.mapFolder) + "' may only hold letters, digits, '_' and '-'");
        }
        read.cells.push_back(std::move(cell));
    }
    if (in.Failed()) {
        error = in.Error();
        return false;
    }
    // Reached only when every step succeeded. Moving leaves the caller's record untouched on any
    // failure.
    region = std::move(read);
    return true;
}

void WriteRegionFile(std::ostream& out, const RegionFileRecord& region)
{
    // The name goes through EncodeMapText, while mapFolder is written as is, since the parser only
    // accepts folder names made of plain characters.
    out << "regionName: " << EncodeMapText(region.name) << "\n";
    out << "numCells: " << region.cells.size() << "\n\n";
    for (size_t i = 0; i < region.cells.size(); ++i) {
        const RegionFileCell& c = region.cells[i];
        out << "(" << i << "): regionX: " << c.x << "\n";
        out << "(" << i << "): regionY: " << c.y << "\n";
        out << "(" << i << "): mapFolder: " << c.mapFolder << "\n\n";
    }
}

bool ParseMapInfoFile(const std::string& text, MapInfoRecord& info, std::string& error)
{
    MapTokenReader in(text);
    MapInfoRecord r;
    in.Text(1, r.displayName, "displayName");
    in.Text(1, r.description, "description");
    in.Word(1, r.selectImageFile, "selectImage");
    if (!in.Failed() && !IsSafeRelativePath(r.selectImageFile)) {
        in.Fail("select image '" + Printable(r.selectImageFile) + "' is not a plain relative file name");
    }
    in.Int(1, r.environment, "environment");
    in.Int(1, r.unusedA, "row 5");
    in.Int(1, r.unusedB, "row 6");
    // The "&&" reads the maximum only when the minimum read, matching the single "reward: min max"
    // line the writer emits.
    in.Int(1, r.rewardMin, "rewardMin") && in.Int(0, r.rewardMax, "rewardMax");
    in.Int(1, r.placementCount, "placementCount");
    // Both facings are read in the same way: three floats on one "facing:" line, in team 1 then
    // team 2 order, as the writer emits them.
    for (glm::vec3* facing : {&r.team1Facing, &r.team2Facing}) {
        in.Float(1, facing->x, "facing") && in.Float(0, facing->y, "facing") && in.Float(0, facing->z, "facing");
    }
    in.Int(1, r.battleFocusX, "battleFocus") && in.Int(0, r.battleFocusY, "battleFocus");
    ReadCells(in, "team1Cell", r.team1Cells);
    ReadCells(in, "team2Cell", r.team2Cells);
    in.Int(1, r.tokenReward, "tokenReward");
    int lootCount = 0;
    // Each loot entry is 22 values at three tokens each. That is tier, five class ints, two texts,
    // three words, quantity, cost, the flag and eight stats (1+5+2+3+1+1+1+8). A count needing
    // more tokens than remain is refused.
    in.Count(1, lootCount, kTokensPerLoot, "numLoot");
    for (int i = 0; i < lootCount && !in.Failed(); ++i) {
        in.SetRecord("loot " + std::to_string(i));
        MapLootRecord loot;
        ItemFileRecord& e = loot.item;
        in.Int(2, loot.lootTier, "tier");
        in.Int(2, e.equipType, "equipType");
        in.Int(2, e.weaponClass, "weaponClass");
        in.Int(2, e.armorClass, "armorClass");
        in.Int(2, e.rarity, "rarity");
        in.Int(2, e.elementalType, "elementalType");
        // Display texts are read with Text, while file names and ids are read as single words. The
        // writer encodes only the texts.
        in.Text(2, e.displayName, "displayName");
        in.Text(2, e.displayDescription, "displayDescription");
        in.Word(2, e.fileName, "fileName");
        in.Word(2, e.equipmentId, "equipmentId");
        in.Word(2, e.equipmentImagePath, "equipmentImagePath");
        if (!in.Failed() && !IsSafeRelativePath(e.equipmentImagePath)) {
            in.Fail("image '" + Printable(e.equipmentImagePath) + "' is not a plain relative file name");
        }
        in.Int(2, e.quantity, "quantity");
        in.Float(2, e.currencyCost, "currencyCost");
        int nft = 0;
        in.Int(2, nft, "nftItem");
        // Any non-zero value counts as set. A file holding 5 is rewritten as 1.
        e.nftItem = nft != 0;
        // This order must stay the same as the stats and names arrays in WriteMapInfoFile, or a
        // round trip would swap stats.
        int* stats[] = {&e.strength, &e.dexterity, &e.intelligence, &e.luck,
                        &e.armor,    &e.movement,  &e.health,       &e.magic};
        for (int* stat : stats) {
            in.Int(2, *stat, "stat");
        }
        r.loot.push_back(std::move(loot));
    }
    // The loot loop ends at the first failing entry, so an error here refers to the last record
    // label set.
    if (in.Failed()) {
        error = in.Error();
        return false;
    }
    info = std::move(r);
    return true;
}

// Writes the lines in the exact order ParseMapInfoFile reads them. Reordering a line here breaks
// reading the file back.
void WriteMapInfoFile(std::ostream& out, const MapInfoRecord& r)
{
    out << "displayName: " << EncodeMapText(r.displayName) << "\n";
    out << "description: " << EncodeMapText(r.description) << "\n";
    out << "selectImage: " << r.selectImageFile << "\n";
    out << "environment: " << r.environment << "\n";
    // The labels differ from the parser's "row 5" and "row 6" names. The parser uses those names
    // only for errors and skips the label token either way.
    out << "unusedA: " << r.unusedA << "\n";
    out << "unusedB: " << r.unusedB << "\n";
    out << "reward: " << r.rewardMin << " " << r.rewardMax << "\n";
    out << "placementCount: " << r.placementCount << "\n";
    for (const glm::vec3* f : {&r.team1Facing, &r.team2Facing}) {
        out << "facing: " << FormatMapVector(*f) << "\n";
    }
    out << "battleFocus: " << r.battleFocusX << " " << r.battleFocusY << "\n";
    WriteCells(out, "team1Cell", r.team1Cells);
    WriteCells(out, "team2Cell", r.team2Cells);
    out << "tokenReward: " << r.tokenReward << "\n";
    out << "numLoot: " << r.loot.size() << "\n\n";
    for (size_t i = 0; i < r.loot.size(); ++i) {
        const ItemFileRecord& e = r.loot[i].item;
        // One prefix built per entry and reused on every line of that entry, in place of the "(i):
        // " form written inline elsewhere.
        const std::string p = MapEntryLabel(i, "): ");
        out << p << "tier: " << r.loot[i].lootTier << "\n";
        out << p << "equipType: " << e.equipType << "\n" << p << "weaponClass: " << e.weaponClass << "\n";
        out << p << "armorClass: " << e.armorClass << "\n" << p << "rarity: " << e.rarity << "\n";
        out << p << "elementalType: " << e.elementalType << "\n";
        out << p << "displayName: " << EncodeMapText(e.displayName) << "\n";
        out << p << "displayDescription: " << EncodeMapText(e.displayDescription) << "\n";
        out << p << "fileName: " << e.fileName << "\n" << p << "equipmentId: " << e.equipmentId << "\n";
        out << p << "equipmentImagePath: " << e.equipmentImagePath << "\n";
        out << p << "quantity: " << e.quantity << "\n";
        out << p << "currencyCost: " << FormatMapNumber(e.currencyCost) << "\n";
        out << p << "nftItem: " << (e.nftItem ? 1 : 0) << "\n";
        const int stats[] = {e.strength, e.dexterity, e.intelligence, e.luck, e.armor, e.movement, e.health, e.magic};
        const char* names[] = {"strength", "dexterity", "intelligence", "luck", "armor", "movement", "health", "magic"};
        for (int k = 0; k < 8; ++k) {
            out << p << names[k] << ": " << stats[k] << "\n";
        }
        out << "\n";
    }
}
