#pragma once
// The model of one Kobit: about twenty part models (QbtModel) assembled from a collection record,
// dressed in items and equipment, with a companion pet and, in the character viewer and the Kobit
// selector, a small ground scene. Its members carry the state of every pose layer; the layers, the
// frames and the draw passes are further operations of the class. Main thread only.
//
// Files: LumexBuddy.cpp (structure and lifecycle), LumexBuddy_Face.cpp (expression, hair, ears and
// colours), LumexBuddy_Dressing.cpp (items and armour), LumexBuddy_Companion.cpp, and
// LumexBuddy_Assembly.cpp (the assembly from a record and its ground scene), LumexBuddy_CompanionLayers.cpp
// (the companion's following, walk, idle and skill animations) and LumexBuddy_WingFlight.cpp.

#include "animation/AnimationDocument.h"
#include "animation/BodyPartMatrices.h"
#include "characters/LumexBuddyParts.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Camera;
class LumexBuddyDatabase;
class Player;
class QbtModel;
class Renderer;
class WorldObject;
struct Light;
struct LumexBuddyContext;
struct LumexBuddyRecord;
struct QbtMatrix;

// The 32-bit voxel colour of (r, g, b): bytes r, g, b, 255 in memory, as a part model stores it.
inline uint32_t PackColour(int r, int g, int b)
{
    return 0xFF000000u + static_cast<uint32_t>(b) * 65536u + static_cast<uint32_t>(g) * 256u +
           static_cast<uint32_t>(r);
}
inline uint32_t PackColour(const LumexBuddyRgb& c)
{
    return PackColour(c.r, c.g, c.b);
}

// The head part slot of LumexBuddy::SetHeadPart.
enum HeadPart : int {
    HEAD_PART__HEAD = 0,
    HEAD_PART__HAIR = 1,
    HEAD_PART__EYES = 2,
    HEAD_PART__EYEBROWS = 3,
    HEAD_PART__EARS = 4,
    HEAD_PART__NOSE = 5,
    HEAD_PART__MOUTH = 6,
};

// One ground scenery object of the character viewer.
struct SceneryObject {
    std::unique_ptr<QbtModel> model;   // loaded at the character's model scale
    glm::vec3 position {0.0f};         // world units
    glm::vec3 rotation {0.0f};         // degrees: y, then x; z unused
    float scale = 1.0f;
};

// One recorded point of the owner's path, which the companion follows.
struct PathPoint {
    int32_t m_consumed = 0;
    glm::vec3 m_position {0.0f};
};

class LumexBuddy {
public:
    // Loads the default parts, binds the body matrices, shows collection record 0 and starts breathing
    // and the companion's idle look. context may be null (see LumexBuddyContext.h).
    LumexBuddy(Renderer* renderer, LumexBuddyDatabase* database, float scale,
               const LumexBuddyContext* context = nullptr);
    ~LumexBuddy();
    LumexBuddy(const LumexBuddy&) = delete;
    LumexBuddy& operator=(const LumexBuddy&) = delete;

    // ---- structure ----
    // Looks the body top's, the body bottom's and (when there is one) the companion's named matrices
    // up again; an empty body slot leaves its pointers null.
    void BindNamedMatrices();
    // Part-matrix slot 0 into the first matrix of every head part model.
    void ApplyHeadMatrix();
    // The companion's Head transform into the first matrix of both companion eye models.
    void CopyCompanionHeadToEyes();

    // ---- face, hair and ears ----
    void SetExpression(int32_t expression);
    void LoadHair();
    void LoadEars();
    void ApplySkinColour();
    void ApplyHairColour();

    // ---- items and armour ----
    void SetHat(std::string name, bool isEquipment, bool showHair, bool showEars, float scale);
    void SetAccessory(std::string name, bool isEquipment);
    void SetHeldItem(std::string name, bool isEquipment, float scale);
    void SetOffHandItem(std::string name, float scale);
    void SetBodyArmour(std::string name, float scale, const glm::vec3& centreOffset, const glm::vec3& leftOffset,
                       const glm::vec3& rightOffset);
    void SetHandArmour(std::string name, float scale, const glm::vec3& leftOffset, const glm::vec3& rightOffset);
    void SetFootArmour(std::string name, float scale, const glm::vec3& leftOffset, const glm::vec3& rightOffset);
    // Dresses the model in all of a battle character's equipment at once (empty slots give the bare
    // model); null does nothing.
    void SetEquipmentFromPlayer(Player* player);

