// The models the committed maps' character files name: a bat with wings for the enemies file.
#include "MediaGenerator.h"

#include "render/QbtWriter.h"

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace {

uint32_t BatColour(uint8_t r, uint8_t g, uint8_t b)
{
    return 0xFF000000u | (static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(g) << 8) | r;
}

QbtNodeDescription BatPart(const char* name, glm::uvec3 size, glm::ivec3 position, uint32_t colour)
{
    QbtNodeDescription m = MakeSolidQbtMatrix(name, size, colour);
    m.position = position;
    return m;
}

// A bat facing +z, centred on the origin. Its flap layer lifts only the head, body and wings, so they
// carry all it shows (the eyes painted on the head's front); the legs, shoulders, hands and feet that
// the other layers look for are there but empty, or they would stay behind on the ground.
std::vector<QbtNodeDescription> Bat()
{
    const uint32_t fur = BatColour(70, 50, 60), wing = BatColour(120, 40, 60), eye = BatColour(250, 220, 60);
    const uint32_t none = 0;   // no voxels: the part exists but draws nothing
    QbtNodeDescription head = BatPart("Head", {6, 6, 6}, {-3, 11, -2}, fur);
    for (unsigned x = 1; x <= 4; ++x) {
        head.colours[x + 6 * (3 + 6 * 5)] = x == 1 || x == 4 ? eye : fur;
    }
    return {
        BatPart("Body", {8, 7, 8}, {-4, 4, -4}, fur),
        head,
        BatPart("Legs", {4, 3, 4}, {-2, 1, -2}, none),
        BatPart("Left_Foot", {2, 1, 2}, {0, 0, -1}, none),
        BatPart("Right_Foot", {2, 1, 2}, {-2, 0, -1}, none),
        BatPart("Left_Shoulder", {2, 2, 2}, {4, 9, -1}, none),
        BatPart("Right_Shoulder", {2, 2, 2}, {-6, 9, -1}, none),
        BatPart("Left_Hand", {1, 1, 1}, {5, 8, 0}, none),
        BatPart("Right_Hand", {1, 1, 1}, {-6, 8, 0}, none),
        BatPart("Left_Wing", {14, 2, 9}, {4, 8, -4}, wing),
        BatPart("Right_Wing", {14, 2, 9}, {-18, 8, -4}, wing),
    };
}

bool GenerateMapCharacterModels(const std::string& mediaRoot)
{
    QbtFileDescription file;
    file.root.type = QBT_NODE_TYPE__MODEL;
    file.root.children = Bat();
    const bool ok = WriteQbtFile(mediaRoot + "/assets/qbt/enemies/bat.qbt", file);
    if (ok) {
        std::cout << "Map character media: the bat model." << std::endl;
    }
    return ok;
}

} // namespace

ORVANE_MEDIA_GENERATOR("map character models", GenerateMapCharacterModels);
