// A tile's autotiling, its model stack (underside blocks, side faces, water, walls, bridge) and its
// immediate motion.
#include "world/Tile.h"

#include "core/Random.h"
#include "render/InstanceRenderer.h"
#include "render/ParticleSystem.h"
#include "world/Autotile.h"
#include "world/ObjectManager.h"
#include "world/TileManager.h"
#include "world/Tileset.h"
#include "world/WorldObject.h"

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A full turn in radians.
constexpr float kTwoPi = 6.2831855f;
// A stack taller than this many blocks comes from a broken height; it is cut there.
constexpr int kMaxStackBlocks = 1024;
// Post spacing for bridges: a deck at 1.2 gets posts at 1.2 and 0.6001, then stops at 0.0002.
constexpr float kBridgePostStep = 0.5999f;
constexpr float kGroundLevel = 0.075f;   // stack pieces at or below it are gone once the tile is low
// A tile at or below this height gets water at height 0 when it creates water.
constexpr float kWaterLevel = 0.75f;

// The four sides in rule order: the neighbour cell, the turn of the models placed there, the
// members that hold its side face and wall, its open flag and the wall type that fades it.
struct Side {
    int dx;
    int dy;
    float angle;
    // Member pointers let one loop reach the face, wall and open flag of each side.
    WorldObject* Tile::*face;
    WorldObject* Tile::*wall;
    bool Tile::*open;
    int wallType;
};
// Order: front (y + 1), back (y - 1), right (x + 1), left (x - 1), turned 0, pi, pi/2 and 3pi/2,
// with wall types 4, 3, 2 and 1.
const Side kSides[4] = {
    {0, 1, 0.0f, &Tile::sideFrontTile, &Tile::wallFront, &Tile::openFront, 4},
    {0, -1, 3.1415927f, &Tile::sideBackTile, &Tile::wallBack, &Tile::openBack, 3},
    {1, 0, 1.5707964f, &Tile::sideRightTile, &Tile::wallRight, &Tile::openRight, 2},
    {-1, 0, 4.712389f, &Tile::sideLeftTile, &Tile::wallLeft, &Tile::openLeft, 1},
};

// An angle brought back into [0, 2 pi] after one turn was added.
float WrapAngle(float angle)
{
    // Only one turn is added or taken, so an angle more than one turn outside the range stays
    // outside it.
    if (angle < 0.0f) {
        return angle + kTwoPi;
    }
    if (angle > kTwoPi) {
        return angle - kTwoPi;
    }
    return angle;
}

glm::vec3 WrapAngles(const glm::vec3& angles)
{
    return glm::vec3(WrapAngle(angles.x), WrapAngle(angles.y), WrapAngle(angles.z));
}

// Puts an object (and its parts) at a height.
void SetHeight(WorldObject* object, float height)
{
    // Only y changes; x and z are kept.
    object->position.y = height;
    for (ModelInstance* part : object->parts) {
        part->position.y = height;
        part->transformDirty = true;
    }
}

void MoveObject(WorldObject* object, const glm::vec3& offset)
{
    object->position += offset;
    for (ModelInstance* part : object->parts) {
        part->position += offset;
        part->transformDirty = true;
    }
}

