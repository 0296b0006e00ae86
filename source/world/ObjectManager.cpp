/*
 * Creates, updates and frees the world objects and dynamic objects the manager owns, and loads the
 * catalogue models they are built from. Catalogue models load in table order, and each matrix
 * becomes an instanced template named path + "_" + matrix name. Objects are then made from those
 * templates, one instance per part, through MakeObject and ShowNewPart. Removal has two steps:
 * RemoveObject only marks an object, and the purge at the start of the next Update frees it. Clear
 * frees everything at once under a single instance purge.
 */
#include "world/ObjectManager.h"

#include "core/Camera.h"
#include "core/Random.h"
#include "items/Equipment.h"
#include "render/InstanceRenderer.h"
#include "render/QbtFileCache.h"
#include "render/QbtModel.h"
#include "world/DynamicObject.h"
#include "world/ObjectCatalogue.h"
#include "world/Tile.h"
#include "world/WorldObject.h"

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

// What every new object starts with; the callers fill in its kind and parts.
WorldObject* MakeObject(ObjectManager* manager, const glm::vec3& position, const glm::vec3& rotation, float scale,
                        int wallType)
{
    // Each tween's start and end both take the placed values, so every tween begins at rest on the
    // object's place.
    WorldObject* object = new WorldObject();
    object->instanceRenderer = manager->m_instanceRenderer;
    object->manager = manager;
    object->position = position;
    object->rotation = rotation;
    object->scale = scale;
    object->wallType = wallType;
    object->positionTween.start = object->positionTween.end = position;
    object->outerRotationTween.start = object->outerRotationTween.end = rotation;
    object->scaleTween.start = object->scaleTween.end = scale;
    return object;
}

void ShowNewPart(ModelInstance* instance, const glm::vec3& position)
{
    // Places a fresh part at the object's position with no outer rotation and marks its transform
    // for recomputation. It also flags the template's opaque and transparent lists stale, so they
    // are rebuilt with the newly visible part.
    instance->position = position;
    instance->outerRotation = glm::vec3(0.0f);
    instance->transformDirty = true;
    instance->SetVisible(true);
    if (instance->modelTemplate) {
        instance->modelTemplate->opaqueListsStale = true;
        instance->modelTemplate->transparentListsStale = true;
    }
}

void PrintMissingMatrix(const std::string& name)
{
    std::printf("ERROR: Trying to create a new object, but the qbt matrix returned from the filename is NULL: \"%s\n",
                name.c_str());
}

} // namespace

ObjectManager::ObjectManager(Renderer* renderer, InstanceRenderer* instanceRenderer, Camera* camera)
    : m_renderer(renderer)
    , m_instanceRenderer(instanceRenderer)
    , m_camera(camera)
    , m_tileManager(nullptr)
    , m_itemManager(nullptr)
    , m_floatingTextManager(nullptr)
    , m_audioManager(nullptr)
    , m_displayInstance(nullptr)
    , m_displayItemScale(0.0f)
    , m_displayActive(false)
    , m_displayTimer(0.0f)
    , m_displayDuration(0.0f)
    , m_displayDelayTimer(0.0f)
    , m_displayDelayDuration(0.0f)
    , m_displayPosition(0.0f)
    , m_displayItemModelScale(0.1f)
    , m_displayItemType(0)
    , m_displayItemQuantity(0)
    , m_obtainedTextShown(false)
    , m_nameTextShown(false)
{
}

ObjectManager::~ObjectManager()
{
    Clear();
    // The display instance is not a part of any object, so Clear leaves it alone; it is marked and
    // purged here on its own.
    if (m_displayInstance) {
        m_displayInstance->markedForDeletion = true;
        if (m_instanceRenderer) {
            m_instanceRenderer->PurgeInstances();
        }
        m_displayInstance = nullptr;
    }
}

