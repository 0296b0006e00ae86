#include "world/ObjectManager.h"

#include "core/Camera.h"
#include "items/Equipment.h"
#include "render/InstanceRenderer.h"
#include "render/QbtModel.h"
#include "world/Tile.h"
#include "world/WorldObject.h"

#include <algorithm>
#include <cstdio>

namespace {

// What every new object starts with; the callers fill in its kind and parts.
WorldObject* MakeObject(ObjectManager* manager, const glm::vec3& position, const glm::vec3& rotation, float scale,
                        int wallType)
{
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
{
}

ObjectManager::~ObjectManager()
{
    Clear();
}

void ObjectManager::AddCatalogueModel(int kind, const std::string& path)
{
    if (kind < 0 || kind >= kObjectKindCount) {
        std::printf("ERROR: Catalogue model %s given the unknown object kind %d.\n", path.c_str(), kind);
        return;
    }
    auto model = std::make_unique<QbtModel>(m_renderer, m_instanceRenderer);
    model->Load(path);
    if (m_instanceRenderer) {
        for (const auto& matrix : model->GetMatrices()) {
            m_instanceRenderer->GetOrCreateTemplate(path + "_" + matrix->name, matrix.get(), 2000, 1);
        }
    }
    m_catalogue[kind].push_back(std::move(model));
}

QbtModel* ObjectManager::GetCatalogueModel(int kind, int variant) const
{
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

WorldObject* ObjectManager::CreateObject(const std::string& templateName, const glm::vec3& position,
                                         const glm::vec3& rotation, float scale, int wallType)
{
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
    if (object->hasParentTile && object->parentTile) {
        object->parentTile->ForgetChild(object);
    }
    delete object;
}

void ObjectManager::PurgeRemovedObjects()
{
    for (std::vector<WorldObject*>* list : {&m_objects, &m_interactableObjects}) {
        auto keep = std::stable_partition(list->begin(), list->end(), [](WorldObject* o) { return !o->removed; });
        for (auto it = keep; it != list->end(); ++it) {
            FreeObject(*it);
        }
        list->erase(keep, list->end());
    }
}

void ObjectManager::Update(float dt)
{
    PurgeRemovedObjects();
    for (WorldObject* object : m_objects) {
        object->UpdateTweens(dt);
        UpdateSideFade(object);
    }
    for (WorldObject* object : m_interactableObjects) {
        object->UpdateTweens(dt);
        UpdateSideFade(object);
    }
}

void ObjectManager::UpdateSideFade(WorldObject* object)
{
    if (!object || !m_camera || object->parts.empty()) {
        return;
    }
    const glm::vec3& r = m_camera->m_right;
    bool fadeOut = false;
    switch (object->wallType) {
    case 1: fadeOut = r.z > 0.0f; break;
    case 2: fadeOut = r.z < 0.0f; break;
    case 3: fadeOut = r.x < 0.0f; break;
    case 4: fadeOut = r.x > 0.0f; break;
    default: return;
    }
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
}
