/*
 * Manages world objects built from renderer model instances, called parts, and the trees of
 * transform nodes that place instances. A WorldObject pushes its tween values, scale and
 * visibility onto every part. It can swap its parts for the next catalogue or tileset model, and
 * it nulls the watcher slots registered on it when it is destroyed. Parts are dropped by marking
 * them for deletion and asking the instance renderer to purge them, after which every pointer to
 * them must be cleared. WorldNode trees compose position, rotation and scale recursively from
 * their parents, and a DynamicObjectPart is the entry point that passes its own transform into its
 * nodes.
 */
#include "world/WorldObject.h"

#include "core/Random.h"
#include "items/Equipment.h"
#include "render/InstanceRenderer.h"
#include "render/QbtModel.h"
#include "render/Renderer.h"
#include "world/ObjectManager.h"
#include "world/Tile.h"
#include "world/Tileset.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cstdio>

namespace {

glm::mat4 EulerMatrix(const glm::vec3& angles)
{
    // Starts from identity so that MakeEulerRotationMatrix works on a clean matrix.
    glm::mat4 m(1.0f);
    MakeEulerRotationMatrix(m, angles.x, angles.y, angles.z);
    return m;
}

void MarkTemplateListsStale(ModelInstance* instance)
{
    // Sets both template flags after a new instance has been added. An instance with no template
    // is skipped.
    if (instance->modelTemplate) {
        instance->modelTemplate->opaqueListsStale = true;
        instance->modelTemplate->transparentListsStale = true;
    }
}

} // namespace

glm::vec3 TransformPoint(const glm::mat4& matrix, const glm::vec3& point)
{
    // With w set to 1 the matrix's translation is applied; w is then dropped without division,
    // which suits affine matrices.
    const glm::vec4 v = matrix * glm::vec4(point, 1.0f);
    return glm::vec3(v);
}

void GetPartBox(const QbtMatrix& matrix, float scale, glm::vec3& low, glm::vec3& high)
{
    // The box is centred on x and z and offset by half a voxel on odd sizes. For example, size.x 3
    // gives ox 0.5 and spans -1 to 2, while size.x 4 spans -2 to 2. On y it spans position.y to
    // position.y + size.y, and every bound is multiplied by scale.
    const float sx = static_cast<float>(matrix.size.x);
    const float sy = static_cast<float>(matrix.size.y);
    const float sz = static_cast<float>(matrix.size.z);
    const float ox = (matrix.size.x % 2u == 1u) ? 0.5f : 0.0f;
    const float oz = (matrix.size.z % 2u == 1u) ? 0.5f : 0.0f;
    const float py = static_cast<float>(matrix.position.y);
    low = glm::vec3((ox - sx / 2.0f) * scale, py * scale, (oz - sz / 2.0f) * scale);
    high = glm::vec3((ox + sx / 2.0f) * scale, (py + sy) * scale, (oz + sz / 2.0f) * scale);
}

WorldObject::~WorldObject()
{
    if (equipment) {
        DestroyEquipment(equipment);
        equipment = nullptr;
    }
    // Only slots that still point at this object are nulled; a slot that was reassigned to another
    // object is left alone.
    for (WorldObject** slot : m_watchers) {
        if (*slot == this) {
            *slot = nullptr;
        }
    }
}

void WorldObject::AddWatcher(WorldObject** slot)
{
    // A null slot is ignored, and a slot already registered is not added again.
    if (slot && std::find(m_watchers.begin(), m_watchers.end(), slot) == m_watchers.end()) {
        m_watchers.push_back(slot);
    }
}

void WorldObject::RemoveWatcher(WorldObject** slot)
{
    // Removes every copy of slot; a slot that was never added leaves the list unchanged.
    m_watchers.erase(std::remove(m_watchers.begin(), m_watchers.end(), slot), m_watchers.end());
}

void WorldObject::UpdateTweens(float dt)
{
    glm::vec3 value(0.0f);
    // A value is applied only when Advance reports one, and the same value then goes to every
    // part. Position, outer rotation and scale are handled in that order.
    if (positionTween.Advance(dt, value)) {
        for (ModelInstance* part : parts) {
            part->position = value;
            part->transformDirty = true;
        }
    }
    if (outerRotationTween.Advance(dt, value)) {
        for (ModelInstance* part : parts) {
            part->outerRotation = value;
            part->transformDirty = true;
        }
    }
    float scaleValue = 0.0f;
    if (scaleTween.Advance(dt, scaleValue)) {
        for (ModelInstance* part : parts) {
            part->scale = scaleValue;
            part->transformDirty = true;
        }
    }
}