void ObjectManager::LoadObjectCatalogue()
{
    // Reading and meshing take most of the time and need no GL: they run on several threads first.
    QbtFileCache files;
    // Every kind's paths go into one list, so a single Preload spreads all the files over the
    // hardware threads. The adds below then run in table order, so each model's place in its
    // kind's list matches its entry's place in the row.
    std::vector<std::string> paths;
    for (int kind = 0; kind < kObjectKindCount; ++kind) {
        const std::vector<std::string>& named = GetObjectCatalogueModelPaths(kind);
        paths.insert(paths.end(), named.begin(), named.end());
    }
    files.Preload(paths, std::thread::hardware_concurrency());
    for (int kind = 0; kind < kObjectKindCount; ++kind) {
        for (const std::string& path : GetObjectCatalogueModelPaths(kind)) {
            AddCatalogueModel(kind, path, &files);
        }
    }
}

void ObjectManager::AddCatalogueModel(int kind, const std::string& path, QbtFileCache* files)
{
    if (kind < 0 || kind >= kObjectKindCount) {
        std::printf("ERROR: Catalogue model %s given the unknown object kind %d.\n", path.c_str(), kind);
        return;
    }
    auto model = std::make_unique<QbtModel>(m_renderer, m_instanceRenderer);
    model->LoadReported(path, files);
    if (m_instanceRenderer) {
        for (const auto& matrix : model->GetMatrices()) {
            // The name joins path and matrix name, the same pattern BuildCatalogueParts and
            // GetRandomCatalogueTemplateName rebuild from the model's file path to find these
            // templates.
            m_instanceRenderer->GetOrCreateTemplate(path + "_" + matrix->name, matrix.get(), 2000, 1);
        }
    }
    // The model is kept even when LoadReported fails, so later variants stay at their table
    // indices.
    m_catalogue[kind].push_back(std::move(model));
}

QbtModel* ObjectManager::GetCatalogueModel(int kind, int variant) const
{
    // The kind is checked before m_catalogue[kind] is read; short-circuit order keeps an
    // out-of-range kind from indexing the array.
    if (kind < 0 || kind >= kObjectKindCount || variant < 0 ||
        variant >= static_cast<int>(m_catalogue[kind].size())) {
        return nullptr;
    }
    return m_catalogue[kind][variant].get();
}

int ObjectManager::GetCatalogueModelCount(int kind) const
{
    if (kind < 0 || kind >= kObjectKindCount) {
        return 0;
    }
    return static_cast<int>(m_catalogue[kind].size());
}

std::string ObjectManager::GetRandomCatalogueTemplateName(int kind) const
{
    const int count = GetCatalogueModelCount(kind);
    if (count == 0) {
        return std::string();
    }
    // Here count is above zero, so the modulo picks an index from 0 to count - 1: with three
    // models it picks 0, 1 or 2.
    const QbtModel* model = m_catalogue[kind][RandomUInt32() % static_cast<uint32_t>(count)].get();
    if (model->GetMatrices().empty()) {
        return std::string();
    }
    return model->GetFilePath() + "_" + model->GetMatrices()[0]->name;
}

WorldObject* ObjectManager::CreateObject(const std::string& templateName, const glm::vec3& position,
                                         const glm::vec3& rotation, float scale, int wallType)
{
    // A missing instance renderer is handled like an unknown template.
    QbtMatrix* matrix = m_instanceRenderer ? m_instanceRenderer->GetTemplateMatrix(templateName) : nullptr;
    if (!matrix) {
        PrintMissingMatrix(templateName);
        return nullptr;
    }
    ModelInstance* instance = m_instanceRenderer->CreateInstance(templateName, matrix, position, rotation, scale);
    if (!instance) {
        std::printf("ERROR: Trying to create a new object, but cannot create model instance of object: \"%s\n",
                    templateName.c_str());
        return nullptr;
    }
    // The object is made and listed only once its single instance exists, so a failed call leaves
    // nothing behind.
    WorldObject* object = MakeObject(this, position, rotation, scale, wallType);
    object->parts.push_back(instance);
    ShowNewPart(instance, object->position);
    m_objects.push_back(object);
    return object;
}

