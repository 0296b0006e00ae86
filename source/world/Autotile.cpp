/*
 * Turns a tile's 8-neighbour blob value into a drawable shape. The value is looked up in a fixed
 * table of the 47 values the rule knows, which gives the tileset arrangement and a number of
 * quarter turns about y. Each side whose edge bit is clear is then marked open. -1 is answered
 * before the table is searched, and a value missing from the table returns the default shape with
 * valid still false.
 */
#include "world/Autotile.h"

namespace {

// Indexed by BlobRow::quarterTurns: zero to three quarter turns, in radians.
constexpr float kQuarterTurns[4] = {0.0f, 1.5707964f, 3.1415927f, 4.712389f};

struct BlobRow {
    int32_t blob;
    int32_t arrangement;
    int quarterTurns;
};

// The 47 values in which every corner bit comes with both edge bits beside it.
const BlobRow kBlobRows[] = {
    {0, 0, 0},     {1, 1, 0},     {4, 1, 3},     {5, 2, 0},     {7, 3, 0},     {16, 1, 2},    {17, 4, 0},
    {20, 2, 3},    {21, 5, 0},    {23, 6, 0},    {28, 3, 3},    {29, 7, 0},    {31, 8, 0},    {64, 1, 1},
    {65, 2, 1},    {68, 4, 1},    {69, 5, 1},    {71, 7, 1},    {80, 2, 2},    {81, 5, 2},    {84, 5, 3},
    {85, 9, 0},    {87, 10, 0},   {92, 6, 3},    {93, 10, 3},   {95, 11, 0},   {112, 3, 2},   {113, 6, 2},
    {116, 7, 3},   {117, 10, 2},  {119, 12, 0},  {124, 8, 3},   {125, 11, 3},  {127, 13, 0},  {193, 3, 1},
    {197, 6, 1},   {199, 8, 1},   {209, 7, 2},   {213, 10, 1},  {215, 11, 1},  {221, 12, 1},  {223, 13, 1},
    {241, 8, 2},   {245, 11, 2},  {247, 13, 2},  {253, 13, 3},  {255, 14, 0},
};

} // namespace

AutotileShape GetAutotileShape(int32_t blobValue)
{
    AutotileShape shape;
    // With no autotiling the shape is always arrangement 14, with no turn and no open side.
    if (blobValue == -1) {
        shape.valid = true;
        shape.arrangement = 14;
        return shape;
    }
    for (const BlobRow& row : kBlobRows) {
        if (row.blob != blobValue) {
            continue;
        }
        shape.valid = true;
        shape.arrangement = row.arrangement;
        shape.angle = kQuarterTurns[row.quarterTurns];
        // An isolated tile (0) opens nothing; otherwise a side without a neighbour is open.
        if (blobValue != 0) {
            // Example: blob 5 has back and right neighbours (1 + 4) and finds row {5, 2, 0}, so it
            // is arrangement 2 with no turn, and because bits 16 and 64 are clear the front and
            // left sides open.
            shape.openBack = (blobValue & 1) == 0;
            shape.openRight = (blobValue & 4) == 0;
            shape.openFront = (blobValue & 16) == 0;
            shape.openLeft = (blobValue & 64) == 0;
        }
        return shape;
    }
    return shape;
}