    // ---- companion ----
    void SetCompanion(std::string name, bool store, int32_t companion);
    void SetCompanionPartMatrix(BodyPartMatrices part, const glm::mat4& matrix);
    // The part's rotation by angle (radians) about its companion joint at m_scale; the plain rotation
    // for a part the companion lacks.
    glm::mat4 GetCompanionPartMatrix(BodyPartMatrices part, float angle, const glm::vec3& axis) const;
    // One frame of a companion document on the elapsed slot; false once it has ended.
    bool PlayCompanionAnimation(const AnimationDocument& document, float& elapsed, float dt);
    // The recorded path points and the line from the companion to its target into the renderer's
    // debug lines, for a record with a companion.
    void RenderCompanionPathDebug();

    // ---- frames, held-item matrix and path points (LumexBuddy_Frames.cpp) ----
    // The facing basis made orthonormal and turned, with the position, into m_modelMatrix.
    void UpdateModelMatrix();
    // The same for the companion; a flying companion is placed at the origin in the front end and the
    // character viewer, where the passes place it by its display offset alone.
    void UpdateCompanionModelMatrix();
    // The named matrix of a body part; null for the head, parts above the left wing and unbound ones.
    QbtMatrix* GetBodyPartMatrix(BodyPartMatrices part) const;
    // The world matrix of the held item's frame at the right hand, in the item's unscaled units.
    glm::mat4& GetHeldItemMatrix(glm::mat4& out) const;
    // Appends a point for the companion to follow, unless the delay runs or it is within 0.1 of the
    // model or of the last point.
    void RecordPathPoint(const glm::vec3& point);

    // ---- draw passes (LumexBuddy_Render.cpp) ----
    // Each draws every part through the QbtModel pass of the same name. The lit and outline passes
    // set the stencil function, stencil mask and depth test and leave them so.
    void RenderLit(const Camera& camera, const Light& light, const glm::vec3& lightEye, const glm::vec3& lightTarget,
                   float shadowExtent, uint32_t shadowMap, int stencilReference);
    void RenderOutline(const Camera& camera, const glm::vec4& colour, int stencilReference, float outlineRatio);
    void RenderShadowDepth(const glm::vec3& lightEye, const glm::vec3& lightTarget, float shadowExtent);
    void RenderMask(const Camera& camera, const Light& light, const glm::vec3& lightEye, const glm::vec3& lightTarget,
                    float shadowExtent, uint32_t shadowMap);
    // The game's shadows, lighting and rim-lighting options into every part model, so the lit pass
    // follows them (with shadows off no part samples a shadow map that was not drawn).
    void SetLightingOptions(bool shadows, bool lighting, bool rimLighting);
    // A lit copy under base x T(0, 1.225, 0), which is written back into base.
    void RenderAt(const Camera& camera, const Light& light, const glm::vec3& lightEye, const glm::vec3& lightTarget,
                  glm::mat4& base, float shadowExtent, float grayScaleRatio, float opacity);

    // ---- assembly from a record ----
    void SetFromRecord(int id);
    void SetHeadPart(HeadPart part, std::string name);
    void SetBlinkEyes(std::string path);
    void SetBodyTop(std::string name);
    void SetBodyBottom(std::string name);
    void SetFloorTile(std::string name);
    void ClearSceneryObjects();
    void AddSceneryObject(const std::string& path, const glm::vec3& position, const glm::vec3& rotation, float scale);
    void BuildGroundScenery(const LumexBuddyRecord& record);

