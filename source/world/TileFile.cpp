/*
 * Reads and writes the text form of a map's ground: a header, one record per tile with its
 * children and dynamic objects, then the extra jump connections. Parsing goes through a single
 * MapTokenReader that records the first failure; SetRecord names the part being read for that
 * error text. ParseTileFile fills a local record and copies it out only when nothing failed, so a
 * refused file leaves the caller's record untouched and only sets error. WriteTileFile emits the
 * keys in the same order the readers consume them.
 */
#include "world/TileFile.h"

#include "world/MapTokens.h"
#include "world/WorldEnums.h"

#include <cmath>
#include <ostream>

namespace {

// The fewest tokens one record of each kind can take.
constexpr size_t kTokensPerTile = 59;
constexpr size_t kTokensPerChild = 31;
constexpr size_t kTokensPerDynamicObject = 16;
constexpr size_t kTokensPerConnection = 8;
// Arrangement values must be 0 to 14; ReadTile refuses any other value.
constexpr int kArrangementCount = 15;

// The nine keys are read in the order WriteTileFile writes them. The caller sets the record label
// first, so an error names the tile and the child.
void ReadChild(MapTokenReader& in, TileFileChild& c)
{
    in.Word(2, c.modelName, "modelName");
    in.Int(2, c.objectType, "objectType");
    in.Int(2, c.variant, "objectVariationIndex");
    in.Position(2, c.position, "position");
    in.Position(2, c.rotation, "rotation");
    in.Float(2, c.alpha, "alpha");
    in.Scale(2, c.scale, "scale");
    in.Int(2, c.wallType, "wallType");
    in.Flag(2, c.undersideTile, "undersideTile");
}

void ReadTile(MapTokenReader& in, TileFileTile& t, int index)
{
    // Every label in this tile starts with this text, e.g. "tile 3 child 1" for the second child
    // of the fourth tile.
    const std::string record = "tile " + std::to_string(index);
    in.SetRecord(record);
    in.Word(2, t.modelName, "modelName");
    in.Position(2, t.position, "position");
    in.Position(2, t.rotation, "rotation");
    in.Float(2, t.alpha, "alpha");
    in.Scale(2, t.scale, "scale");
    in.Flag(2, t.addedToMovementGrid, "addedToMovementGrid");
    in.Flag(2, t.createWater, "createWater");
    // gridY is read only when gridX succeeded; both values follow the single gridCoords key, as in
    // "gridCoords: 4 7".
    in.Int(2, t.gridX, "gridCoords") && in.Int(0, t.gridY, "gridCoords");
    in.Int(2, t.tilesetBlobIndex, "tilesetBlobIndex");
    in.Int(2, t.tilesetArrangement, "tilesetArrangement");
    // The range check is skipped after a failure because the value may not have been read.
    // Otherwise an arrangement of 15 refuses the file with "tilesetArrangement 15 is not 0 to 14".
    if (!in.Failed() && (t.tilesetArrangement < 0 || t.tilesetArrangement >= kArrangementCount)) {
        in.Fail("tilesetArrangement " + std::to_string(t.tilesetArrangement) + " is not 0 to 14");
    }
    in.Int(2, t.tilesetScene, "tilesetScene");
    // The scene must index one of the kTilesetCount tilesets.
    if (!in.Failed() && (t.tilesetScene < 0 || t.tilesetScene >= kTilesetCount)) {
        in.Fail("tilesetScene " + std::to_string(t.tilesetScene) + " is not 0 to 13");
    }
    int children = 0;
    // Count is given the fewest tokens a child takes, so a count larger than the remaining text
    // can hold fails the read instead of looping.
    in.Count(2, children, kTokensPerChild, "numChildren");
    // The loop stops at the first failure. A partly read tile is still pushed, but ParseTileFile
    // then discards the whole record.
    for (int k = 0; k < children && !in.Failed(); ++k) {
        in.SetRecord(record + " child " + std::to_string(k));
        TileFileChild child;
        // The index keeps the child's place in record order; WriteTileFile uses it as the child's
        // line prefix.
        child.index = k;
        ReadChild(in, child);
        t.children.push_back(std::move(child));
    }
    // Later errors name the tile again, not its last child.
    in.SetRecord(record);
    // These indices are not checked against children. Per TileFileTile, -1 or any out-of-range
    // value means that role has no child.
    in.Int(2, t.waterTile, "waterTile");
    in.Int(2, t.sideFrontTile, "sideFrontTile");
    in.Int(2, t.sideBackTile, "sideBackTile");
    in.Int(2, t.sideRightTile, "sideRightTile");
    in.Int(2, t.sideLeftTile, "sideLeftTile");
    int dynamics = 0;
    in.Count(2, dynamics, kTokensPerDynamicObject, "numDynamicObjectChildren");
    // Dynamic objects carry no index of their own; WriteTileFile writes them under the tile's
    // prefix.
    for (int k = 0; k < dynamics && !in.Failed(); ++k) {
        in.SetRecord(record + " dynamic object " + std::to_string(k));
        TileFileDynamicObject d;
        in.Word(2, d.name, "dynamicObjectFileName");
        in.Position(2, d.position, "dynamicObjectPosition");
        in.Position(2, d.rotation, "dynamicObjectRotation");
        in.Scale(2, d.scale, "dynamicObjectScale");
        t.dynamicObjects.push_back(std::move(d));
    }
}

// Names are single tokens; an empty one is written as "-" so the record keeps its shape.
std::string NameText(const std::string& name)
{
    return name.empty() ? std::string("-") : EncodeMapText(name);
}

} // namespace

