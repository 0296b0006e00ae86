// The obtained-item display of opened chests and the debug markers of interactable objects.
#include "world/ObjectManager.h"

#include "AudioManager/AudioManager.h"
#include "AudioManager/SoundEvent.h"
#include "AudioManager/SoundEventEnums.h"
#include "core/Camera.h"
#include "core/Printable.h"
#include "core/Random.h"
#include "items/Equipment.h"
#include "items/ItemManager.h"
#include "render/FloatingTextManager.h"
#include "render/InstanceRenderer.h"
#include "render/QbtModel.h"
#include "render/Renderer.h"
#include "world/ModelNames.h"
#include "world/WorldObject.h"

#include <glm/trigonometric.hpp>

#include <cmath>
#include <cstdio>

namespace {

// The length of the main phase, counted only after the delay ends. The pop-up, rise, spin, text
// and fade times are fractions of it or offsets from its end. With 3 s the pop-up ends at 0.75 s,
// "Obtained" appears after 0.375 s, the name after 0.75 s and the fade starts at 2.35 s.
constexpr float kDisplayDuration = 3.0f;
constexpr float kDisplayDelay = 0.75f;        // the lid's opening time
constexpr float kDisplayRise = 1.25f;         // above the object
constexpr float kDisplayFadeOutTime = 0.65f;  // before the end
constexpr float kTextSize = 28.0f;
constexpr float kTextShadow = 2.0f;

} // namespace

// Copies the object's display fields into manager state, then builds a hidden, fully faded
// instance of the first matrix of the item model. The early returns after the fields are copied
// leave m_displayInstance unchanged.
void ObjectManager::ShowObtainedItem(WorldObject* object)
{
    if (!object) {
        return;
    }
    m_displayName = object->displayName;
    m_displayItemModelScale = object->itemModelScale;
    m_displayItemType = object->itemType;
    m_displayItemQuantity = object->itemQuantity;
    // Reset before filling, so a plain item never keeps the equipment data of the previous pickup.
    m_displayEquipment = ObtainedEquipment();
    if (const Equipment* e = object->equipment) {
        m_displayEquipment.present = true;
        m_displayEquipment.equipmentId = e->equipmentId;
        m_displayEquipment.quantity = e->quantity;
        m_displayEquipment.equipType = e->equipType;
        m_displayEquipment.weaponClass = e->weaponClass;
        m_displayEquipment.elementalType = e->elementalType;
    }

    const std::string& fileName = object->itemModelFileName;
    if (fileName.empty()) {
        return;
    }
    // The name becomes part of a path under media/assets/qbt/, so it is checked first and shown
    // only in printable form.
    if (!IsValidModelName(fileName)) {
        std::printf("[ERROR] Refusing the item model name \"%s\": only [A-Za-z0-9_-] names joined by \"/\" are "
                    "read.\n",
                    Printable(fileName).c_str());
        return;
    }
    const std::string path = "media/assets/qbt/" + fileName + ".qbt";
    m_displayItemScale = m_displayItemModelScale;
    bool firstLoad = false;
    // Models are cached per path, so repeated pickups of the same item share one QbtModel.
    QbtModel* model = GetLoadedModel(path, firstLoad);
    if (!model || model->GetMatrices().empty() || !m_instanceRenderer) {
        return;
    }
    // The instance is made at the origin; OpenInteractableObject and then UpdateObtainedItem give
    // it its position each frame.
    ModelInstance* instance = m_instanceRenderer->CreateInstance(path, model->GetMatrices()[0].get(), glm::vec3(0.0f),
                                                                 glm::vec3(0.0f), m_displayItemScale);
    if (!instance) {
        return;
    }
    // It stays invisible and transparent through the lid delay, until UpdateObtainedItem shows it
    // and fades it in.
    instance->SetVisible(false);
    instance->FadeTo(0.0f);
    instance->outerRotation = glm::vec3(0.0f);
    // The new pickup's instance replaces the last one.
    if (m_displayInstance) {
        m_displayInstance->markedForDeletion = true;
        m_instanceRenderer->PurgeInstances();
    }
    m_displayInstance = instance;
}

