// The projectile models under assets/qbt/items/: one matrix each, centred on the origin so an instance
// turns about its middle. Flying things point along -z, where a heading of the flight + 180 puts them.
// The thrown potion is the held health potion's model, which the equipment models write.
#include "MediaGenerator.h"

#include "render/QbtWriter.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b)
{
    return 0xFF000000u | (static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(g) << 8) | r;
}

// A matrix of the size, centred on the origin, with each cell (x, y, z) coloured by paint (0 empty).
bool WriteProjectileModel(const std::string& root, const std::string& name, glm::uvec3 size,
                          const std::function<uint32_t(int, int, int)>& paint)
{
    QbtNodeDescription m = MakeSolidQbtMatrix(name, size, 0);
    m.position = -glm::ivec3(size / 2u);
    for (uint32_t z = 0; z < size.z; ++z) {
        for (uint32_t y = 0; y < size.y; ++y) {
            for (uint32_t x = 0; x < size.x; ++x) {
                m.colours[x + size.x * (y + static_cast<size_t>(size.y) * z)] =
                    paint(static_cast<int>(x), static_cast<int>(y), static_cast<int>(z));
            }
        }
    }
    QbtFileDescription file;
    file.root.type = QBT_NODE_TYPE__MODEL;
    file.root.children = {std::move(m)};
    return WriteQbtFile(root + "/assets/qbt/items/" + name + ".qbt", file);
}

// A ball of the diameter in one colour, a lighter cap on top.
std::function<uint32_t(int, int, int)> Ball(int diameter, uint32_t colour, uint32_t cap)
{
    return [=](int x, int y, int z) -> uint32_t {
        const float c = (diameter - 1) * 0.5f;
        const float r = std::hypot(x - c, y - c, z - c);
        if (r > diameter * 0.5f) {
            return 0;
        }
        return y > c + diameter * 0.2f ? cap : colour;
    };
}

// A zigzag bolt down the y axis, one cell thick in z.
std::function<uint32_t(int, int, int)> Bolt(uint32_t colour)
{
    return [=](int x, int y, int) -> uint32_t {
        const int centre = 2 + ((y / 3) % 2 == 0 ? (y % 3) : 2 - (y % 3));
        return std::abs(x - centre) <= 1 ? colour : 0;
    };
}

// A bottle: a round body, a neck and a cork.
std::function<uint32_t(int, int, int)> Bottle(uint32_t liquid)
{
    return [=](int x, int y, int z) -> uint32_t {
        const float r = std::hypot(x - 3.0f, z - 3.0f);
        if (y < 6) {
            return r <= 3.2f ? liquid : 0;
        }
        if (y < 8) {
            return r <= 1.2f ? Rgb(200, 230, 240) : 0;
        }
        return r <= 1.2f ? Rgb(140, 90, 50) : 0;
    };
}

// A note: a round head and a stem, with a flag on the second.
std::function<uint32_t(int, int, int)> Note(bool flag)
{
    const uint32_t ink = Rgb(30, 30, 40);
    return [=](int x, int y, int) -> uint32_t {
        const bool head = y < 3 && x < 4;
        const bool stem = x == 3 && y >= 2;
        const bool top = flag && y >= 7 && x >= 3;
        return head || stem || top ? ink : 0;
    };
}

bool WriteProjectileModels(const std::string& root)
{
    const uint32_t wood = Rgb(150, 100, 55);
    const uint32_t steel = Rgb(200, 205, 215);
    bool ok = WriteProjectileModel(root, "arrow", {3, 3, 16}, [=](int x, int y, int z) -> uint32_t {
        if (z < 3) {
            return x == 1 || y == 1 ? steel : 0;   // the head, at the front (-z)
        }
        if (z > 12) {
            return x == 1 ? Rgb(235, 235, 235) : 0;   // the fletching
        }
        return x == 1 && y == 1 ? wood : 0;
    });
    ok = WriteProjectileModel(root, "bullet1", {3, 3, 5},
                              [=](int x, int y, int z) { return z == 0 && (x != 1 || y != 1) ? 0u : Rgb(180, 150, 60); }) &&
         ok;
    ok = WriteProjectileModel(root, "note1", {5, 9, 1}, Note(false)) && ok;
    ok = WriteProjectileModel(root, "note2", {5, 9, 1}, Note(true)) && ok;
    ok = WriteProjectileModel(root, "snowball", {7, 7, 7}, Ball(7, Rgb(240, 245, 255), Rgb(255, 255, 255))) && ok;
    ok = WriteProjectileModel(root, "fireball", {9, 9, 9}, Ball(9, Rgb(230, 80, 20), Rgb(255, 200, 40))) && ok;
    ok = WriteProjectileModel(root, "waterball", {9, 9, 9}, Ball(9, Rgb(40, 110, 230), Rgb(150, 210, 255))) && ok;
    ok = WriteProjectileModel(root, "healball", {9, 9, 9}, Ball(9, Rgb(80, 220, 110), Rgb(220, 255, 220))) && ok;
    ok = WriteProjectileModel(root, "blizzard", {9, 9, 9}, [](int x, int y, int z) -> uint32_t {
        const int spokes = (x == 4) + (y == 4) + (z == 4);
        return spokes >= 2 ? Rgb(170, 225, 255) : 0;   // three crossed shards
    }) && ok;
    ok = WriteProjectileModel(root, "lightning_bolt", {6, 12, 1}, Bolt(Rgb(255, 240, 80))) && ok;
    ok = WriteProjectileModel(root, "lightning_bolt_down", {6, 16, 1}, Bolt(Rgb(255, 250, 150))) && ok;
    ok = WriteProjectileModel(root, "Apple", {7, 8, 7}, [](int x, int y, int z) -> uint32_t {
        if (y == 7) {
            return x == 3 && z == 3 ? Rgb(90, 60, 30) : 0;   // the stalk
        }
        return std::hypot(x - 3.0f, y - 3.0f, z - 3.0f) <= 3.5f ? Rgb(200, 30, 30) : 0;
    }) && ok;
    ok = WriteProjectileModel(root, "ether", {7, 10, 7}, Bottle(Rgb(60, 90, 230))) && ok;
    return ok;
}

} // namespace

ORVANE_MEDIA_GENERATOR("projectile models", WriteProjectileModels);
