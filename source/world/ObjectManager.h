#pragma once
// Owns the world objects of the loaded map: plain decorations and the pieces around tiles, the
// interactable objects (chests, boards, dummies) and the dynamic objects; holds the catalogue of
// world-object models, one list per ObjectKind (a model's place in its list is its variant number),
// and runs the obtained-item display: the item that rises and spins out of an opened chest with its
// "Obtained" text and name, then lands in the item store. Main thread only.

#include "world/WorldEnums.h"

#include <glm/vec3.hpp>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AudioManager;
class Camera;
class DynamicObject;
class FloatingTextManager;
class InstanceRenderer;
class GuiImageLoader;
class ItemManager;
class ModelInstance;
class QbtFileCache;
class QbtModel;
class Renderer;
class Tile;
class TileManager;
class WorldObject;
struct DynamicObjectNodeDescription;
struct Tilezone;
struct DynamicObjectPart;
struct WorldNode;
struct WorldNodeDefinition;

class ObjectManager {
public:
    ObjectManager(Renderer* renderer, InstanceRenderer* instanceRenderer, Camera* camera);
    // Clear, then the catalogue and the loaded models go.
    ~ObjectManager();
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    // ---- catalogue ----
    // Loads the 61 catalogue models of the kinds' table, in its order (the files read on several threads).
    void LoadObjectCatalogue();
    // Loads one model into the kind's list and makes an instanced template of each of its matrices,
    // named path + "_" + matrix name. A model that does not load keeps its place (with no matrices).
    // files (may be null) holds files already read.
    void AddCatalogueModel(int kind, const std::string& path, QbtFileCache* files = nullptr);
    // The catalogue model of a kind at a variant, or null.
    QbtModel* GetCatalogueModel(int kind, int variant) const;
    int GetCatalogueModelCount(int kind) const;
    // The template name of a random model of the kind: its path, "_" and its first matrix's name.
    // Empty for a kind without models or a model without matrices.
    std::string GetRandomCatalogueTemplateName(int kind) const;

    // ---- objects ----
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
    // Frees the removed objects and dynamic objects, keeping the order of the rest.
    void PurgeRemovedObjects();
    // The first interactable object standing on the tile that can still be taken: not a point of
    // interest of the exploration and not opened. Null when there is none.
    WorldObject* FindInteractableObjectOnTile(const Tile* tile) const;

    // ---- objects file ----
    // Creates the objects of media/maps/<map>/objects.ini that exist at the tile manager's map tier,
    // placed from the zone's corner when a zone is given; each joins and blocks the nearest tile.
    // False with an error line when the file is missing, damaged or the name would leave the maps
    // folder (nothing is created then).
    bool ImportObjects(const std::string& mapFolder, Tilezone* zone);
    // Writes every interactable object, at the current map tier, through a temporary file. False with
    // an error line on failure.
    bool ExportObjects(const std::string& mapFolder);

    // ---- per frame ----
    // Purge; tweens and side fades; the chest lids; the dynamic objects; the obtained-item display.
    void Update(float dt);
    // Fades a wall out while the camera looks at it from its open side.
    void UpdateSideFade(WorldObject* object);
    // Debug: the part boxes of every interactable object, and the reach line (with its cone in the
    // exploration) of the points of interest, into the renderer's debug line list.
    void DrawInteractionMarkers();
    // Removes and frees every object, dynamic object and node definition, and ends the display.
    void Clear();

    // ---- obtained item ----
    // Takes the opened object's contents into the display and, when it names an item model, makes
    // the display's instance of it (replacing the previous one).
    void ShowObtainedItem(WorldObject* object);
    // A character opens the object: its contents are shown, its lid opens, and the display starts
    // unless it already runs (then the new contents replace the running display's).
    void OpenInteractableObject(WorldObject* object);

    // ---- dynamic objects ----
    // Reads the description of that name into the object: its model, node definitions and parts.
    // False when the file can't be read or is malformed, or a part's nodes can't be built.
    bool LoadDynamicObjectFile(DynamicObject* object, const std::string& name);
    // One definition with all its children, appended to the definition list after its children.
    WorldNodeDefinition* ReadNodeDefinition(const DynamicObjectNodeDescription& description);
    // The node tree of a definition with one instance per node, or null when the root can't be made.
    std::unique_ptr<WorldNode> CreateNodeInstance(DynamicObjectPart* part, const WorldNodeDefinition* definition);

    // ---- owners and services ----
    Renderer* m_renderer;
    InstanceRenderer* m_instanceRenderer;
    Camera* m_camera;
    TileManager* m_tileManager;                  // set by Init once the tile manager exists
    ItemManager* m_itemManager;                  // set by Init once the item store exists
    GuiImageLoader* m_guiImageLoader = nullptr;  // loads the chests' item pictures; set with the GUI layer
    FloatingTextManager* m_floatingTextManager;  // set by Init once the floating texts exist
    AudioManager* m_audioManager;                // null: silence
    std::function<bool()> m_inExploration;       // GameState Exploration; Init fills it

    // ---- objects (owned) ----
    std::vector<WorldObject*> m_objects;
    std::vector<WorldObject*> m_interactableObjects;
    std::vector<DynamicObject*> m_dynamicObjects;
    std::vector<std::unique_ptr<WorldNodeDefinition>> m_nodeDefinitions;   // since the last Clear
    std::array<std::vector<std::unique_ptr<QbtModel>>, kObjectKindCount> m_catalogue;

    // ---- obtained-item display ----
    // What the display hands over: taken from the opened object's equipment when the display is
    // prepared, so that the object may be freed meanwhile.
    struct ObtainedEquipment {
        bool present = false;
        std::string equipmentId;
        int quantity = 0;
        int equipType = 0;
        int weaponClass = 0;
        int elementalType = 0;
    };
    ModelInstance* m_displayInstance;
    float m_displayItemScale;
    bool m_displayActive;
    float m_displayTimer;
    float m_displayDuration;
    float m_displayDelayTimer;
    float m_displayDelayDuration;
    glm::vec3 m_displayPosition;
    ObtainedEquipment m_displayEquipment;
    std::string m_displayName;
    float m_displayItemModelScale;
    int m_displayItemType;
    int m_displayItemQuantity;
    bool m_obtainedTextShown;
    bool m_nameTextShown;

private:
    // Builds one part per matrix of the model at the object's place; the "Interaction" matrix's part
    // becomes the interaction part.
    void BuildCatalogueParts(WorldObject* object, QbtModel* model);
    void FreeObject(WorldObject* object);
    void FreeDynamicObject(DynamicObject* object);
    void UpdateChestLid(WorldObject* object, float dt);
    void UpdateObtainedItem(float dt);
    void EndObtainedItem();
    // The model of a pickup or dynamic object: loaded once per path and kept, since the instanced
    // templates built from it point at its matrices.
    QbtModel* GetLoadedModel(const std::string& path, bool& firstLoad);

    std::map<std::string, std::unique_ptr<QbtModel>> m_loadedModels;

    friend class WorldObject;
};