// ShowObtainedItem runs first so that m_displayInstance exists when it is positioned below. While
// a display is already running, the item fields and instance are replaced but the timers and
// position are not restarted, so the running display finishes with the new item's values.
void ObjectManager::OpenInteractableObject(WorldObject* object)
{
    if (!object) {
        return;
    }
    ShowObtainedItem(object);
    object->Open();
    if (m_displayActive) {
        return;
    }
    m_displayActive = true;
    m_displayTimer = 0.0f;
    m_displayDuration = kDisplayDuration;
    m_displayDelayTimer = 0.0f;
    m_displayDelayDuration = kDisplayDelay;
    m_displayPosition = object->position + glm::vec3(0.0f, kDisplayRise, 0.0f);
    // Cleared so that each text is added once per display.
    m_obtainedTextShown = false;
    m_nameTextShown = false;
    if (m_displayInstance) {
        m_displayInstance->position = m_displayPosition;
        m_displayInstance->transformDirty = true;
    }
}

// Hides the instance but keeps it; the next ShowObtainedItem marks it for deletion.
void ObjectManager::EndObtainedItem()
{
    if (m_displayInstance) {
        m_displayInstance->SetVisible(false);
    }
    m_displayActive = false;
    m_obtainedTextShown = false;
    m_nameTextShown = false;
    m_displayEquipment = ObtainedEquipment();
}

// Runs in three phases: a delay that only counts time, the animation while the timer is below the
// duration, and a final frame that hands the item over and ends the display.
void ObjectManager::UpdateObtainedItem(float dt)
{
    if (!m_displayActive) {
        return;
    }
    // The frame that crosses the delay still returns, and any overshoot past the delay is dropped;
    // the main phase starts on the next frame.
    if (m_displayDelayTimer < m_displayDelayDuration) {
        m_displayDelayTimer += dt;
        return;
    }
    // The hand-over happens once, because EndObtainedItem clears m_displayActive. Without an item
    // manager, nothing is added.
    if (m_displayTimer >= m_displayDuration) {
        // The main phase is over: the item goes to the item store.
        if (m_itemManager) {
            if (m_displayEquipment.present) {
                m_itemManager->AddToInventory(m_displayEquipment.equipmentId, m_displayEquipment.quantity);
            } else {
                m_itemManager->AddItemQuantity(m_displayItemType, m_displayItemQuantity);
            }
        }
        EndObtainedItem();
        return;
    }

    // The timer advances before animating, so on the last animated frame t can exceed T by up to
    // one dt; the spin clamps at 480 degrees.
    m_displayTimer += dt;
    if (!m_displayInstance) {
        return;
    }
    const float t = m_displayTimer;
    const float T = m_displayDuration;
    ModelInstance& item = *m_displayInstance;
    item.SetVisible(true);

    // It pops up to full size in the first quarter, rises 0.5 over the first half, and spins 480 degrees.
    float s = 1.0f;
    // u runs from -1 to 0, so s = 1 - u^4 eases from 0 up to 1. With T = 3 and t = 0.375: u = -0.5
    // and s = 0.9375.
    if (t < 0.25f * T) {
        const float u = t / (0.25f * T) - 1.0f;
        s = 1.0f - u * u * u * u;
    }
    // g runs from 0 to 2 over the first half. For g < 1 the rise is 0.25·g², reaching +0.25. After
    // that the second curve continues with the same slope of 0.5 and levels off at +0.5 when g =
    // 2. From then on the height stays at +0.5.
    float height = m_displayPosition.y + 0.5f;
    if (t < 0.5f * T) {
        const float g = t / (0.25f * T);
        height = g < 1.0f ? m_displayPosition.y + 0.25f * g * g
                          : m_displayPosition.y - 0.25f * ((g - 1.0f) * (g - 3.0f) - 1.0f);
    }
    // Linear in time: with T = 3 and t = 1.5 the spin is 240 degrees.
    const float spin = t >= T ? 480.0f : 480.0f * t / T;
    item.position = glm::vec3(m_displayPosition.x, height, m_displayPosition.z);
    item.rotation = glm::vec3(0.0f, glm::radians(spin), 0.0f);
    item.scale = s * m_displayItemScale;
    item.transformDirty = true;

    // Without a renderer or camera, the texts are anchored at screen (0, 0).
    glm::vec3 screen(0.0f);
    if (m_renderer && m_camera) {
        screen = m_renderer->WorldToScreen(item.position, *m_camera);
    }
    const float sx = screen.x;
    const float sy = screen.y;
    // In the last 0.65 s the item fades out and the text block is skipped, so a text not yet added
    // by then is never added.
    if (t >= T - kDisplayFadeOutTime) {
        item.FadeTo(0.0f);
        return;
    }
    item.FadeTo(1.0f);
    const glm::vec4 white(1.0f);
    // Set even without a floating text manager, so the text and the sound are attempted only once.
    if (t > 0.125f * T && !m_obtainedTextShown) {
        if (m_floatingTextManager) {
            m_floatingTextManager->AddText("Obtained", glm::vec2(sx, sy + 65.0f), glm::vec2(sx, sy + 80.0f), kTextSize,
                                           kTextShadow, white, false, true, true, 0.6f * T);
        }
        m_obtainedTextShown = true;
        if (m_audioManager) {
            SoundEvent event(SOUND_EVENT_TYPE__INTERACT);
            // Only equipment fills the obtain fields; for items they keep the SoundEvent defaults.
            if (m_displayEquipment.present) {
                event.obtain.equipmentType = m_displayEquipment.equipType;
                event.obtain.weaponClass = m_displayEquipment.weaponClass;
                event.obtain.elementalType = m_displayEquipment.elementalType;
            }
            event.obtain.modificationType = 0;
            m_audioManager->PlaySound(event);
        }
    }
    // Only items with a nonzero type and a quantity above 1 are pluralised: quantity 5 and name
    // "Potion" gives "5 Potions". Equipment is imported with itemType 0, so its name is shown as
    // is.
    if (t > 0.25f * T && !m_nameTextShown) {
        std::string text = m_displayName;
        if (m_displayItemType != 0 && m_displayItemQuantity > 1) {
            text = std::to_string(m_displayItemQuantity) + " " + m_displayName + "s";
        }
        if (m_floatingTextManager) {
            m_floatingTextManager->AddText(text, glm::vec2(sx, sy + 35.0f), glm::vec2(sx, sy + 50.0f), kTextSize,
                                           kTextShadow, white, false, true, true, 0.85f * T);
        }
        m_nameTextShown = true;
    }
}

