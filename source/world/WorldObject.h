#pragma once
// A model placed on the map and drawn as one instance per matrix of its .qbt model. The parts are
// moved, turned, scaled, faded, shown, hidden and removed together, and three tweens ease them. An
// interactable object carries an interaction part (the matrix named "Interaction", such as a lid)
// and contents. Also the node tree of dynamic objects: named nodes, one instance each, whose world
// transforms are composed down the tree.
//
// World objects are created and owned by the ObjectManager.

#include "world/EasedTrack.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

class DynamicObject;
class Equipment;
class InstanceRenderer;
class ModelInstance;
class ObjectManager;
class QbtModel;
class Renderer;
class Tile;
struct QbtMatrix;

class WorldObject {
public:
    WorldObject() = default;
    ~WorldObject();
    WorldObject(const WorldObject&) = delete;
    WorldObject& operator=(const WorldObject&) = delete;

    // Advances the position, outer-rotation and scale tweens into the parts.
    void UpdateTweens(float dt);
    // Starts the opening once, when the object has an interaction part.
    void Open();
    void SetVisible(bool visible);
    void SetScale(float newScale);
    // Map editor: the next model of the object's kind, or of its parent tile's side or underside list.
    void NextVariant();
    // Removes every part and marks the object removed; the manager frees it at its next purge.
    void Remove();
    // Debug: the box of every part, as white lines of the manager's renderer's debug line list.
    void DrawPartBoxes() const;
    // A pointer kept outside the manager (a character's ground object): set to null when this object
    // is freed, so it never outlives a purge or the manager's Clear. The holder removes it when it lets
    // go of the object first.
    void AddWatcher(WorldObject** slot);
    void RemoveWatcher(WorldObject** slot);

    InstanceRenderer* instanceRenderer = nullptr;
    ObjectManager* manager = nullptr;
    bool removed = false;
    glm::vec3 position {0.0f};
    glm::vec3 rotation {0.0f};   // radians
    float scale = 1.0f;
    int kind = 0;                // ObjectKind; 0 for an object built from one template name
    int wallType = 0;            // 0 none, 1 left, 2 right, 3 back, 4 front
    int variant = 0;
    bool hasParentTile = false;
    bool detached = false;
    Tile* parentTile = nullptr;
    bool undersideTile = false;
    EasedTrack<glm::vec3> positionTween;
    EasedTrack<glm::vec3> outerRotationTween;
    EasedTrack<float> scaleTween;
    QbtModel* catalogueModel = nullptr;   // not owned
    std::vector<ModelInstance*> parts;    // owned by the instanced renderer
    bool interactable = false;
    ModelInstance* interactionPart = nullptr;
    bool opened = false;
    float openTimer = 0.0f;
    float openDuration = 0.0f;
    std::string itemModelFileName;
    std::string displayName;
    float itemModelScale = 0.1f;
    Equipment* equipment = nullptr;   // owned
    bool containsItems = false;
    int itemType = 0;
    int itemQuantity = 0;
    bool explorationInteractable = false;
    float interactableAngle = 6.2831855f;
    float interactableDistance = 2.0f;

private:
    void RemoveParts();

    std::vector<WorldObject**> m_watchers;
};

// The first three components of matrix x (x, y, z, 1).
glm::vec3 TransformPoint(const glm::mat4& matrix, const glm::vec3& point);

// The box of one matrix of a model, in model space before the object's rotation: x and z centred
// (half a cell off for an odd size), y from the matrix's vertical position up.
void GetPartBox(const QbtMatrix& matrix, float scale, glm::vec3& low, glm::vec3& high);

// One named node of a dynamic object: one instance, placed below its parent.
struct WorldNode {
    WorldNode() = default;
    ~WorldNode();
    WorldNode(const WorldNode&) = delete;
    WorldNode& operator=(const WorldNode&) = delete;

    // Places the node's instance from its parent's position, rotation, outer rotation and scale, and
    // its children below it. A node's own scale applies to its instance only.
    void ComposeTransform(const glm::vec3& parentPosition, const glm::vec3& parentRotation,
                          const glm::vec3& outerRotation, float parentScale);
    void SetVisible(bool visible);
    // Removes the node's instance and those of every node below it.
    void RemoveInstances();

    std::string name;
    glm::vec3 offset {0.0f};     // already multiplied by the node's scale when read
    glm::vec3 rotation {0.0f};   // radians
    float scale = 1.0f;
    ModelInstance* instance = nullptr;
    InstanceRenderer* instanceRenderer = nullptr;   // purges the instance when it is removed
    std::vector<std::unique_ptr<WorldNode>> children;
};

// One eased turn of a dynamic object's part, in degrees.
struct RotationStep {
    glm::vec3 from {0.0f};
    glm::vec3 to {0.0f};
    EasingFunction easing = LinearTween;
    float duration = 0.0f;   // seconds
};

// The root above a set of nodes of a dynamic object.
struct DynamicObjectPart {
    // Places every node below the part; the part's offset is turned but not scaled.
    void ComposeTransform(const glm::vec3& position, const glm::vec3& rotation, const glm::vec3& outerRotation,
                          float partScale);

    std::string name;   // the node definition hung below the part
    glm::vec3 offset {0.0f};
    glm::vec3 rotation {0.0f};
    float scale = 1.0f;
    int stepIndex = 0;      // the step running
    float stepTimer = 0.0f;
    std::vector<RotationStep> steps;
    DynamicObject* owner = nullptr;
    std::vector<std::unique_ptr<WorldNode>> nodes;
};