void WorldObject::Open()
{
    // An object without an interaction part never opens, and a second call after opening does not
    // restart the timer.
    if (interactionPart && !opened) {
        openTimer = 0.0f;
        openDuration = 0.75f;
        opened = true;
    }
}

void WorldObject::SetVisible(bool visible)
{
    for (ModelInstance* part : parts) {
        part->SetVisible(visible);
    }
}

void WorldObject::SetScale(float newScale)
{
    scale = newScale;
    for (ModelInstance* part : parts) {
        part->scale = newScale;
        part->transformDirty = true;
    }
}

void WorldObject::RemoveParts()
{
    // PurgeInstances runs once for each part, inside the loop. Without an instance renderer the
    // parts are only marked for deletion.
    for (ModelInstance* part : parts) {
        part->markedForDeletion = true;
        if (instanceRenderer) {
            instanceRenderer->PurgeInstances();
        }
    }
    // The instances are freed: nothing may point at them any more.
    parts.clear();
    interactionPart = nullptr;
}

void WorldObject::Remove()
{
    RemoveParts();
    removed = true;
}

void WorldObject::NextVariant()
{
    // Any nonzero kind cycles catalogue models. For example, with 3 models, variant 2 wraps to 0;
    // a count of 0 also gives 0.
    if (kind != 0) {
        if (!manager) {
            return;
        }
        variant = (variant + 1 < manager->GetCatalogueModelCount(kind)) ? variant + 1 : 0;
        RemoveParts();
        catalogueModel = manager->GetCatalogueModel(kind, variant);
        if (catalogueModel) {
            manager->BuildCatalogueParts(this, catalogueModel);
        }
        return;
    }

    // Kind 0 cycles tile models. The side list is used if this object is one of its tile's four
    // side objects, otherwise the underside list if it is an underside tile, and otherwise nothing
    // changes.
    if (!hasParentTile || !parentTile) {
        return;
    }
    const Tile* tile = parentTile;
    int list = -1;
    if (this == tile->sideFrontTile || this == tile->sideBackTile || this == tile->sideRightTile ||
        this == tile->sideLeftTile) {
        list = kTilesetSideList;
    } else if (undersideTile) {
        list = kTilesetUndersideList;
    }
    if (list < 0) {
        return;
    }
    const std::vector<std::string>& names = GetTilesetModelPaths(tile->tilesetScene, list);
    if (names.empty()) {
        return;   // nothing to cycle through
    }
    const int count = static_cast<int>(names.size());
    // With 3 names, variant 2 becomes 0.
    variant = (variant + 1) % count;
    const std::string& name = names[variant < count ? variant : count - 1];
    // The old parts are removed before the renderer check, so with no instance renderer the object
    // is left with no parts.
    RemoveParts();
    if (!instanceRenderer) {
        return;
    }
    // The instance is created with zero inner rotation, and the object's rotation is applied as
    // the outer rotation.
    ModelInstance* instance =
        instanceRenderer->CreateInstance(name, instanceRenderer->GetTemplateMatrix(name), position, glm::vec3(0.0f), scale);
    if (!instance) {
        return;
    }
    instance->outerRotation = rotation;
    instance->transformDirty = true;
    instance->SetVisible(true);
    MarkTemplateListsStale(instance);
    parts.push_back(instance);
}

