// The character model's structure and lifecycle: construction, destruction, the named matrices and
// the part loading every other operation goes through.
#include "characters/LumexBuddy.h"

#include "characters/LumexBuddyContext.h"
#include "core/GameEnums.h"
#include "core/MathConstants.h"
#include "core/Random.h"
#include "render/QbtFileCache.h"
#include "render/QbtModel.h"
#include "world/WorldObject.h"

namespace {

float Radians(float degrees)
{
    return degrees * kPi / 180.0f;
}

// Where each bound body matrix comes from: the body top or the bottom, and its name.
struct BodyBinding {
    bool bodyTop;
    int nameIndex;
    // Pointer to the LumexBuddy member that receives the matrix found under this name.
    QbtMatrix* LumexBuddy::*slot;
};

// BodyMatrixSlot and BindNamedMatrices both walk this table. A new bound matrix needs its member
// and one row here.
const BodyBinding kBodyBindings[kBodyTopMatrixCount + kBodyBottomMatrixCount] = {
    {true, 0, &LumexBuddy::m_bodyMatrix},         {true, 1, &LumexBuddy::m_leftShoulderMatrix},
    {true, 2, &LumexBuddy::m_rightShoulderMatrix}, {true, 3, &LumexBuddy::m_leftHandMatrix},
    {true, 4, &LumexBuddy::m_rightHandMatrix},    {false, 0, &LumexBuddy::m_rightFootMatrix},
    {false, 1, &LumexBuddy::m_leftFootMatrix},    {false, 2, &LumexBuddy::m_waistMatrix},
    {false, 3, &LumexBuddy::m_leftLegMatrix},     {false, 4, &LumexBuddy::m_rightLegMatrix},
};

const char* BindingName(const BodyBinding& b)
{
    return b.bodyTop ? kBodyTopMatrixNames[b.nameIndex] : kBodyBottomMatrixNames[b.nameIndex];
}

} // namespace

// Returns the address of the member bound to name in the chosen half, so a caller can read or
// replace that pointer. bodyTop tells a top name from the same name in the bottom list. It returns
// null when nothing matches.
QbtMatrix** LumexBuddy::BodyMatrixSlot(const std::string& name, bool bodyTop)
{
    for (const BodyBinding& b : kBodyBindings) {
        if (b.bodyTop == bodyTop && name == BindingName(b)) {
            return &(this->*b.slot);
        }
    }
    return nullptr;
}

