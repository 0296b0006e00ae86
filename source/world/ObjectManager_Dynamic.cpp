// Dynamic objects: reading their descriptions, their node definitions and node instances, and the
// models the manager keeps once per path.
#include "world/ObjectManager.h"

#include "core/Easing.h"
#include "core/Printable.h"
#include "render/InstanceRenderer.h"
#include "render/QbtModel.h"
#include "world/DynamicObject.h"
#include "world/DynamicObjectFile.h"
#include "world/ModelNames.h"
#include "world/WorldObject.h"

#include <glm/trigonometric.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Holds both the .ini descriptions and the .qbt models they name.
const char* const kDynamicObjectFolder = "media/assets/qbt/dynamic_objects/";

// Reads the file in binary mode so bytes pass unchanged. Returns false if the file cannot be
// opened or the stream went bad; text is overwritten in either case once the file opens.
bool ReadTextFile(const std::string& path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
        return false;
    }
    std::ostringstream content;
    content << file.rdbuf();
    text = content.str();
    return !file.bad();
}

// Converts each component separately: (90, 0, 180) becomes (π/2, 0, π).
glm::vec3 Radians(const glm::vec3& degrees)
{
    return glm::vec3(glm::radians(degrees.x), glm::radians(degrees.y), glm::radians(degrees.z));
}

} // namespace

// Caches models by path, and firstLoad is true only on the call that creates the entry. The result
// of LoadReported is not checked, so a model that failed to load is cached too; callers look at
// its matrices. The returned pointer lives as long as the map entry.
QbtModel* ObjectManager::GetLoadedModel(const std::string& path, bool& firstLoad)
{
    auto found = m_loadedModels.find(path);
    firstLoad = found == m_loadedModels.end();
    if (!firstLoad) {
        return found->second.get();
    }
    auto model = std::make_unique<QbtModel>(m_renderer, m_instanceRenderer);
    model->LoadReported(path);
    QbtModel* loaded = model.get();
    m_loadedModels.emplace(path, std::move(model));
    return loaded;
}

// Validates the name, reads and parses the .ini and validates the model name it gives, each
// failure returning false. It then takes the shared model, prepares it on first load, records node
// definitions and builds the parts. In that last stage the result turns false only when a matched
// node instance cannot be built.
bool ObjectManager::LoadDynamicObjectFile(DynamicObject* object, const std::string& name)
{
    if (!object) {
        return false;
    }
    if (!IsValidModelName(name)) {
        std::printf("[ERROR] Refusing the dynamic object name \"%s\": only [A-Za-z0-9_-] names joined by \"/\" are "
                    "read.\n",
                    Printable(name).c_str());
        return false;
    }
    const std::string path = kDynamicObjectFolder + name + ".ini";
    std::string text;
    if (!ReadTextFile(path, text)) {
        std::printf("[ERROR] Cannot load dynamic object file file: %s\n", path.c_str());
        return false;
    }
    DynamicObjectDescription description;
    std::string error;
    if (!ParseDynamicObjectFile(text, description, error)) {
        std::printf("[ERROR] The dynamic object file %s cannot be read: %s.\n", path.c_str(), error.c_str());
        return false;
    }
    if (!IsValidModelName(description.modelName)) {
        std::printf("[ERROR] The dynamic object file %s names the model \"%s\": only [A-Za-z0-9_-] names joined by "
                    "\"/\" are read.\n",
                    path.c_str(), Printable(description.modelName).c_str());
        return false;
    }

    const std::string modelPath = kDynamicObjectFolder + description.modelName + ".qbt";
    bool firstLoad = false;
    object->model = GetLoadedModel(modelPath, firstLoad);
    // Reported and prepared only on first load; later objects that use the same path skip both.
    if (firstLoad && object->model->GetMatrices().empty()) {
        std::printf("[ERROR] The dynamic object file %s names the model %s, which has no matrices.\n", path.c_str(),
                    modelPath.c_str());
    }
    // Done once per path because every object using this model shares its matrices. For a matrix
    // of size (5, 4, 6), integer halving gives the position (-2, -2, -3).
    if (firstLoad) {
        for (const auto& matrix : object->model->GetMatrices()) {
            // Each matrix is centred on its own origin, so that nodes turn about their middle.
            matrix->position = -glm::ivec3(static_cast<int>(matrix->size.x / 2), static_cast<int>(matrix->size.y / 2),
                                           static_cast<int>(matrix->size.z / 2));
            if (m_instanceRenderer) {
                // CreateNodeInstance asks for instances under a key built the same way, from the
                // model's file path and the node name.
                m_instanceRenderer->GetOrCreateTemplate(modelPath + "_" + matrix->name, matrix.get(), 1000, 1);
            }
        }
    }

    // Definitions accumulate in m_nodeDefinitions across objects, so the part lookup below also
    // sees those of earlier files.
    for (const DynamicObjectNodeDescription& node : description.nodes) {
        ReadNodeDefinition(node);
    }

    bool result = true;
    for (const DynamicObjectPartDescription& read : description.parts) {
        auto part = std::make_unique<DynamicObjectPart>();
        part->name = read.name;
        part->scale = read.scale;
        part->offset = read.offset;
        part->rotation = Radians(read.rotationDegrees);
        for (const DynamicObjectStepDescription& s : read.steps) {
            // An easing name that is not found falls back to LinearTween. The step angles stay in
            // degrees, unlike the part rotation.
            const EasingFunction easing = FindEasingFunction(s.easing);
            part->steps.push_back(RotationStep {s.fromDegrees, s.toDegrees, easing ? easing : LinearTween, s.duration});
        }
        part->owner = object;
        // Definitions of every object loaded since the last clear are searched: an earlier one wins.
        const WorldNodeDefinition* definition = nullptr;
        for (const auto& d : m_nodeDefinitions) {
            if (d->name == part->name) {
                definition = d.get();
                break;
            }
        }
        // A part whose name matches no definition gets no nodes and does not change the result.
        if (definition) {
            std::unique_ptr<WorldNode> node = CreateNodeInstance(part.get(), definition);
            if (node) {
                part->nodes.push_back(std::move(node));
            } else {
                result = false;
            }
        }
        object->parts.push_back(std::move(part));
    }
    return result;
}

