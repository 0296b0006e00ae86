/*
 * Turns the text of an objects file into records and records back into text. The parser pulls
 * fields in a fixed order through a MapTokenReader and looks at its failure state only between
 * records and at the end. On a failure the output vector is left untouched and the reader's error
 * is returned. The writer emits the same field names in the same order and under the same
 * conditions, so its output has the layout the parser reads.
 */
#include "world/ObjectsFile.h"

#include "core/Printable.h"
#include "world/MapTokens.h"

#include <cmath>
#include <ostream>

namespace {

// The shortest record: the eight common lines and two more.
constexpr size_t kTokensPerRecord = 34;

// Reads one word and refuses it, through the reader's own failure, unless IsSafeRelativePath
// accepts it. The failure message quotes only the printable form of the word.
bool Path(MapTokenReader& in, std::string& path, const char* field)
{
    if (!in.Word(2, path, field)) {
        return false;
    }
    if (!IsSafeRelativePath(path)) {
        return in.Fail(std::string(field) + " '" + Printable(path) + "' is not a plain relative path");
    }
    return true;
}

// The field order must match the equipment branch of WriteObjectsFile. Failures are not checked
// here: the reader keeps them and ParseObjectsFile checks them.
void ReadEquipment(MapTokenReader& in, ObjectsFileRecord& r)
{
    ItemFileRecord& e = r.equipment;
    in.Int(2, e.equipType, "equipType");
    in.Int(2, e.weaponClass, "weaponClass");
    in.Int(2, e.armorClass, "armorClass");
    in.Int(2, e.rarity, "rarity");
    in.Int(2, e.elementalType, "elementalType");
    in.Text(2, e.displayName, "displayName");
    in.Text(2, e.displayDescription, "displayDescription");
    Path(in, e.fileName, "fileName");
    in.Scale(2, r.equipmentModelScale, "modelScale");
    in.Word(2, e.equipmentId, "equipmentId");
    Path(in, e.equipmentImagePath, "equipmentImagePath");
    in.Int(2, e.quantity, "quantity");
    in.Float(2, e.currencyCost, "currencyCost");
    in.Flag(2, e.nftItem, "nftItem");
    // Parallel arrays, so the stat at index k is read under the name at index k.
    int* stats[] = {&e.strength, &e.dexterity, &e.intelligence, &e.luck, &e.armor, &e.movement, &e.health, &e.magic};
    const char* names[] = {"strength", "dexterity", "intelligence", "luck", "armor", "movement", "health", "magic"};
    for (int k = 0; k < 8; ++k) {
        in.Int(2, *stats[k], names[k]);
    }
}

} // namespace

// records is replaced only on success, and error is set only on failure. The loop stops early once
// the reader has failed.
bool ParseObjectsFile(const std::string& text, std::vector<ObjectsFileRecord>& records, std::string& error)
{
    MapTokenReader in(text);
    std::vector<ObjectsFileRecord> read;
    int count = 0;
    in.Count(1, count, kTokensPerRecord, "numObjects");
    for (int i = 0; i < count && !in.Failed(); ++i) {
        // Labels any later error with the index of the object being read.
        in.SetRecord("object " + std::to_string(i));
        ObjectsFileRecord r;
        in.Int(2, r.mapTier, "mapTier");
        in.Word(2, r.modelName, "objectModelName");
        in.Int(2, r.objectType, "objectType");
        in.Position(2, r.position, "position");
        in.Position(2, r.rotation, "rotation");
        in.Scale(2, r.scale, "scale");
        in.Flag(2, r.interactable, "interactable");
        in.Flag(2, r.explorationInteractable, "explorationInteractable");
        // Exploration records carry a reach but no contents. Other records keep the default angle
        // of 2π and distance of 2.
        if (r.explorationInteractable) {
            in.Float(2, r.interactableAngle, "interactableAngle");
            in.Float(2, r.interactableDistance, "interactableDistance");
        } else {
            in.Flag(2, r.containsEquipment, "containsEquipment");
            in.Flag(2, r.containsItems, "containsItems");
            if (r.containsEquipment) {
                ReadEquipment(in, r);
            } else if (r.containsItems) {
                in.Int(2, r.itemType, "itemType");
                in.Text(2, r.itemDisplayName, "displayName");
                in.Int(2, r.itemQuantity, "itemQuantity");
                Path(in, r.itemModelFileName, "itemModelFileName");
                in.Scale(2, r.itemModelScale, "itemModelScale");
            }
        }
        // A partly read record is still pushed, but the whole vector is dropped on failure.
        read.push_back(std::move(r));
    }
    if (in.Failed()) {
        error = in.Error();
        return false;
    }
    records = std::move(read);
    return true;
}