// The reader works on r, not on record, so a failure at any point leaves the caller's record as it
// was.
bool ParseTileFile(const std::string& text, TileFileRecord& record, std::string& error)
{
    MapTokenReader in(text);
    TileFileRecord r;
    int total = 0;
    int count = 0;
    in.SetRecord("header");
    in.Int(1, r.gridTilesX, "gridTilesX");
    in.Int(1, r.gridTilesY, "gridTilesY");
    // Both sides must lie in 0 to kTileFileMaxGridSide (1024). For example, 2000 x 10 fails with
    // "grid 2000 x 10 is not 0 to 1024 cells a side".
    if (!in.Failed() && (r.gridTilesX < 0 || r.gridTilesY < 0 || r.gridTilesX > kTileFileMaxGridSide ||
                         r.gridTilesY > kTileFileMaxGridSide)) {
        in.Fail("grid " + std::to_string(r.gridTilesX) + " x " + std::to_string(r.gridTilesY) + " is not 0 to " +
                std::to_string(kTileFileMaxGridSide) + " cells a side");
    }
    in.Int(1, total, "numObjectsTotal");
    // The tile count is bounded by the tokens one tile record needs, as for the children.
    in.Count(1, count, kTokensPerTile, "numTiles");
    // Tiles are read until the count is reached or the reader fails, whichever comes first.
    for (int j = 0; j < count && !in.Failed(); ++j) {
        TileFileTile tile;
        ReadTile(in, tile, j);
        r.tiles.push_back(std::move(tile));
    }
    in.SetRecord("connections");
    int connections = 0;
    in.Count(1, connections, kTokensPerConnection, "numAdditionalTileConnections");
    for (int i = 0; i < connections && !in.Failed(); ++i) {
        in.SetRecord("connection " + std::to_string(i));
        GridConnection c {};
        // As with gridCoords, the second coordinate follows the same key and is read only after
        // the first succeeded.
        in.Int(2, c.fromX, "sourceTile") && in.Int(0, c.fromY, "sourceTile");
        in.Int(2, c.toX, "destinationTile") && in.Int(0, c.toY, "destinationTile");
        r.connections.push_back(c);
    }
    // Any failure, in the header, any tile or any connection, refuses the whole file.
    if (in.Failed()) {
        error = in.Error();
        return false;
    }
    record = std::move(r);
    return true;
}