void ObjectManager::BuildCatalogueParts(WorldObject* object, QbtModel* model)
{
    if (!m_instanceRenderer) {
        return;
    }
    // Matrices whose template is missing or whose instance can't be made are skipped, so an object
    // can end with fewer parts than its model has matrices.
    for (const auto& matrix : model->GetMatrices()) {
        const std::string name = model->GetFilePath() + "_" + matrix->name;
        QbtMatrix* source = m_instanceRenderer->GetTemplateMatrix(name);
        if (!source) {
            PrintMissingMatrix(name);
            continue;
        }
        ModelInstance* instance =
            m_instanceRenderer->CreateInstance(name, source, object->position, object->rotation, object->scale);
        if (!instance) {
            continue;
        }
        object->parts.push_back(instance);
        ShowNewPart(instance, object->position);
        // Only the part built from the matrix named "Interaction" is the one UpdateChestLid
        // rotates.
        if (matrix->name == "Interaction") {
            object->interactionPart = instance;
        }
    }
}

WorldObject* ObjectManager::CreateCatalogueObject(int kind, int variant, const glm::vec3& position,
                                                  const glm::vec3& rotation, float scale, int wallType,
                                                  bool interactable)
{
    QbtModel* model = GetCatalogueModel(kind, variant);
    WorldObject* object = MakeObject(this, position, rotation, scale, wallType);
    object->kind = kind;
    object->variant = variant;
    object->catalogueModel = model;
    object->interactable = interactable;
    (interactable ? m_interactableObjects : m_objects).push_back(object);
    if (model) {
        BuildCatalogueParts(object, model);
    } else {
        std::printf("ERROR: There is no catalogue model of object kind %d at variant %d.\n", kind, variant);
    }
    return object;
}

void ObjectManager::RemoveObject(WorldObject* object)
{
    if (object) {
        object->Remove();
    }
}

void ObjectManager::FreeObject(WorldObject* object)
{
    // The tile forgets the object before it is deleted.
    if (object->hasParentTile && object->parentTile) {
        object->parentTile->ForgetChild(object);
    }
    delete object;
}

void ObjectManager::FreeDynamicObject(DynamicObject* object)
{
    if (object->hasParentTile && object->parentTile) {
        object->parentTile->ForgetDynamicObject(object);
    }
    delete object;
}

void ObjectManager::PurgeRemovedObjects()
{
    for (std::vector<WorldObject*>* list : {&m_objects, &m_interactableObjects}) {
        // stable_partition moves the kept objects to the front in their old order. The removed
        // ones, from keep to the end, are freed and then erased.
        auto keep = std::stable_partition(list->begin(), list->end(), [](WorldObject* o) { return !o->removed; });
        for (auto it = keep; it != list->end(); ++it) {
            FreeObject(*it);
        }
        list->erase(keep, list->end());
    }
    auto keep = std::stable_partition(m_dynamicObjects.begin(), m_dynamicObjects.end(),
                                      [](DynamicObject* o) { return !o->removed; });
    for (auto it = keep; it != m_dynamicObjects.end(); ++it) {
        FreeDynamicObject(*it);
    }
    m_dynamicObjects.erase(keep, m_dynamicObjects.end());
}

WorldObject* ObjectManager::FindInteractableObjectOnTile(const Tile* tile) const
{
    for (WorldObject* object : m_interactableObjects) {
        if (object->interactable && !object->explorationInteractable && !object->opened && object->hasParentTile &&
            object->parentTile == tile) {
            return object;
        }
    }
    return nullptr;
}