// Appends newly allocated lines to the renderer's debug line list. Part boxes are drawn for every
// listed object. The forward reach line is drawn only for objects that are both interactable and
// exploration-interactable, and the cone only in exploration mode.
void ObjectManager::DrawInteractionMarkers()
{
    if (!m_renderer) {
        return;
    }
    const glm::vec4 yellow(1.0f, 1.0f, 0.0f, 1.0f);
    const bool exploring = m_inExploration && m_inExploration();
    std::vector<DebugLine*>& lines = m_renderer->m_debugLines;
    for (WorldObject* object : m_interactableObjects) {
        object->DrawPartBoxes();
        if (!object->interactable || !object->explorationInteractable) {
            continue;
        }
        // The rotation with the position written into column 3 makes TransformPoint map
        // object-local points to world space.
        glm::mat4 m(1.0f);
        MakeEulerRotationMatrix(m, object->rotation.x, object->rotation.y, object->rotation.z);
        m[3] = glm::vec4(object->position, 1.0f);
        const float r = object->interactableDistance;
        lines.push_back(new DebugLine {TransformPoint(m, glm::vec3(0.0f, 0.85f, 0.0f)),
                                       TransformPoint(m, glm::vec3(0.0f, 0.85f, r)), yellow, yellow});
        if (!exploring) {
            continue;
        }
        // The interaction cone: its two edges and an arc of eleven lines.
        const float h = object->interactableAngle / 2.0f;
        auto rim = [&](float a) { return TransformPoint(m, glm::vec3(r * std::sin(a), 0.85f, r * std::cos(a))); };
        const glm::vec3 apex = object->position + glm::vec3(0.0f, 0.85f, 0.0f);
        lines.push_back(new DebugLine {apex, rim(h), yellow, yellow});
        lines.push_back(new DebugLine {apex, rim(-h), yellow, yellow});
        glm::vec3 previous = rim(-h);
        for (int j = 0; j <= 10; ++j) {
            const glm::vec3 next = rim(static_cast<float>(j) * object->interactableAngle / 10.0f - h);
            lines.push_back(new DebugLine {previous, next, yellow, yellow});
            previous = next;
        }
    }
}