    // ---- per-frame update, pose layers and emotes (LumexBuddy_Update.cpp, LumexBuddy_Pose.cpp,
    // LumexBuddy_Emotes.cpp); dt in seconds ----
    // One frame: clocks, blinking, the pose layers in their fixed order, then the composition.
    void Update(float dt);
    // Pose slots 3 to 15 and the companion part matrices back to identity.
    void ResetPoseTransforms();
    // The pose slots multiplied along the body's chains into the named matrices and slots 0 to 2.
    void ComposePartMatrices();
    void UpdateLookAround(float dt);
    void UpdateBreathing(float dt);
    void UpdateHover(float dt);
    void UpdateHoverPose(float dt);
    void UpdateWave(float dt);
    void UpdateStarJump(float dt);
    void UpdateZombieWalk(float dt);
    void UpdateLookAtItem(float dt);
    void UpdateDab(float dt);
    void UpdateMarching(float dt);
    void UpdateForging(float dt);
    // The companion: following the owner's path with its walk cycle, the idle layers its kind chooses
    // and the skill documents; then the flight of the wings accessories.
    void FollowOwner(float dt);
    void UpdateCompanionWalk(float dt);
    void UpdateCompanionAnimation(float dt);
    void UpdateSlimeSquash(float dt);
    void UpdateCompanionFloat(float dt);
    void UpdateCompanionIdle(float dt);
    void UpdateCompanionFlight(float dt);
    void UpdateBeeSwarm(float dt);
    void UpdateWingFlight(float dt);
    // Stops every emote, then starts the current record's.
    void StartEmote();
    // Stops every emote and, unless the record floats by nature, the hover.
    void StopEmote();
    void SetLookAround(bool on);
    void SetHover(bool on);

    // ---- members, in the order of the model's layout ----
    Renderer* m_renderer = nullptr;
    LumexBuddyDatabase* m_database = nullptr;
    const LumexBuddyContext* m_context = nullptr;
    Player* m_owner = nullptr;
    glm::vec3 m_forward {1.0f, 0.0f, 1.0f};
    glm::vec3 m_side {1.0f, 0.0f, 0.0f};
    glm::vec3 m_up {0.0f, 1.0f, 0.0f};
    // Looking Around.
    glm::vec3 m_lookFrom;
    glm::vec3 m_lookTo;
    float m_lookElapsed = 0.0f;
    float m_lookDuration = 0.0f;
    float m_lookPause = 0.0f;
    int32_t m_lookTurnCount = 0;
    bool m_lookAroundActive = false;
    glm::vec3 m_position {0.0f, 3.5f, 0.0f};
    float m_scale = 0.0f;
    LumexBuddyRecord* m_record = nullptr;   // not owned: the database's
    glm::mat4 m_modelMatrix;
    float m_grayScaleRatio = 0.0f;
    float m_alpha = 1.0f;
    bool m_knockedOut = false;   // set when the wearer's knock-out fall ends

    // Part model slots, owned; a failed load leaves an empty model in its slot.
    std::unique_ptr<QbtModel> m_headModel;
    std::unique_ptr<QbtModel> m_hairModel;
    std::unique_ptr<QbtModel> m_eyesModel;
    std::unique_ptr<QbtModel> m_eyebrowsModel;
    std::unique_ptr<QbtModel> m_earsModel;
    std::unique_ptr<QbtModel> m_noseModel;
    std::unique_ptr<QbtModel> m_mouthModel;
    std::unique_ptr<QbtModel> m_bodyTopModel;
    std::unique_ptr<QbtModel> m_bodyBottomModel;
    std::unique_ptr<QbtModel> m_hatModel;
    std::unique_ptr<QbtModel> m_accessoryModel;
    std::unique_ptr<QbtModel> m_eyesBlinkModel;
    std::unique_ptr<QbtModel> m_floorTileModel;
    std::unique_ptr<QbtModel> m_heldItemModel;
    std::unique_ptr<QbtModel> m_offHandModel;
    std::unique_ptr<QbtModel> m_companionModel;
    std::unique_ptr<QbtModel> m_companionEyesModel;
    std::unique_ptr<QbtModel> m_companionEyesBlinkModel;

    // Companion: named matrices (not owned), part matrices, and the bees' swarm.
    QbtMatrix* m_companionNamedMatrices[kCompanionMatrixCount] {};
    glm::mat4 m_companionPartMatrices[kCompanionMatrixCount];
    QbtMatrix* m_beeMatrices[kBeeCount] {};
    glm::vec3 m_beeFrom[kBeeCount];
    glm::vec3 m_beeTo[kBeeCount];
    float m_beeElapsed[kBeeCount] {};
    float m_beeDuration[kBeeCount] {};
    float m_beePause[kBeeCount] {};

