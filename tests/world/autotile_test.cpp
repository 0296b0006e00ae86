// The autotile rule: which blob values exist, the arrangement and turn of each, the sides it opens,
// and what a tile keeps when its value is unknown.
#include "WorldFixture.h"

#include "world/Autotile.h"

#include <string>

namespace {

// A corner bit counts only with both edge bits beside it.
bool CornersBacked(int v)
{
    const int corners[4][3] = {{2, 1, 4}, {8, 4, 16}, {32, 16, 64}, {128, 64, 1}};
    for (const auto& c : corners) {
        if ((v & c[0]) && !((v & c[1]) && (v & c[2]))) {
            return false;
        }
    }
    return true;
}

using AutotileTile = worldtest::WorldFixture;

} // namespace

TEST(Autotile, ValidValuesAndTheirOpenSides)
{
    int valid = 0;
    for (int v = 0; v <= 255; ++v) {
        SCOPED_TRACE(v);
        const AutotileShape shape = GetAutotileShape(v);
        EXPECT_EQ(shape.valid, CornersBacked(v));
        if (!shape.valid) {
            EXPECT_EQ(shape.arrangement, 0);
            EXPECT_EQ(shape.angle, 0.0f);
            continue;
        }
        ++valid;
        EXPECT_GE(shape.arrangement, 0);
        EXPECT_LE(shape.arrangement, 14);
        // Apart from 0 (a lone tile), a side is open exactly when its edge bit is clear.
        EXPECT_EQ(shape.openBack, v != 0 && (v & 1) == 0);
        EXPECT_EQ(shape.openRight, v != 0 && (v & 4) == 0);
        EXPECT_EQ(shape.openFront, v != 0 && (v & 16) == 0);
        EXPECT_EQ(shape.openLeft, v != 0 && (v & 64) == 0);
    }
    EXPECT_EQ(valid, 47);
}

TEST(Autotile, ArrangementsAndTurns)
{
    const struct {
        int blob;
        int arrangement;
        float angle;
    } cases[] = {
        {0, 0, 0.0f},          {1, 1, 0.0f},          {4, 1, 4.712389f},    {16, 1, 3.1415927f},
        {64, 1, 1.5707964f},   {85, 9, 0.0f},         {119, 12, 0.0f},      {221, 12, 1.5707964f},
        {253, 13, 4.712389f},  {255, 14, 0.0f},       {-1, 14, 0.0f},       {247, 13, 3.1415927f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blob);
        const AutotileShape shape = GetAutotileShape(c.blob);
        EXPECT_TRUE(shape.valid);
        EXPECT_EQ(shape.arrangement, c.arrangement);
        EXPECT_EQ(shape.angle, c.angle);
    }
    const AutotileShape none = GetAutotileShape(-1);
    EXPECT_FALSE(none.openFront || none.openBack || none.openRight || none.openLeft);
}

TEST_F(AutotileTile, AutotileOnATileAndAnUnknownValue)
{
    tiles->CreateGrid(3, 3);
    Tile* t = AddTile(1, 1);
    t->tilesetBlobIndex = 221;
    t->ApplyAutotile();
    EXPECT_EQ(t->tilesetArrangement, 12);
    EXPECT_EQ(t->arrangementRotation, glm::vec3(0.0f, 1.5707964f, 0.0f));
    EXPECT_FALSE(t->openFront || t->openBack || t->openRight || t->openLeft);

    t->tilesetBlobIndex = 1;
    t->ApplyAutotile();
    EXPECT_TRUE(t->openFront && t->openRight && t->openLeft);
    EXPECT_FALSE(t->openBack);

    // An unknown value reports itself, clears the turn and the open sides, and keeps the arrangement.
    for (int bad : {2, 256, -7}) {
        SCOPED_TRACE(bad);
        t->tilesetBlobIndex = 64;
        t->ApplyAutotile();
        t->tilesetBlobIndex = bad;
        testing::internal::CaptureStdout();
        t->ApplyAutotile();
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "ERROR: Invalid blobValue encountered - " + std::to_string(bad) + "\n");
        EXPECT_EQ(t->tilesetArrangement, 1);
        EXPECT_EQ(t->arrangementRotation, glm::vec3(0.0f));
        EXPECT_FALSE(t->openFront || t->openBack || t->openRight || t->openLeft);
    }
    // An arrangement that came from elsewhere and names no list becomes the empty one.
    t->tilesetArrangement = 40;
    testing::internal::CaptureStdout();
    t->ApplyAutotile();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(t->tilesetArrangement, 0);
}
