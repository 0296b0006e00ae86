#pragma once
// Owns the world objects of the loaded map: plain decorations and the pieces around tiles, and the
// interactable objects; holds the catalogue of world-object models, one list per ObjectKind (a
// model's place in its list is its variant number). Main thread only.

#include "world/WorldEnums.h"

#include <glm/vec3.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

class Camera;
class InstanceRenderer;
class QbtModel;
class Renderer;
class TileManager;
class WorldObject;

class ObjectManager {
public:
    ObjectManager(Renderer* renderer, InstanceRenderer* instanceRenderer, Camera* camera);
    ~ObjectManager();
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    // Loads one model into the kind's list and makes an instanced template of each of its matrices,
    // named path + "_" + matrix name. A model that does not load keeps its place (with no matrices).
    void AddCatalogueModel(int kind, const std::string& path);
    // The catalogue model of a kind at a variant, or null.
    QbtModel* GetCatalogueModel(int kind, int variant) const;
    int GetCatalogueModelCount(int kind) const;

    // An object of one part made from the named template; null (with an error line) when the
    // template is unknown or full.
    WorldObject* CreateObject(const std::string& templateName, const glm::vec3& position, const glm::vec3& rotation,
                              float scale, int wallType);
    // An object with one part per matrix of catalogue model [kind][variant]; always made, even when
    // no part could be built.
    WorldObject* CreateCatalogueObject(int kind, int variant, const glm::vec3& position, const glm::vec3& rotation,
                                       float scale, int wallType, bool interactable);
    // Marks every part for deletion (purging after each) and the object removed.
    void RemoveObject(WorldObject* object);
    // Frees the removed objects, keeping the order of the rest.
    void PurgeRemovedObjects();
    // Purge, then every object's tweens and side fade.
    void Update(float dt);
    // Fades a wall out while the camera looks at it from its open side.
    void UpdateSideFade(WorldObject* object);
    // Removes and frees every object.
    void Clear();

    Renderer* m_renderer;
    InstanceRenderer* m_instanceRenderer;
    Camera* m_camera;
    TileManager* m_tileManager;
    std::vector<WorldObject*> m_objects;               // owned
    std::vector<WorldObject*> m_interactableObjects;   // owned
    std::array<std::vector<std::unique_ptr<QbtModel>>, kObjectKindCount> m_catalogue;

private:
    // Builds one part per matrix of the model at the object's place; the "Interaction" matrix's part
    // becomes the interaction part.
    void BuildCatalogueParts(WorldObject* object, QbtModel* model);
    void FreeObject(WorldObject* object);

    friend class WorldObject;
};