LumexBuddy::LumexBuddy(Renderer* renderer, LumexBuddyDatabase* database, float scale,
                       const LumexBuddyContext* context)
    : m_renderer(renderer)
    , m_database(database)
    , m_context(context)
    , m_scale(scale)
{
    // 3. The default parts, then the empty item, floor and companion slots.
    auto part = [this](int folder, const char* name, float partScale) {
        // LoadPart always returns a model with its scale set, even when the file fails to load.
        return LoadPart(GetLumexBuddyPartPath(folder, name), partScale);
    };
    m_headModel = part(LUMEX_BUDDY_PART_FOLDER__HEAD, kHumanHead, m_scale);
    m_earsModel = part(LUMEX_BUDDY_PART_FOLDER__EARS, kHumanEars, m_scale);
    m_noseModel = part(LUMEX_BUDDY_PART_FOLDER__NOSE, kHumanNose, m_scale);
    m_mouthModel = part(LUMEX_BUDDY_PART_FOLDER__MOUTH, kDefaultMouth, m_scale);
    m_hairModel = part(LUMEX_BUDDY_PART_FOLDER__HAIR, kDefaultHair, m_scale * 1.01f);
    m_eyesModel = part(LUMEX_BUDDY_PART_FOLDER__EYES, kHumanEyes, m_scale + 0.001f);
    m_eyesBlinkModel = part(LUMEX_BUDDY_PART_FOLDER__EYES, kBlinkEyes, m_scale + 0.001f);
    m_eyebrowsModel = part(LUMEX_BUDDY_PART_FOLDER__EYEBROWS, kHumanEyebrows, m_scale);
    m_bodyTopModel = part(LUMEX_BUDDY_PART_FOLDER__BODY_TOP, kDefaultBodyTop, m_scale);
    m_bodyBottomModel = part(LUMEX_BUDDY_PART_FOLDER__BODY_BOTTOM, kDefaultBodyBottom, m_scale);
    // These slots get models with no file loaded, not null pointers.
    m_hatModel = std::make_unique<QbtModel>(m_renderer, nullptr);
    m_accessoryModel = std::make_unique<QbtModel>(m_renderer, nullptr);
    m_floorTileModel = std::make_unique<QbtModel>(m_renderer, nullptr);
    m_companionModel = std::make_unique<QbtModel>(m_renderer, nullptr);
    m_heldItemModel = std::make_unique<QbtModel>(m_renderer, nullptr);
    m_offHandModel = std::make_unique<QbtModel>(m_renderer, nullptr);

    // 4.
    BindNamedMatrices();

    // 5. The weapon frame: a bare record whose transforms are the identity.
    m_weaponFrame = std::make_unique<QbtMatrix>();
    m_weaponFrame->scale = glm::vec3(0.0f);

    // 6. Blink clocks (the rest of steps 5 to 7 are the members' initial values).
    m_blinkInterval = RandomFraction() * 4.0f + 2.0f;
    // Both intervals are uniform in [2, 6) seconds.
    m_companionBlinkInterval = RandomFraction() * 4.0f + 2.0f;

    // 8.
    SetFromRecord(0);

    // 9. Breathing, and the companion's idle look already under way.
    m_breathingActive = true;
    m_companionLookElapsed = 0.0f;
    m_companionLookPause = 0.0f;
    m_companionLookCount = 0;
    // The duration is uniform in [2.0, 2.8) seconds.
    m_companionLookDuration = RandomFraction() * 0.8f - 0.1f + 2.1f;
    // The old target becomes the start before a new target is drawn, so the look runs from the
    // member's initial value.
    m_companionLookFrom = m_companionLookTo;
    const float r1 = RandomFraction();
    const float r2 = RandomFraction();
    const float r3 = RandomFraction();
    // r3 gives the x angle in [-25°, 10°), r2 the y angle in [-30°, 30°), and r1 the z angle in
    // [-3°, 3°).
    m_companionLookTo = glm::vec3(Radians(r3 * 35.0f - 25.0f), Radians(r2 * 60.0f - 30.0f), Radians(r1 * 6.0f - 3.0f));
    m_companionLookActive = true;
    // The paw lift also starts at once: phase 0, angle 0, a 4 s duration.
    m_pawLiftActive = true;
    m_pawLiftElapsed = 0.0f;
    m_pawLiftDuration = 4.0f;
    m_pawLiftPhase = 0;
    m_pawLiftLeft = false;
    m_pawLiftAngle = 0.0f;
}

LumexBuddy::~LumexBuddy()
{
    m_headModel.reset();
    m_earsModel.reset();
    m_noseModel.reset();
    m_mouthModel.reset();
    m_hairModel.reset();
    m_eyesModel.reset();
    m_eyesBlinkModel.reset();
    m_eyebrowsModel.reset();
    m_bodyTopModel.reset();
    m_bodyBottomModel.reset();
    m_hatModel.reset();
    m_accessoryModel.reset();
    m_floorTileModel.reset();
    ClearSceneryObjects();
    m_heldItemModel.reset();
    m_offHandModel.reset();
    m_companionModel.reset();
    m_companionEyesModel.reset();
    m_companionEyesBlinkModel.reset();
    m_weaponFrame.reset();
    // The water plane stays the object manager's; it must not write into this model when freed.
    ForgetGroundObject();
}

// A 32-bit draw divided by 2^32 lands in [0, 1); for example, 2147483648 gives 0.5.
float LumexBuddy::RandomFraction()
{
    return static_cast<float>(static_cast<double>(RandomUInt32()) * (1.0 / 4294967296.0));
}

int LumexBuddy::CurrentGameMode() const
{
    // Without a context or a game-mode pointer, the mode reads as GAME_MODE__DEBUG.
    return m_context && m_context->gameMode ? *m_context->gameMode : GAME_MODE__DEBUG;
}

bool LumexBuddy::ShowsGroundScene() const
{
    const bool selector =
        m_context && m_context->frontEndMode && *m_context->frontEndMode == FRONT_END_MODE__KOBIT_SELECTOR;
    // With no context, only the game-mode test remains, and it sees GAME_MODE__DEBUG.
    return CurrentGameMode() == GAME_MODE__LUMEX_BUDDY || selector;
}