void WorldObject::DrawPartBoxes() const
{
    if (!manager || !manager->m_renderer) {
        return;
    }
    std::vector<const QbtMatrix*> matrices;
    // Kinds 1 and above draw a box for each matrix of the catalogue model. Other kinds use only
    // the first part's template source matrix, if there is one.
    if (kind >= 1) {
        if (catalogueModel) {
            for (const auto& m : catalogueModel->GetMatrices()) {
                matrices.push_back(m.get());
            }
        }
    } else if (!parts.empty() && parts[0]->modelTemplate && parts[0]->modelTemplate->sourceMatrix) {
        matrices.push_back(parts[0]->modelTemplate->sourceMatrix);
    }

    const glm::mat4 turn = EulerMatrix(rotation);
    const glm::vec4 white(1.0f, 1.0f, 1.0f, 1.0f);
    std::vector<DebugLine*>& lines = manager->m_renderer->m_debugLines;
    for (const QbtMatrix* matrix : matrices) {
        glm::vec3 low;
        glm::vec3 high;
        GetPartBox(*matrix, scale, low, high);
        auto corner = [&](bool x1, bool y1, bool z1) {
            const glm::vec3 local(x1 ? high.x : low.x, y1 ? high.y : low.y, z1 ? high.z : low.z);
            // Each corner is rotated by the object's rotation about its origin and then moved to
            // its position.
            return TransformPoint(turn, local) + position;
        };
        // Edges along x, y at each z, then the four along z.
        const bool edges[12][6] = {
            {0, 0, 0, 1, 0, 0}, {0, 1, 0, 1, 1, 0}, {0, 0, 0, 0, 1, 0}, {1, 0, 0, 1, 1, 0},
            {0, 0, 1, 1, 0, 1}, {0, 1, 1, 1, 1, 1}, {0, 0, 1, 0, 1, 1}, {1, 0, 1, 1, 1, 1},
            {0, 0, 0, 0, 0, 1}, {1, 0, 0, 1, 0, 1}, {0, 1, 0, 0, 1, 1}, {1, 1, 0, 1, 1, 1},
        };
        for (const auto& e : edges) {
            // Each matrix adds 12 lines allocated with new to the renderer's debug line list, with
            // white at both ends.
            lines.push_back(new DebugLine {corner(e[0], e[1], e[2]), corner(e[3], e[4], e[5]), white, white});
        }
    }
}

WorldNode::~WorldNode()
{
    // Uses the same mark-then-purge path as RemoveParts and clears the pointer so it does not
    // dangle.
    if (instance) {
        instance->markedForDeletion = true;
        if (instanceRenderer) {
            instanceRenderer->PurgeInstances();
        }
        instance = nullptr;
    }
    children.clear();
}

void WorldNode::ComposeTransform(const glm::vec3& parentPosition, const glm::vec3& parentRotation,
                                 const glm::vec3& outerRotation, float parentScale)
{
    // Rotations add up along the tree. Each node's offset is turned by the outer rotation composed
    // with the summed rotation, then scaled by parentScale. For example, with zero rotations,
    // offset (1,0,0) and parentScale 2, the node lands at parentPosition + (2,0,0).
    const glm::vec3 nodeRotation = parentRotation + rotation;
    // The node's rotation first, the outer rotation after it.
    const glm::mat4 m = EulerMatrix(outerRotation) * EulerMatrix(nodeRotation);
    const glm::vec3 world = parentPosition + parentScale * TransformPoint(m, offset);
    if (instance) {
        instance->position = world;
        instance->rotation = nodeRotation;
        instance->outerRotation = outerRotation;
        // The node's own scale applies only to its instance. Children receive parentScale
        // unchanged, not multiplied by this node's scale.
        instance->scale = parentScale * scale;
        instance->transformDirty = true;
    }
    for (auto& child : children) {
        child->ComposeTransform(world, nodeRotation, outerRotation, parentScale);
    }
}

void WorldNode::SetVisible(bool visible)
{
    if (instance) {
        instance->SetVisible(visible);
    }
    for (auto& child : children) {
        child->SetVisible(visible);
    }
}

void WorldNode::RemoveInstances()
{
    // Releases instances through the whole subtree but keeps the nodes themselves, so
    // ComposeTransform and SetVisible still walk them and skip the null instances.
    if (instance) {
        instance->markedForDeletion = true;
        if (instanceRenderer) {
            instanceRenderer->PurgeInstances();
        }
        instance = nullptr;
    }
    for (auto& child : children) {
        child->RemoveInstances();
    }
}

void DynamicObjectPart::ComposeTransform(const glm::vec3& partPosition, const glm::vec3& partRotation,
                                         const glm::vec3& outerRotation, float partScale)
{
    // The part's offset is turned only by the summed rotation, without the outer rotation and
    // without scaling. Its nodes receive partScale multiplied by the part's own scale.
    const glm::vec3 r = partRotation + rotation;
    const glm::vec3 q = partPosition + TransformPoint(EulerMatrix(r), offset);
    for (auto& node : nodes) {
        node->ComposeTransform(q, r, outerRotation, partScale * scale);
    }
}