    std::vector<std::unique_ptr<SceneryObject>> m_sceneryObjects;

    // Named matrices of the body top and bottom, not owned.
    QbtMatrix* m_rightFootMatrix = nullptr;
    QbtMatrix* m_leftFootMatrix = nullptr;
    QbtMatrix* m_bodyMatrix = nullptr;
    QbtMatrix* m_waistMatrix = nullptr;
    QbtMatrix* m_leftLegMatrix = nullptr;
    QbtMatrix* m_rightLegMatrix = nullptr;
    QbtMatrix* m_leftShoulderMatrix = nullptr;
    QbtMatrix* m_rightShoulderMatrix = nullptr;
    QbtMatrix* m_leftHandMatrix = nullptr;
    QbtMatrix* m_rightHandMatrix = nullptr;
    // The wings accessories' wing matrices, not owned.
    QbtMatrix* m_leftWingMatrix = nullptr;
    QbtMatrix* m_rightWingMatrix = nullptr;
    // The matrix record of the right-hand weapon frame.
    std::unique_ptr<QbtMatrix> m_weaponFrame;
    // 0 head, 1 hat, 2 accessory (composed); 3 root, 4 head, 5 torso, 6 body, 7 waist, 8 left leg,
    // 9 right leg, 10 left shoulder, 11 right shoulder, 12 left hand, 13 right hand, 14 left foot,
    // 15 right foot (pose); 16 left wing, 17 right wing (composed); 18 unused.
    glm::mat4 m_partMatrices[19];

    // Held item and off-hand placement.
    glm::vec3 m_rightGripOffset;
    glm::vec3 m_leftGripOffset;
    float m_heldItemAngle = 90.0f;   // degrees
    float m_heldItemScale = 1.0f;
    float m_offHandScale = 1.0f;
    glm::vec3 m_offHandOffset;
    std::string m_offHandAttachName;   // empty: the left hand
    float m_offHandAngleZ = 0.0f;             // degrees
    float m_offHandAngleX = 0.0f;             // degrees

    // Auto emote and blinking.
    bool m_autoEmote = false;
    bool m_autoEmoteDone = false;
    float m_autoEmoteDelay = 1.0f;
    float m_autoEmoteAfterDelay = 1.0f;
    bool m_autoEmoteStarted = false;
    bool m_emoteFinished = false;
    bool m_blinking = false;
    bool m_eyesClosed = false;
    float m_blinkElapsed = 0.0f;
    float m_blinkInterval = 0.0f;
    float m_blinkClosedTime = 0.0f;
    bool m_companionBlinking = false;
    float m_companionBlinkElapsed = 0.0f;
    float m_companionBlinkInterval = 0.0f;
    float m_companionBlinkClosedTime = 0.0f;

    // Breathing.
    float m_breathElapsed = 0.0f;
    float m_breathDuration = 0.0f;
    int32_t m_breathPhase = 3;
    float m_breathLift = 0.0f;
    float m_breathChestScale = 1.0f;
    bool m_breathingActive = false;