// The cache is used when the context has one. An empty path skips loading but still yields a
// scaled, empty model. loaded reports whether the load succeeded.
std::unique_ptr<QbtModel> LumexBuddy::LoadPart(const std::string& path, float scale, bool* loaded)
{
    auto model = std::make_unique<QbtModel>(m_renderer, nullptr);
    bool ok = false;
    if (!path.empty()) {
        ok = m_context && m_context->partCache ? model->Load(path, *m_context->partCache) : model->Load(path);
    }
    model->SetScale(scale);
    if (loaded) {
        *loaded = ok;
    }
    return model;
}

void LumexBuddy::ReplacePart(std::unique_ptr<QbtModel>& slot, const std::string& name, const std::string& path,
                             float scale)
{
    // Unlike the constructor's slots, an empty name leaves this slot null rather than holding an
    // empty model.
    slot.reset();
    if (!name.empty()) {
        slot = LoadPart(path, scale);
    }
}

void LumexBuddy::ColourPart(std::unique_ptr<QbtModel>& slot, float scale,
                            const std::vector<std::pair<uint32_t, uint32_t>>& swaps)
{
    // A null slot is left alone.
    if (!slot) {
        return;
    }
    QbtModel& model = *slot;
    const std::string path = model.GetFilePath();
    if (m_context && m_context->partCache) {
        // The same as the reload and replacements below, meshed once; the recolour takes the model's
        // own copy of the shared cells, so other models of the file keep their colours.
        model.Unload();
        if (!path.empty()) {
            model.Load(path, *m_context->partCache);
        }
        model.SetScale(scale);
        model.ReplaceColours(swaps);
    } else {
        model.Reload();
        model.SetScale(scale);
        for (const auto& swap : swaps) {
            model.ReplaceColour(swap.first, swap.second);
        }
    }
    // A reload frees the matrices the body bindings point into.
    if (&slot == &m_bodyTopModel || &slot == &m_bodyBottomModel) {
        // The new bindings come from the freshly loaded matrices.
        BindNamedMatrices();
    }
}

void LumexBuddy::Recolour(QbtModel* model, uint32_t from, uint32_t to)
{
    // A null model is skipped.
    if (model) {
        model->ReplaceColour(from, to);
    }
}

// Each body binding is reset from the current model, or set to null when that half is absent. The
// companion matrices are refreshed only while a companion model exists; otherwise they keep their
// old values.
void LumexBuddy::BindNamedMatrices()
{
    for (const BodyBinding& b : kBodyBindings) {
        const QbtModel* model = b.bodyTop ? m_bodyTopModel.get() : m_bodyBottomModel.get();
        this->*b.slot = model ? model->GetMatrixByName(BindingName(b)) : nullptr;
    }
    if (m_companionModel) {
        for (int i = 0; i < kCompanionMatrixCount; ++i) {
            m_companionNamedMatrices[i] = m_companionModel->GetMatrixByName(kCompanionMatrixNames[i]);
        }
    }
}

// Copies the first part matrix into the animation transform of each head part's first matrix, so
// the head, hair, eyes, brows, ears, nose and mouth move as one. Parts with no matrices are
// skipped.
void LumexBuddy::ApplyHeadMatrix()
{
    for (QbtModel* model : {m_headModel.get(), m_hairModel.get(), m_eyesModel.get(), m_eyesBlinkModel.get(),
                            m_eyebrowsModel.get(), m_earsModel.get(), m_noseModel.get(), m_mouthModel.get()}) {
        if (model && !model->GetMatrices().empty()) {
            model->GetMatrices().front()->animationTransform = m_partMatrices[0];
        }
    }
}

void LumexBuddy::CopyCompanionHeadToEyes()
{
    // The companion's first named matrix drives both of its eye models. Nothing changes while that
    // matrix is unbound.
    const QbtMatrix* head = m_companionNamedMatrices[0];
    if (!head) {
        return;
    }
    for (QbtModel* eyes : {m_companionEyesModel.get(), m_companionEyesBlinkModel.get()}) {
        if (eyes && !eyes->GetMatrices().empty()) {
            eyes->GetMatrices().front()->animationTransform = head->animationTransform;
        }
    }
}

void LumexBuddy::ForgetGroundObject()
{
    if (m_groundObject) {
        // The watcher is registered by the member's address, so unregistering it stops the object
        // from writing into this model later. A second call does nothing, since the pointer is
        // cleared.
        m_groundObject->RemoveWatcher(&m_groundObject);
        m_groundObject = nullptr;
    }
}