float Uniform(float low, float high)
{
    return low + RandomFraction() * (high - low);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Autotiling

void Tile::ApplyAutotile()
{
    // Flags and rotation are cleared first, so an invalid shape leaves every side closed and the
    // model unturned.
    openFront = openBack = openRight = openLeft = false;
    arrangementRotation = glm::vec3(0.0f);
    const AutotileShape shape = GetAutotileShape(tilesetBlobIndex);
    if (!shape.valid) {
        std::printf("ERROR: Invalid blobValue encountered - %d\n", tilesetBlobIndex);
        // The tileset's lists are indexed with the arrangement: it stays one that exists.
        if (tilesetArrangement < 0 || tilesetArrangement >= kTilesetArrangementCount) {
            tilesetArrangement = 0;
        }
        return;
    }
    tilesetArrangement = shape.arrangement;
    arrangementRotation = glm::vec3(0.0f, shape.angle, 0.0f);
    openFront = shape.openFront;
    openBack = shape.openBack;
    openRight = shape.openRight;
    openLeft = shape.openLeft;
}

// The new instance is made before the old one is dropped, so a failure (no renderer, no template
// or no free instance) leaves the tile's model as it was and returns false.
bool Tile::ReplaceInstance(const std::string& model, const glm::vec3& turn, const glm::vec3& outerTurn)
{
    if (!instanceRenderer) {
        return false;
    }
    QbtMatrix* matrix = instanceRenderer->GetTemplateMatrix(model);
    ModelInstance* fresh = matrix ? instanceRenderer->CreateInstance(model, matrix, position, turn, scale) : nullptr;
    if (!fresh) {
        std::printf("ERROR: The tile model \"%s\" has no free instance; the tile keeps its model.\n", model.c_str());
        return false;
    }
    fresh->outerRotation = outerTurn;
    fresh->transformDirty = true;
    // The new model takes the old one's visibility, so a hidden tile stays hidden.
    fresh->SetVisible(modelInstance ? modelInstance->visible : true);
    if (fresh->modelTemplate) {
        fresh->modelTemplate->SetAllStale();
    }
    if (modelInstance) {
        // The old instance is marked and purged only once the new one exists.
        modelInstance->markedForDeletion = true;
        instanceRenderer->PurgeInstances();
    }
    modelInstance = fresh;
    templateMatrix = matrix;
    return true;
}

void Tile::CycleTopModelVariant()
{
    if (tilesetBlobIndex == -1 || !tileManager) {
        return;
    }
    ApplyAutotile();
    const auto& list = tileManager->GetTilesetModels(tilesetScene, tilesetArrangement);
    if (list.empty()) {
        return;   // nothing to cycle through
    }
    // The index wraps to 0 at the end of the list or when it is negative: with three models, 2
    // goes to 0, and -1 goes to 0.
    const int32_t next = (variantIndex + 1 >= 0 && variantIndex + 1 < static_cast<int32_t>(list.size()))
                             ? variantIndex + 1
                             : 0;
    // The model is unturned and the arrangement's turn goes into its outer rotation.
    if (!ReplaceInstance(list[next].name, glm::vec3(0.0f), arrangementRotation)) {
        return;
    }
    // The index moves on only when the replacement succeeded.
    variantIndex = next;
    if (!particleSystem) {
        return;
    }
    // Five grass-coloured particles start 0.5 up within 1.08 of the centre on x and z, each with
    // random angles; the third vector lies 5 to 10 higher and up to 1 off on x and z.
    const glm::vec4 grass(0.07f, 0.52f, 0.2f, 1.0f);
    for (int i = 0; i < 5; ++i) {
        const float ox = Uniform(-1.08f, 1.08f);
        const float oz = Uniform(-1.08f, 1.08f);
        glm::vec3 turn(0.0f);
        for (int axis = 0; axis < 3; ++axis) {
            turn[axis] = glm::radians(Uniform(0.0f, 360.0f));
        }
        const float u1 = Uniform(-1.0f, 1.0f);
        const float u2 = Uniform(5.0f, 10.0f);
        const float u3 = Uniform(-1.0f, 1.0f);
        particleSystem->SpawnParticle(position + glm::vec3(ox, 0.5f, oz), turn, glm::vec3(ox + u1, 0.5f + u2, oz + u3),
                                      grass, 0.075f, 1.0f, 0.0f, true, true);
    }
}

// ---------------------------------------------------------------------------------------------------
// Model stack

bool Tile::IsStackMember(const WorldObject* object) const
{
    // Only side faces and walls count; underside blocks, water and the ground under a bridge do
    // not.
    for (const Side& side : kSides) {
        if (this->*side.face == object || this->*side.wall == object) {
            return true;
        }
    }
    return false;
}

WorldObject* Tile::AddStackObject(const std::string& model, const glm::vec3& at, const glm::vec3& turn,
                                  float objectScale, int wallType)
{
    if (!objectManager) {
        return nullptr;
    }
    // Null without an object manager or when creation fails; callers keep the null in their
    // member.
    WorldObject* object = objectManager->CreateObject(model, at, turn, objectScale, wallType);
    if (!object) {
        return nullptr;
    }
    object->hasParentTile = true;
    object->parentTile = this;
    // A hidden tile (waiting for its reveal) hides its new pieces too.
    if (modelInstance && !modelInstance->visible) {
        object->SetVisible(false);
    }
    children.push_back(object);
    return object;
}

// Every member link to the child is cleared so none is left dangling; the child stays in children,
// flagged detached, until CompactChildren runs.
void Tile::RemoveChild(WorldObject* child)
{
    if (!child) {
        return;
    }
    for (WorldObject** member : {&sideFrontTile, &sideBackTile, &sideRightTile, &sideLeftTile, &wallFront, &wallBack,
                                 &wallRight, &wallLeft, &groundUnderBridge, &waterTile}) {
        if (*member == child) {
            *member = nullptr;
        }
    }
    child->detached = true;
    child->Remove();
}

void Tile::CompactChildren()
{
    std::erase_if(children, [](const WorldObject* child) { return child->detached; });
}

void Tile::BuildUndersideStack()
{
    const float height = position.y;
    // A broken height builds nothing.
    if (!std::isfinite(height)) {
        CompactChildren();
        return;
    }
    float blockHeight = 0.0f;
    if (tileManager && tilesetScene >= 0 && tilesetScene < kTilesetCount) {
        blockHeight = tileManager->m_undersideStepHeight[tilesetScene];
    }
    // The per-scene step from the manager is used when positive; otherwise, including NaN, the
    // tileset's default.
    if (!(blockHeight > 0.0f)) {
        blockHeight = GetUndersideStepHeight(tilesetScene);
    }
    const float step = blockHeight - 0.0001f;
    float level = height;
    // Blocks go from the tile's height down while the level is at least one step: height 3 with
    // step 0.9999 gives blocks at 3, 2.0001 and 1.0002, then stops at 0.0003. The count is capped
    // at kMaxStackBlocks.
    for (int blocks = 0; level >= step && blocks < kMaxStackBlocks; ++blocks) {
        const std::string model =
            tileManager ? tileManager->GetRandomTilesetModelName(tilesetScene, kTilesetUndersideList) : std::string();
        // Earlier underside blocks are not stack members, so a rebuild finds their levels occupied
        // and adds no duplicates; removed children do not count.
        const bool occupied = std::any_of(children.begin(), children.end(), [&](const WorldObject* c) {
            return !c->removed && !IsStackMember(c) && std::fabs(c->position.y - level) < 0.01f;
        });
        if (!occupied) {
            if (WorldObject* block = AddStackObject(model, glm::vec3(position.x, level, position.z), glm::vec3(0.0f),
                                                    scale, 0)) {
                block->undersideTile = true;
            }
        }
        level -= step;
    }

    // Pieces at ground level go; what stands on the tile (chests and boards) stays.
    const std::vector<WorldObject*> current = children;
    // Interactable children and pieces above kGroundLevel are kept.
    for (WorldObject* child : current) {
        if (child->detached || child->interactable || child->position.y > kGroundLevel) {
            continue;
        }
        for (const Side& side : kSides) {
            if (this->*side.face == child) {
                this->*side.face = nullptr;
            }
            if (this->*side.wall == child) {
                this->*side.wall = nullptr;
            }
        }
        // Water and the ground under a bridge sit at 0 on purpose and are not removed.
        if (child != waterTile && child != groundUnderBridge) {
            RemoveChild(child);
        }
    }
    CompactChildren();
}

void Tile::UpdateSideModels()
{
    // A tile with water gets no new side faces, and its existing faces are left as they are.
    if (waterTile) {
        CompactChildren();
        return;
    }
    for (const Side& side : kSides) {
        const Tile* neighbour =
            tileManager ? tileManager->GetTileAt(gridCoords[0] + side.dx, gridCoords[1] + side.dy) : nullptr;
        // A face is needed where there is no neighbour or the neighbour is more than 0.6 lower: at
        // height 2, a neighbour at 1.2 is below 1.4, so it needs one.
        const bool needed = !neighbour || position.y - 0.6f > neighbour->position.y;
        WorldObject*& face = this->*side.face;
        if (needed && !face) {
            const std::string model =
                tileManager ? tileManager->GetRandomTilesetModelName(tilesetScene, kTilesetSideList) : std::string();
            // If creation fails the face stays null and is tried again on the next call.
            face = AddStackObject(model, position, glm::vec3(0.0f, side.angle, 0.0f), scale, 0);
        } else if (!needed && face) {
            RemoveChild(face);
        }
    }
    CompactChildren();
}

void Tile::AddWater()
{
    const std::string model =
        tileManager ? tileManager->GetRandomTilesetModelName(TILESET__WATER, TILESET_ARRANGEMENT__FULL) : std::string();
    // The water sits at height 0 with a scale just above the tile's.
    WorldObject* water =
        AddStackObject(model, glm::vec3(position.x, 0.0f, position.z), glm::vec3(0.0f), scale + 0.0001f, 0);
    if (!water) {
        return;
    }
    for (ModelInstance* part : water->parts) {
        // Each part of the water fades to 0.75.
        part->FadeTo(0.75f);
    }
    waterTile = water;
}

void Tile::UpdateWater()
{
    if (createWater) {
        // Water appears at or below kWaterLevel and goes above it, except on a bridge, which keeps
        // its water at any height.
        if (position.y <= kWaterLevel && !waterTile) {
            AddWater();
        } else if (position.y > kWaterLevel && tilesetScene != TILESET__BRIDGE && waterTile) {
            RemoveChild(waterTile);
        }
        if (waterTile) {
            SetHeight(waterTile, 0.0f);
        }
    } else if (waterTile) {
        RemoveChild(waterTile);
    }
    CompactChildren();
}

void Tile::UpdateWalls()
{
    // Only tiles on the grid border get walls.
    if (!onGridBorder) {
        CompactChildren();
        return;
    }
    // Autotiling is re-run so the open flags are current before walls are placed.
    ApplyAutotile();
    for (const Side& side : kSides) {
        WorldObject*& wall = this->*side.wall;
        if (this->*side.open && !wall) {
            const std::string model = tileManager
                                          ? tileManager->GetRandomTilesetModelName(TILESET__WALL, TILESET_ARRANGEMENT__FULL)
                                          : std::string();
            // Each wall takes its side's turn and wall type.
            wall = AddStackObject(model, position, glm::vec3(0.0f, side.angle, 0.0f), scale, side.wallType);
        } else if (!(this->*side.open) && wall) {
            RemoveChild(wall);
        }
    }
    CompactChildren();
}

// Each call rebuilds the whole stack from scratch: top model, removal of the old pieces, posts,
// water and ground, in that order.
void Tile::MakeBridge()
{
    // 1. A bridge top for the tile's arrangement.
    const int32_t arrangement =
        (tilesetArrangement >= 0 && tilesetArrangement < kTilesetArrangementCount) ? tilesetArrangement : 0;
    const std::string top =
        tileManager ? tileManager->GetRandomTilesetModelName(TILESET__BRIDGE, arrangement) : std::string();
    // Unlike CycleTopModelVariant, the arrangement's turn goes into the model's own rotation and
    // the outer rotation is zero.
    ReplaceInstance(top, arrangementRotation, glm::vec3(0.0f));
    // The scene is set before UpdateWater runs, so water above kWaterLevel is kept.
    tilesetScene = TILESET__BRIDGE;

    // 2. The old stack goes; what stands on the tile stays.
    const std::vector<WorldObject*> current = children;
    for (WorldObject* child : current) {
        if (!child->interactable && !child->detached) {
            RemoveChild(child);
        }
    }
    // Every link is cleared, including any that pointed to an interactable child that was kept.
    sideFrontTile = sideBackTile = sideRightTile = sideLeftTile = nullptr;
    wallFront = wallBack = wallRight = wallLeft = nullptr;
    groundUnderBridge = waterTile = nullptr;

    // 3. Posts from the deck down to the ground.
    if (std::isfinite(position.y)) {
        float level = position.y;
        for (int posts = 0; level >= kBridgePostStep && posts < kMaxStackBlocks; ++posts) {
            const std::string post =
                tileManager ? tileManager->GetRandomTilesetModelName(TILESET__BRIDGE_UNDER, TILESET_ARRANGEMENT__FULL)
                            : std::string();
            AddStackObject(post, glm::vec3(position.x, level, position.z), glm::vec3(0.0f), scale, 0);
            level -= kBridgePostStep;
        }
    }

    // 4. Water under it, whatever its height.
    UpdateWater();
    // With createWater a bridge always ends with water, even above kWaterLevel, where UpdateWater
    // adds none.
    if (createWater && !waterTile) {
        AddWater();
    }

    // 5. Ground under the water.
    const std::string ground =
        tileManager ? tileManager->GetRandomTilesetModelName(TILESET__GRASS, TILESET_ARRANGEMENT__EMPTY) : std::string();
    // If creation fails the link stays null.
    groundUnderBridge = AddStackObject(ground, glm::vec3(position.x, 0.0f, position.z), glm::vec3(0.0f), scale, 0);
    CompactChildren();
}

// ---------------------------------------------------------------------------------------------------
// Motion

void Tile::MoveBy(const glm::vec3& offset)
{
    const glm::vec3 moved = position + offset;
    // Refused below the ground (and for a height that is no number).
    if (moved.y >= 0.0f) {
        position = moved;
        if (modelInstance) {
            modelInstance->position = position;
            modelInstance->transformDirty = true;
        }
        for (WorldObject* child : children) {
            // A child that would go below 0 stays where it is.
            if (!child->removed && child->position.y + offset.y >= 0.0f) {
                MoveObject(child, offset);
            }
        }
        // Water and the ground under a bridge go back to height 0 after the move.
        for (WorldObject* ground : {waterTile, groundUnderBridge}) {
            if (ground) {
                SetHeight(ground, 0.0f);
            }
        }
        // Only a move on the ground plane notifies the manager; a height-only move does not.
        if ((offset.x != 0.0f || offset.z != 0.0f) && tileManager) {
            tileManager->MarkTileLayoutChanged();
        }
    }
    // A bridge is rebuilt after every call, even when the move was refused.
    if (tilesetScene == TILESET__BRIDGE) {
        MakeBridge();
    }
}

void Tile::RotateBy(const glm::vec3& offset)
{
    // Angles are wrapped back into one turn after each offset.
    rotation = WrapAngles(rotation + offset);
    if (modelInstance) {
        modelInstance->rotation = rotation;
        modelInstance->transformDirty = true;
    }
    for (WorldObject* child : children) {
        // Interactable children keep their rotation; the others turn in place, with each part
        // taking its object's new rotation.
        if (child->interactable) {
            continue;
        }
        child->rotation = WrapAngles(child->rotation + offset);
        for (ModelInstance* part : child->parts) {
            part->rotation = child->rotation;
            part->transformDirty = true;
        }
    }
}