    // Waving.
    bool m_waveActive = false;
    float m_waveElapsed = 0.0f;
    float m_waveDuration = 0.0f;
    int32_t m_wavePhase = 0;
    int32_t m_waveCount = 0;
    float m_waveArmRaise = 0.0f;
    float m_waveHandTurn = 0.0f;
    float m_waveSwing = 0.0f;
    float m_waveWeight = 0.0f;
    // Forging.
    bool m_forgeActive = false;
    float m_forgeElapsed = 0.0f;
    float m_forgeDuration = 1.0f;
    int32_t m_forgePhase = 0;
    int32_t m_forgeCount = 0;
    float m_forgeSwing = 0.0f;
    float m_forgeTwist = 0.0f;
    float m_forgeRoll = 0.0f;
    float m_forgeTurn = 0.0f;
    // Star Jump.
    bool m_starJumpActive = false;
    float m_starJumpElapsed = 0.0f;
    float m_starJumpDuration = 0.0f;
    int32_t m_starJumpPhase = 0;
    bool m_starJumpSide = true;
    float m_starJumpHeight = 0.0f;
    int32_t m_starJumpCount = 0;
    // Zombie Walk.
    bool m_zombieWalkActive = false;
    float m_zombieArmsElapsed = 0.0f;
    float m_zombieArmsDuration = 1.0f;
    int32_t m_zombieArmsPhase = 0;
    float m_zombieStepElapsed = 0.0f;
    float m_zombieStepDuration = 1.0f;
    int32_t m_zombieStepPhase = 0;
    int32_t m_zombieStepCount = 0;
    float m_zombieRightArm = 0.0f;
    float m_zombieLeftArm = 0.0f;
    float m_zombieReach = 0.0f;
    float m_zombieSway = 0.0f;
    float m_zombieStep = 0.0f;
    // Look At My Item, with the display of the held item.
    bool m_lookAtItemActive = false;
    float m_lookAtItemElapsed = 0.0f;
    float m_lookAtItemDuration = 1.0f;
    int32_t m_lookAtItemPhase = 0;
    int32_t m_lookAtItemCount = 0;
    float m_lookAtItemArm = 0.0f;
    float m_itemDisplayScale = 0.0f;
    float m_itemDisplayLift = 0.0f;
    glm::vec3 m_itemDisplayOffset {2.0f, 4.5f, 8.0f};
    float m_itemDisplayAngle = 0.0f;   // degrees
    float m_itemSpinElapsed = 0.0f;
    float m_itemSpinDuration = 1.0f;
    bool m_itemSpinReverse = false;
    bool m_heldItemIsEquipment = false;
    // Dab.
    bool m_dabActive = false;
    float m_dabElapsed = 0.0f;
    float m_dabDuration = 0.5f;
    int32_t m_dabPhase = 0;
    float m_dabWeight = 0.0f;

    // Hover and hover pose.
    bool m_hoverActive = false;
    float m_hoverTime = 0.0f;
    float m_hoverPeriod = 1.0f;
    int32_t m_hoverPhase = 0;
    float m_hoverHeight = 0.0f;
    bool m_hoverPoseActive = false;
    float m_hoverPoseTime = 0.0f;
    float m_hoverPosePeriod = 1.0f;
    int32_t m_hoverPosePhase = 0;
    float m_hoverPoseWeight = 0.0f;
    int32_t m_isGhost = 0;

    // Marching.
    bool m_marchActive = false;
    float m_marchLegAngle = 0.0f;
    float m_marchElapsed = 0.0f;
    float m_marchDuration = 1.0f;
    int32_t m_marchPhase = 0;
    int32_t m_marchCount = 0;
    float m_marchSway = 0.0f;
    float m_marchArmAngle = 0.0f;

    // Companion walk cycle, position and facing.
    bool m_companionWalking = false;
    float m_walkLegAngle = 0.0f;
    float m_walkElapsed = 0.0f;
    float m_walkDuration = 1.0f;
    int32_t m_walkPhase = 0;
    int32_t m_walkCount = 0;
    float m_walkSway = 0.0f;
    glm::vec3 m_companionPosition {-0.5f, -6.6f, 5.0f};
    glm::vec3 m_companionTarget;
    float m_companionScale = 1.0f;
    glm::vec3 m_companionForward {1.0f, 0.0f, 1.0f};
    glm::vec3 m_companionSide {1.0f, 0.0f, 0.0f};
    glm::vec3 m_companionUp {0.0f, 1.0f, 0.0f};
    glm::vec3 m_companionDisplayOffset;
    bool m_companionFlying = false;
    glm::mat4 m_companionModelMatrix;
    std::deque<std::unique_ptr<PathPoint>> m_path;
    float m_pathDelay = 0.4f;

