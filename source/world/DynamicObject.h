#pragma once
// A multi-part model whose parts turn on their own in an endless cycle of eased rotation steps, such
// as a palm tree swaying in the wind. Its shape and steps come from a description file under
// media/assets/qbt/dynamic_objects/; the node tree is composed as in WorldObject.h. Created, updated
// and freed by the ObjectManager; main thread only.

#include "world/EasedTrack.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

class ObjectManager;
class QbtModel;
class Tile;
struct DynamicObjectPart;

// One named node of a description, as the manager keeps it: the offset already multiplied by the
// scale, the rotation in radians. The manager's definition list owns it and its children.
struct WorldNodeDefinition {
    std::string name;
    glm::vec3 offset {0.0f};
    glm::vec3 rotation {0.0f};
    float scale = 1.0f;
    std::vector<WorldNodeDefinition*> children;
};

class DynamicObject {
public:
    // Loads the description of that name, composes its parts and appends the object to the manager's
    // dynamic objects, whether the description loaded or not. The caller sets the parent tile.
    DynamicObject(ObjectManager* manager, const std::string& name, const glm::vec3& position,
                  const glm::vec3& rotation, float scale);
    // Frees the parts, their nodes and the nodes' instances; the model stays with the manager.
    ~DynamicObject();
    DynamicObject(const DynamicObject&) = delete;
    DynamicObject& operator=(const DynamicObject&) = delete;

    // Advances the position, rotation and scale tweens and recomposes while one of them runs.
    void UpdateTweens(float dt);
    // Advances every part's rotation steps and recomposes the parts that turned.
    void UpdateParts(float dt);
    // Removes every node's instance and marks the object removed; the manager frees it at its purge.
    void Remove();
    // Shows or hides every node.
    void SetVisible(bool visible);

    ObjectManager* manager;
    bool removed;
    bool hasParentTile;
    Tile* parentTile;
    std::string name;
    glm::vec3 position;
    glm::vec3 rotation;   // radians; never changed by the tweens
    float scale;
    EasedTrack<glm::vec3> positionTween;
    EasedTrack<glm::vec3> rotationTween;   // the outer rotation of every node
    EasedTrack<float> scaleTween;
    QbtModel* model;   // kept by the manager for the life of the program
    std::vector<std::unique_ptr<DynamicObjectPart>> parts;

private:
    void ComposeParts(const glm::vec3& outerRotation);
};