// Keys are written in the order the readers consume them. numObjectsTotal is written as the tile
// count.
void WriteTileFile(std::ostream& out, const TileFileRecord& r)
{
    out << "gridTilesX: " << r.gridTilesX << "\n";
    out << "gridTilesY: " << r.gridTilesY << "\n";
    out << "numObjectsTotal: " << r.tiles.size() << "\n\n";
    out << "numTiles: " << r.tiles.size() << "\n\n";
    for (size_t j = 0; j < r.tiles.size(); ++j) {
        const TileFileTile& t = r.tiles[j];
        // Every line of tile j shares this prefix; its children use their own stored index
        // instead.
        const std::string p = MapEntryLabel(j, "):");
        out << p << " modelName: " << NameText(t.modelName) << "\n";
        out << p << " position: " << FormatMapVector(t.position) << "\n";
        out << p << " rotation: " << FormatMapVector(t.rotation) << "\n";
        out << p << " alpha: " << FormatMapNumber(t.alpha) << "\n";
        out << p << " scale: " << FormatMapNumber(t.scale) << "\n";
        // Flags are written as 0 or 1, the only values the reader accepts.
        out << p << " addedToMovementGrid: " << (t.addedToMovementGrid ? 1 : 0) << "\n";
        out << p << " createWater: " << (t.createWater ? 1 : 0) << "\n";
        out << p << " gridCoords: " << t.gridX << " " << t.gridY << "\n";
        out << p << " tilesetBlobIndex: " << t.tilesetBlobIndex << "\n";
        out << p << " tilesetArrangement: " << t.tilesetArrangement << "\n";
        out << p << " tilesetScene: " << t.tilesetScene << "\n";
        out << p << " numChildren: " << t.children.size() << "\n";
        for (const TileFileChild& c : t.children) {
            // The child's stored index is used, not its place in this loop.
            const std::string q = MapEntryLabel(static_cast<size_t>(c.index), "):");
            out << q << " modelName: " << NameText(c.modelName) << "\n";
            out << q << " objectType: " << c.objectType << "\n";
            out << q << " objectVariationIndex: " << c.variant << "\n";
            out << q << " position: " << FormatMapVector(c.position) << "\n";
            out << q << " rotation: " << FormatMapVector(c.rotation) << "\n";
            out << q << " alpha: " << FormatMapNumber(c.alpha) << "\n";
            out << q << " scale: " << FormatMapNumber(c.scale) << "\n";
            out << q << " wallType: " << c.wallType << "\n";
            out << q << " undersideTile: " << (c.undersideTile ? 1 : 0) << "\n";
        }
        out << p << " waterTile: " << t.waterTile << "\n";
        out << p << " sideFrontTile: " << t.sideFrontTile << "\n";
        out << p << " sideBackTile: " << t.sideBackTile << "\n";
        out << p << " sideRightTile: " << t.sideRightTile << "\n";
        out << p << " sideLeftTile: " << t.sideLeftTile << "\n";
        out << p << " numDynamicObjectChildren: " << t.dynamicObjects.size() << "\n";
        for (const TileFileDynamicObject& d : t.dynamicObjects) {
            // Dynamic object lines reuse the tile's prefix p.
            out << p << " dynamicObjectFileName: " << NameText(d.name) << "\n";
            out << p << " dynamicObjectPosition: " << FormatMapVector(d.position) << "\n";
            out << p << " dynamicObjectRotation: " << FormatMapVector(d.rotation) << "\n";
            out << p << " dynamicObjectScale: " << FormatMapNumber(d.scale) << "\n";
        }
        // Each tile record ends with a blank line.
        out << "\n";
    }
    out << "\n";
    out << "numAdditionalTileConnections: " << r.connections.size() << "\n";
    for (size_t i = 0; i < r.connections.size(); ++i) {
        const GridConnection& c = r.connections[i];
        // The connection prefix is written directly as "(i):" rather than through MapEntryLabel.
        out << "(" << i << "): sourceTile: " << c.fromX << " " << c.fromY << "\n";
        out << "(" << i << "): destinationTile: " << c.toX << " " << c.toY << "\n";
    }
}