// The offset is multiplied by the node's own scale: offset (1, 2, 0) with scale 0.5 gives (0.5, 1,
// 0). Children are recursed and stored before their parent. Their pointers stay valid as the
// vector grows, because it holds unique_ptrs.
WorldNodeDefinition* ObjectManager::ReadNodeDefinition(const DynamicObjectNodeDescription& description)
{
    auto definition = std::make_unique<WorldNodeDefinition>();
    definition->name = description.name;
    definition->scale = description.scale;
    definition->offset = description.offset * description.scale;
    definition->rotation = Radians(description.rotationDegrees);
    for (const DynamicObjectNodeDescription& child : description.children) {
        definition->children.push_back(ReadNodeDefinition(child));
    }
    m_nodeDefinitions.push_back(std::move(definition));
    return m_nodeDefinitions.back().get();
}

// Returns null if any input is missing, the model has no matrix of the definition's name, or the
// instance cannot be made. The instance is made at the origin with scale 1, while the offset,
// rotation and scale are kept on the node. A failing child is skipped without failing its parent.
std::unique_ptr<WorldNode> ObjectManager::CreateNodeInstance(DynamicObjectPart* part,
                                                             const WorldNodeDefinition* definition)
{
    if (!part || !definition || !part->owner || !part->owner->model || !m_instanceRenderer) {
        return nullptr;
    }
    const QbtModel* model = part->owner->model;
    QbtMatrix* matrix = model->GetMatrixByName(definition->name);
    if (!matrix) {
        return nullptr;
    }
    ModelInstance* instance = m_instanceRenderer->CreateInstance(model->GetFilePath() + "_" + definition->name, matrix,
                                                                 glm::vec3(0.0f), glm::vec3(0.0f), 1.0f);
    if (!instance) {
        return nullptr;
    }
    auto node = std::make_unique<WorldNode>();
    node->name = definition->name;
    node->offset = definition->offset;
    node->rotation = definition->rotation;
    node->scale = definition->scale;
    node->instance = instance;
    node->instanceRenderer = m_instanceRenderer;
    for (const WorldNodeDefinition* child : definition->children) {
        if (std::unique_ptr<WorldNode> built = CreateNodeInstance(part, child)) {
            node->children.push_back(std::move(built));
        }
    }
    return node;
}