void ObjectManager::UpdateChestLid(WorldObject* object, float dt)
{
    // Runs only for opened chests whose lid hasn't finished; once openTimer reaches openDuration
    // the lid stays where it is.
    if (!object->opened || object->kind != OBJECT_KIND__CHEST || object->openTimer >= object->openDuration) {
        return;
    }
    object->openTimer += dt;
    const float t = object->openTimer;
    const float d = object->openDuration;
    float degrees = -90.0f;
    if (t < d) {
        // A back ease-out: the lid swings a little past open, then settles.
        const float c = t / d - 1.0f;
        // At t = 0, c is -1 and the angle is 0. Halfway, c is -0.5, giving -90 * 1.0877, about
        // -97.9 degrees, which is past open. Once t >= d, the lid is set to exactly -90.
        degrees = -90.0f * (c * c * (2.70158f * c + 1.70158f) + 1.0f);
    }
    if (object->interactionPart) {
        MakeEulerRotationMatrix(object->interactionPart->localMatrix, glm::radians(degrees), 0.0f, 0.0f);
        object->interactionPart->UpdateTransform();
    }
}

void ObjectManager::Update(float dt)
{
    // The purge runs first, so objects removed since the last frame are freed before any update
    // touches them.
    PurgeRemovedObjects();
    for (WorldObject* object : m_objects) {
        object->UpdateTweens(dt);
        UpdateSideFade(object);
    }
    // Lid updates run only over the interactable list.
    for (WorldObject* object : m_interactableObjects) {
        object->UpdateTweens(dt);
        UpdateChestLid(object, dt);
        UpdateSideFade(object);
    }
    for (DynamicObject* object : m_dynamicObjects) {
        object->UpdateTweens(dt);
        object->UpdateParts(dt);
    }
    UpdateObtainedItem(dt);
}

void ObjectManager::UpdateSideFade(WorldObject* object)
{
    if (!object || !m_camera || object->parts.empty()) {
        return;
    }
    const glm::vec3& r = m_camera->m_right;
    bool fadeOut = false;
    // Each wall type 1 to 4 fades out for one sign of the z or x of the camera's right vector, and
    // other types never fade. For example, type 3 fades while the camera's right points toward
    // negative x.
    switch (object->wallType) {
    case 1: fadeOut = r.z > 0.0f; break;
    case 2: fadeOut = r.z < 0.0f; break;
    case 3: fadeOut = r.x < 0.0f; break;
    case 4: fadeOut = r.x > 0.0f; break;
    default: return;
    }
    // Only the first part's alpha is checked. If it is already within 0.01 of the target, the fade
    // is not restarted on every frame.
    const float alpha = object->parts[0]->alpha;
    if (fadeOut ? alpha <= 0.01f : alpha >= 0.99f) {
        return;
    }
    for (ModelInstance* part : object->parts) {
        part->FadeTo(fadeOut ? 0.0f : 1.0f);
        if (part->modelTemplate) {
            part->modelTemplate->opaqueListsStale = true;
            part->modelTemplate->transparentListsStale = true;
        }
    }
}

void ObjectManager::Clear()
{
    // The display's contents belonged to an object freed here: it ends without a hand-over.
    EndObtainedItem();
    // One purge at the end does what a purge after every part would.
    InstancePurgeBatch batch(m_instanceRenderer);
    // Equipment is destroyed before Remove and FreeObject, and the pointer is cleared so no later
    // step uses it.
    for (std::vector<WorldObject*>* list : {&m_objects, &m_interactableObjects}) {
        for (WorldObject* object : *list) {
            if (object->equipment) {
                DestroyEquipment(object->equipment);
                object->equipment = nullptr;
            }
            object->Remove();
            FreeObject(object);
        }
        list->clear();
    }
    // Dynamic objects are freed directly, with no Remove step.
    for (DynamicObject* object : m_dynamicObjects) {
        FreeDynamicObject(object);
    }
    m_dynamicObjects.clear();
    // Node definitions last only until the next Clear.
    m_nodeDefinitions.clear();
}