    // Companion float and slime.
    float m_floatElapsed = 0.0f;
    float m_floatDuration = 0.2f;
    int32_t m_floatPhase = 0;
    float m_floatHeight = 0.0f;
    float m_slimeSquash = 1.0f;
    int32_t m_slimePhase = 0;
    float m_slimeElapsed = 0.0f;
    float m_slimeDuration = 1.0f;
    // Companion ground idle.
    glm::vec3 m_companionLookFrom;
    glm::vec3 m_companionLookTo;
    float m_companionLookElapsed = 0.0f;
    float m_companionLookDuration = 0.0f;
    float m_companionLookPause = 0.0f;
    int32_t m_companionLookCount = 0;
    bool m_companionLookActive = false;
    bool m_pawLiftActive = false;
    float m_pawLiftElapsed = 0.0f;
    float m_pawLiftDuration = 0.0f;
    int32_t m_pawLiftPhase = 0;
    bool m_pawLiftLeft = false;
    float m_pawLiftAngle = 0.0f;
    // Wing flight of the wings accessories.
    float m_wingElapsed = 0.0f;
    float m_wingDuration = 1.0f;
    int32_t m_wingPhase = 0;
    float m_wingHeight = 0.0f;
    float m_wingFlap = 0.0f;
    float m_wingTilt = 0.0f;
    float m_wingDrift = 0.0f;
    // Companion flight.
    float m_flightElapsed = 0.0f;
    float m_flightDuration = 0.5f;
    int32_t m_flightPhase = 1;
    float m_flightHeight = 0.0f;
    float m_flightFlap = 0.0f;
    float m_flightTilt = 0.0f;
    float m_flightDrift = 0.0f;

    // The water plane under some grounds; not owned. The object manager's freeing of it (at a purge or
    // a Clear) sets this back to null.
    WorldObject* m_groundObject = nullptr;
    std::map<std::string, float> m_animationVariables;
    float m_companionActionElapsed = 0.0f;
    // The companion's skill documents, loaded by the owner's pet ability: the flyers' sweep, the jump.
    AnimationDocument m_companionSkillDocument;
    AnimationDocument m_companionActionDocument;

private:
    // A uniform random number in [0, 1) from the game's RandomUInt32.
    static float RandomFraction();
    int CurrentGameMode() const;
    int CurrentGameState() const;
    // The owner plays a keyframe animation or its action still runs; false without an owner.
    bool OwnerBusy() const;
    // FrontEnd or the character viewer: the companion and the wings show off with larger motions.
    bool InShowcaseMode() const;
    // The front end's Kobit selector or the character viewer: the ground scene is built.
    bool ShowsGroundScene() const;

    // A new model for the renderer, loaded from path (read once through the context's cache when there
    // is one) and scaled; loaded tells whether the file was read.
    std::unique_ptr<QbtModel> LoadPart(const std::string& path, float scale, bool* loaded = nullptr);
    // Releases the slot; with a name, fills it from path (an empty model when the file can't be read).
    void ReplacePart(std::unique_ptr<QbtModel>& slot, const std::string& name, const std::string& path, float scale);
    // Reloads a part from its file, scales it again and applies the swaps: the assembly's colouring.
    void ColourPart(std::unique_ptr<QbtModel>& slot, float scale, const std::vector<std::pair<uint32_t, uint32_t>>& swaps);
    // Replaces the skin placeholder in place, keeping what an earlier colouring left.
    static void Recolour(QbtModel* model, uint32_t from, uint32_t to);

    std::unique_ptr<QbtModel>& HeadPartModel(HeadPart part);
    float HeadPartScale(HeadPart part) const;
    // The bound body matrix of that name in the body top or bottom, or null.
    QbtMatrix** BodyMatrixSlot(const std::string& name, bool bodyTop);
    void SwitchHoverOn();
    void SwitchHoverPoseOn();
    // Both hover layers off, at rest.
    void SwitchHoverOff();
    void ExchangeArmour(int piece, std::string name, float scale, const glm::vec3 (&offsets)[3]);
    void ClearCompanionBindings();
    void PlaceWaterPlane(const glm::vec3& position);
    void ForgetGroundObject();

    // Rotation by degrees about axis at the joint of part (the model origin without one), at m_scale.
    glm::mat4 RotateAt(const QbtMatrix* part, float degrees, const glm::vec3& axis) const;
    // The current record's id, race and top costume, -1 without a record.
    int RecordId() const;
    int RecordRace() const;
    int RecordTopCostume() const;
    // Record id 2 and the Alien top float higher and bend less.
    bool FloatsHigh() const;
    void DrawLookTarget();
    void UpdateBlinking(float dt, bool& blinking, float& elapsed, float& interval, float& closedTime,
                        float intervalSpan, float intervalBase, float closedSpan);
    void UpdateZombieCrawl();
};