void WriteObjectsFile(std::ostream& out, const std::vector<ObjectsFileRecord>& records)
{
    out << "numObjects: " << records.size() << "\n\n";
    for (size_t i = 0; i < records.size(); ++i) {
        const ObjectsFileRecord& r = records[i];
        const std::string p = MapEntryLabel(i, "): ");
        out << p << "mapTier: " << r.mapTier << "\n";
        // An empty name is written as "-" so that the line still holds a word.
        out << p << "objectModelName: " << (r.modelName.empty() ? std::string("-") : EncodeMapText(r.modelName))
            << "\n";
        out << p << "objectType: " << r.objectType << "\n";
        out << p << "position: " << FormatMapVector(r.position) << "\n";
        out << p << "rotation: " << FormatMapVector(r.rotation) << "\n";
        out << p << "scale: " << FormatMapNumber(r.scale) << "\n";
        out << p << "interactable: " << (r.interactable ? 1 : 0) << "\n";
        out << p << "explorationInteractable: " << (r.explorationInteractable ? 1 : 0) << "\n";
        // A record with exploration set writes only its reach, which is all the parser reads for
        // such a record; any contents it has are not written.
        if (r.explorationInteractable) {
            out << p << "interactableAngle: " << FormatMapNumber(r.interactableAngle) << "\n";
            out << p << "interactableDistance: " << FormatMapNumber(r.interactableDistance) << "\n";
        } else if (r.containsEquipment) {
            const ItemFileRecord& e = r.equipment;
            out << p << "containsEquipment: 1\n" << p << "containsItems: 0\n";
            out << p << "equipType: " << e.equipType << "\n" << p << "weaponClass: " << e.weaponClass << "\n";
            out << p << "armorClass: " << e.armorClass << "\n" << p << "rarity: " << e.rarity << "\n";
            out << p << "elementalType: " << e.elementalType << "\n";
            out << p << "displayName: " << EncodeMapText(e.displayName) << "\n";
            out << p << "displayDescription: " << EncodeMapText(e.displayDescription) << "\n";
            // Paths are written raw, not through EncodeMapText; on reading they pass the Path
            // check.
            out << p << "fileName: " << e.fileName << "\n";
            out << p << "modelScale: " << FormatMapNumber(r.equipmentModelScale) << "\n";
            // An empty id is written as "-", as with the model name.
            out << p << "equipmentId: " << (e.equipmentId.empty() ? std::string("-") : e.equipmentId) << "\n";
            out << p << "equipmentImagePath: " << e.equipmentImagePath << "\n";
            out << p << "quantity: " << e.quantity << "\n";
            out << p << "currencyCost: " << FormatMapNumber(e.currencyCost) << "\n";
            out << p << "nftItem: " << (e.nftItem ? 1 : 0) << "\n";
            const int stats[] = {e.strength, e.dexterity, e.intelligence, e.luck,
                                 e.armor,    e.movement,  e.health,       e.magic};
            const char* names[] = {"strength", "dexterity", "intelligence", "luck",
                                   "armor",    "movement",  "health",       "magic"};
            for (int k = 0; k < 8; ++k) {
                out << p << names[k] << ": " << stats[k] << "\n";
            }
        } else if (r.containsItems) {
            out << p << "containsEquipment: 0\n" << p << "containsItems: 1\n";
            out << p << "itemType: " << r.itemType << "\n";
            out << p << "displayName: " << EncodeMapText(r.itemDisplayName) << "\n";
            out << p << "itemQuantity: " << r.itemQuantity << "\n";
            out << p << "itemModelFileName: " << r.itemModelFileName << "\n";
            out << p << "itemModelScale: " << FormatMapNumber(r.itemModelScale) << "\n";
        } else {
            out << p << "containsEquipment: 0\n" << p << "containsItems: 0\n";
        }
        out << "\n";
    }
}
