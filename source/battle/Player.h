#pragma once
// One character of the game: a party member, an enemy, a member of the multiplayer opponent's team or a
// character met while exploring. The record holds everything about it (identity and team, progress,
// equipment and pet, skill choices, turn and status state, placement and motion, models, animation and
// AI state); the character manager creates, owns and destroys every one. Main thread only.
//
// The record itself has no base class of its own making: the two bases are the narrow seams through
// which the tile grid and the skill database's queries see a character (their tests use small fakes).
//
// Files, by topic: Player.cpp (construction, destruction, facing, attack kind, accessors),
// Player_Stats.cpp (class, level, job points, derived stats, learned skills, display names),
// Player_Status.cpp (status queries, turn permissions, battle reset), Player_StatusEffects.cpp (statuses,
// own turn, knock-out), Player_Grid.cpp (the grid seam),
// Player_ModelConfig.cpp (.config files and part models), Player_Equipment.cpp (equipment and pet),
// Player_SpecialSkills.cpp (race and pet skills), Player_DebugOverlay.cpp (debug texts and lines); under
// source/characters: Player_Render.cpp (the draw passes) and Player_Markers.cpp (scene markers, health
// bar and overhead markers).

#include "AudioManager/SoundEventCharacterSource.h"
#include "animation/AnimationSetup.h"
#include "animation/BodyPartMatrices.h"
#include "battle/ModelConfig.h"
#include "core/Easing.h"
#include "skills/SkillLearner.h"
#include "world/EasedTrack.h"
#include "world/GridCharacters.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class Camera;
class CharacterManager;
class Equipment;
class GuiImageLoader;
struct FloatingText;
struct Light;
class LumexBuddy;
class ObjectManager;
class ParticleSystem;
class QbtModel;
struct QueuedAction;
class Renderer;
class TileManager;
class BattleAIHost;
class Trail;
class TrailManager;
class ProjectileManager;
class WorldObject;
struct CharacterContext;
struct LumexBuddyRecord;
struct QbtMatrix;
struct Skill;
struct SkillCategory;
struct SoundEvent;
struct Tilezone;

inline constexpr int kJobLevelMax = 10;          // a class's job level never passes 10
inline constexpr int kWeaponClassTableSize = 18; // WeaponClass 0 to 17
inline constexpr int kArmorClassTableSize = 7;   // ArmorClass 0 to 6
inline constexpr int kEquipmentSlots = 7;        // EquipmentType 0 to 6
inline constexpr int kStatusEffectSlots = 34;    // StatusEffect 0 to 33
inline constexpr const char* kPlayerModelFolder = "media/assets/qbt/";   // character, item and marker models

// The keyframe documents of the attacks, in load order.
enum AttackDocument : int {
    ATTACK_DOCUMENT__ROUNDKICK = 0,
    ATTACK_DOCUMENT__DAGGERSTAB = 1,
    ATTACK_DOCUMENT__UPPERCUT = 2,
    ATTACK_DOCUMENT__FRONTKICK = 3,
    ATTACK_DOCUMENT__TOUCH = 4,
    ATTACK_DOCUMENT__THROW = 5,
    ATTACK_DOCUMENT__ROBOTICARMS = 6,
    ATTACK_DOCUMENT__COMPANIONSWEEP = 7,
    ATTACK_DOCUMENT__PLAYINSTRUMENT = 8,
};
inline constexpr int kAttackDocumentCount = 9;

// The named parts of a character's model, in the order they are looked up.
enum PlayerPart : int {
    PLAYER_PART__RIGHT_FOOT = 0,
    PLAYER_PART__LEFT_FOOT = 1,
    PLAYER_PART__BODY = 2,
    PLAYER_PART__LEGS = 3,
    PLAYER_PART__HEAD = 4,
    PLAYER_PART__LEFT_SHOULDER = 5,
    PLAYER_PART__RIGHT_SHOULDER = 6,
    PLAYER_PART__LEFT_HAND = 7,
    PLAYER_PART__RIGHT_HAND = 8,
    PLAYER_PART__LEFT_WING = 9,
    PLAYER_PART__RIGHT_WING = 10,
};
inline constexpr int kPlayerPartCount = 11;
// The matrix names of the parts, by PlayerPart.
extern const char* const kPlayerPartNames[kPlayerPartCount];

// The indicator and marker models every character carries, in load order.
enum IndicatorModel : int {
    INDICATOR_MODEL__TARGET_DUMMY = 0,
    INDICATOR_MODEL__ICE_BLOCK = 1,
    INDICATOR_MODEL__DIRECTION_INDICATOR = 2,
    INDICATOR_MODEL__DIRECTION_INDICATOR_SELECTED = 3,
    INDICATOR_MODEL__CHARACTER_INDICATOR = 4,
    INDICATOR_MODEL__TARGET_ARROW = 5,
    INDICATOR_MODEL__TARGET_ARROW_LONG = 6,
    INDICATOR_MODEL__TARGET_BAR_START = 7,
    INDICATOR_MODEL__TARGET_BAR_END = 8,
    INDICATOR_MODEL__TARGET_BAR_LONG = 9,
    INDICATOR_MODEL__TARGET_BAR_UP = 10,
    INDICATOR_MODEL__TARGET_BAR_DOWN = 11,
};
inline constexpr int kIndicatorModelCount = 12;
// Model files of the indicators below media/assets/qbt/, by IndicatorModel.
extern const char* const kIndicatorModelFiles[kIndicatorModelCount];

// One learned skill or skill-category id with the class it belongs to.
struct LearnedSkill {
    std::string id;
    int characterClass = 0;   // CharacterClass
};

// Level, stats, permissions, HP and MP, attack pattern, job progress and learned skills. A record of
// its own so that it can be reset and destroyed as one member; its rules are Player operations.
struct PlayerProgress {
    int32_t m_level = 1;
    float m_experience = 0.0f;
    float m_experienceToNextLevel = 100.0f;
    // The six base stats, from the class table row.
    int32_t m_strength = -1;
    int32_t m_dexterity = -1;
    int32_t m_intelligence = -1;
    int32_t m_luck = -1;
    int32_t m_armor = -1;
    int32_t m_movement = -1;
    std::vector<int32_t> m_allowedWeaponClasses;   // WeaponClass values allowed in the right hand
    int32_t m_allowedArmorClass = 0;               // ArmorClass; armour of class 5 (any) always fits
    int32_t m_weaponProficiency[kWeaponClassTableSize] {};
    int32_t m_armorProficiency[kArmorClassTableSize] {};
    float m_baseHP = 100.0f;   // without equipment
    float m_hp = 100.0f;
    float m_baseMP = 10.0f;
    float m_mp = 10.0f;
    int32_t m_baseAttackLow = 15;
    int32_t m_baseAttackHigh = 25;
    float m_baseHitChance = 100.0f;   // percent
    // Attack pattern in tiles (Player::UpdateAttackType).
    int32_t m_meleeReach = 1;
    int32_t m_rangedMinDistance = 2;
    int32_t m_rangedMaxDistance = 4;
    int32_t m_areaRadius = 0;
    // By CharacterClass: job level (0 = locked, at most 10), spendable and ever-earned job points.
    int32_t m_jobLevels[20] {};
    int32_t m_jobPoints[20] {};
    int32_t m_totalJobPoints[20] {};
    bool m_newClassJob[20] {};   // marked new in the class menu
    std::vector<LearnedSkill> m_learnedSkills;
};

// A held weapon or off-hand item: its model and where it sits, with the trail drawn behind a swing.
struct WeaponPlacement {
    std::string m_modelName;
    std::unique_ptr<QbtModel> m_model;
    glm::vec3 m_pivot {0.0f};
    float m_scale = 1.0f;
    glm::mat4 m_partMatrix {1.0f};
    Trail* m_trail = nullptr;   // the trail manager's; not owned
    bool m_trailOn = false;
    glm::vec3 m_trailPointA {0.0f};   // weapon space: blade base
    glm::vec3 m_trailPointB {0.0f};   // weapon space: blade tip
    glm::vec4 m_trailColour {1.0f};
    // Left hand only: the part the off-hand item follows (a named part of the character's model, not
    // owned) and its two angles in degrees.
    QbtMatrix* m_attachPart = nullptr;
    float m_attachAngleZ = 0.0f;
    float m_attachAngleX = 0.0f;

    WeaponPlacement();
    ~WeaponPlacement();
    WeaponPlacement(const WeaponPlacement&) = delete;
    WeaponPlacement& operator=(const WeaponPlacement&) = delete;
};

// One delayed facing clock of the pose composition.
struct DelayedFacingClock {
    bool active = false;
    int32_t count = 0;
    float timer = 0.0f;
    glm::vec3 firstPosition {0.0f};
    glm::vec3 secondPosition {0.0f};
};

class Player : public GridCharacter, public SkillLearner, public SoundEventCharacterSource {
public:
    // flag is ignored (callers pass true). The creator sets the remaining service pointers, the team,
    // the AI flag, the blood colour, the class and its level stats right afterwards.
    Player(Renderer* renderer, CharacterManager* characterManager, std::string qbtModelName, std::string modelName,
           bool flag, std::string nameId, float guiOffset, int32_t kobitIndex);
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // ---- accessors and setters (Player.cpp) ----
    int GetClass() const { return m_class; }
    int GetBaseClass() const { return m_baseClass; }
    bool IsGhost() const override { return m_ghost; }
    int GetItemUsesLeft() const { return m_itemUsesLeft; }
    std::string GetNameId() const { return m_nameId; }
    std::string GetPrimarySkillCategory() const { return m_primarySkillCategory; }
    std::string GetSecondarySkillCategory() const { return m_secondarySkillCategory; }
    std::string GetExplorationDialog() const { return m_explorationDialog; }
    std::string GetExplorationItem() const { return m_explorationItem; }
    std::vector<WorldObject*> GetObjectsInView() const { return m_objectsInView; }
    std::vector<Player*> GetNearbyCharacters() const { return m_nearbyCharacters; }
    SkillCategory* GetSpecialSkills() const { return m_specialSkills; }
    // The collection record of the attached model; null without one.
    LumexBuddyRecord* GetLumexBuddyRecord() const;
    const CharacterContext* GetContext() const;

    void SetName(std::string nameId) { m_nameId = std::move(nameId); }
    // "---" keeps the category; any other id, the empty one too, replaces it.
    void SetPrimarySkillCategory(std::string id);
    void SetSecondarySkillCategory(std::string id);
    // SkillType 1 counter, 2 support, 3 movement; other types and "---" change nothing.
    void SetAbility(std::string id, int skillType);
    void SetExplorationDialog(std::string id, bool startsBattle);
    // Every category of the skill database in its order, then each of its skills.
    void LearnAllSkills();

    // ---- facing and attack kind (Player.cpp) ----
    // Normalises d in place; the facing becomes d and the right axis up x facing.
    void SetFacingDirection(glm::vec3& d);
    // Starts an eased turn about the up axis toward d; returns its duration in seconds (0 when the
    // character already faces d or d has no horizontal length).
    float TurnTowardDirection(glm::vec3 d);
    float TurnToNearestAxis();
    // The attack kind and pattern from the selected skill, or the right-hand weapon without one.
    void UpdateAttackType();

    // ---- class, level, job points and derived stats (Player_Stats.cpp) ----
    void InitProgression();
    void ApplyClass();
    void ApplyClassLevelStats();
    int GetLevel() const { return m_progress.m_level; }
    float GetMaxHP() const;
    float GetMaxMP() const;
    int GetStrength() const;
    int GetDexterity() const;
    int GetIntelligence() const;
    int GetArmor() const;
    int GetMovement() const override;
    float GetElementResistance(int element) const;
    int GetEquipStatDelta(bool strength, bool dexterity, bool intelligence, bool luck, bool armor, bool movement,
                          bool hp, bool mp) const;
    int GetAllowedArmorClass() const { return m_progress.m_allowedArmorClass; }
    bool SelectedSkillTargetsEmptyTiles() const;
    bool SelectedSkillTargetsKnockedOut() const;
    int GetSelectedSkillChargeTurns() const;
    int GetUnlockedClassCount() const;
    int GetUnlockedClassAt(int n) const;
    void AddJobPoints(int characterClass, int amount, bool showText, float textDelay);
    void LearnSkill(std::string id, int characterClass);
    bool HasLearnedSkill(const std::string& id) const override;
    int CountLearnedSkillsOfClass(int characterClass) const;

    // ---- combat formulas (Player_Combat.cpp); the target may be this character ----
    // Low may exceed high: the caller orders the pair before drawing between them.
    int CalculatePhysicalDamageLow(const Player* target) const;
    int CalculatePhysicalDamageHigh(const Player* target) const;
    int CalculateMagicDamageLow(const Player* target) const;
    int CalculateMagicDamageHigh(const Player* target) const;
    float CalculateHitChance(const Player* target) const;   // percent, 0 to 100
    float GetSelectedSkillEffectChance() const;             // percent; 100 without a skill

    // ---- status and turn state (Player_Status.cpp) ----
    bool HasStatusEffect(int statusEffect) const override;
    bool IsAIControlled() const override;
    bool IsOnPlayerSide() const;
    bool CanMove() const { return m_canMove; }
    bool CanAct() const { return m_canAct; }
    bool CanEquip() const { return m_canEquip; }
    // Back to the battle-start state: start position and facing, full HP and MP, no statuses.
    void ResetForBattle();

    // ---- status effects, own turn, knock-out (Player_StatusEffects.cpp) ----
    // Ids outside 0 to 33 are ignored; the tables answer 3 and 1 for them.
    void AddStatusEffect(int id);
    void RemoveStatusEffect(int id);
    // One tick of every status in id order (the turn advance, for a character not knocked out).
    void TickStatusEffects();
    int GetStatusEffectDuration(int id) const;
    int GetStatusEffectDelay(int id) const;
    void BeginTurn();
    void EndTurn();
    void SetDirectionIndicatorHighlight(bool on);
    // One tick of the removal countdown of a knocked-out character; below 0 it leaves the battle.
    void TickKnockOutCountdown();
    // Starts the fall; a charge is lost, Reraise or a zombie's first knock-out stores the revival.
    void KnockOut();
    void UsePetAbility();
    void UseRacialAbility();

    // ---- model .config files and part models (Player_ModelConfig.cpp) ----
    // Each reads media/assets/qbt/<name>.config; a missing file prints its warning and changes nothing.
    void ReadModelConfig();
    void ReadWeaponConfig(const std::string& name, bool rightHand);
    void ReadHelmConfig(const std::string& name);   // clears m_helmHidesHair before it opens the file
    void ReadHandArmourConfig(const std::string& name);
    void ReadFootArmourConfig(const std::string& name);
    void ReadBodyArmourConfig(const std::string& name);
    void LoadRightWeaponModel(const std::string& name);
    void LoadLeftWeaponModel(const std::string& name);
    // A hair-hiding helm swaps the Head part for the helmet head; no helm, or one that shows the hair,
    // puts the own head back.
    void LoadHelmModel(const std::string& name);
    // Armour parts replace the own parts of the same names; an empty name restores the own parts.
    void LoadBodyArmourModel(std::string name);
    void LoadHandArmourModel(std::string name);
    void LoadFootArmourModel(std::string name);
    void ReloadBodyPartModels();

    // ---- equipment and pet (Player_Equipment.cpp) ----
    // Slots are EquipmentType values. Refusals print their warning and leave the slot as it was; every
    // change ends with HP and MP clamped to their maxima (never raised).
    void Equip(int slot, Equipment* item, bool countCopies);
    void Unequip(int slot, bool countCopies);
    // Equipment ids in slot order; an empty id empties the slot.
    void EquipByNames(const std::string& weaponRight, const std::string& weaponLeft, const std::string& equipHead,
                      const std::string& equipBody, const std::string& equipHands, const std::string& equipFeet,
                      const std::string& equipAccessory, bool countCopies, bool fromInventory);
    Equipment* GetEquipment(int slot) const;
    void EquipPet(std::string name, bool countCopies);
    void UnequipPet();

    // ---- special skills (Player_SpecialSkills.cpp) ----
    // The character's own "SPECIAL_SKILLS_PLAYER" category from its ghost flag, race and pet.
    void BuildSpecialSkills();
    // Frees the category and its skills with their icon images; the effect lists belong to the skill
    // database.
    void ClearSpecialSkills();

    // ---- ranges, paths and collision queries (Player_Ranges.cpp) ----
    // Fill the tile manager's movement list / attack list (both lists emptied first).
    void CalculateMovementTiles();
    void CalculateAttackTiles();

    // ---- the computer's battle turn (Player_AI.cpp) ----
    // One step of the AI-controlled current character's turn, through the character manager's AI host.
    void UpdateAITurn(float dt);
    // The battle cursor one cell toward the tile: x first, then y; the next step after 0.125 s.
    void StepAICursorTowardTile(const Tile* tile);
    // A grid path from the current node to the cell; m_pathStepsLeft -1 when none (old nodes kept).
    void SetPathToTile(int column, int row);
    // Ground probe: the tile under or beside the point, with ground height minus point height; for a
    // wall (a higher neighbour) the two push-back normals along the grid axes.
    bool TestTileCollision(const glm::vec3& point, Tile*& tile, float& heightDifference, glm::vec3& normalA,
                           glm::vec3& normalB) const;
    // Exploration only, current character only: the first alive character the point overlaps.
    bool ResolveCharacterOverlap(const glm::vec3& point, float& depth, glm::vec3& direction) const;
    // The tile nearest the point (x-z, strictly within 2.0), or null.
    Tile* FindTileAtPoint(const glm::vec3& point) const;

    // ---- sound profile (Player_Sound.cpp) ----
    int GetAttackType() const override { return m_attackType; }
    int GetCharacterClass() const override { return m_class; }
    bool GetCollectionRace(int& race) const override;
    bool GetStandingTile(int& tileset, bool& water) const override;
    int GetEnemyType() const override { return m_enemyType; }
    std::string GetPetName() const override { return m_petName; }
    const Equipment* GetEquippedItem(int equipmentType) const override;
    const Skill* GetSkillSelectedToUse() const override;
    const Skill* GetSkillUsedForAttack() const override;
    bool IsDefending() const override { return m_defending; }
    bool IsFloating() const override { return m_floating; }
    bool IsFlying() const override { return m_flying; }
    // The event of the type with this character, its attacker and its taunter filled in.
    SoundEvent BuildSoundEvent(int soundEventType) const;
    // Hands the event to the manager's sound sink; silent without one.
    void PlaySoundEvent(SoundEvent event) const;

    // ---- the frame update (Player_Update.cpp) ----
    void Update(float dt);
    // ---- combat results and reward texts (Player_Results.cpp) ----
    void UpdateCombatTexts(float dt);
    void UpdateRewardTexts(float dt);
    // The window point the character's texts rise from; (0, 0) without a renderer and camera.
    glm::vec2 GetTextAnchor() const;
    void UpdateTimers(float dt);
    void EmitDustPuffs(float dt);

    // ---- path following, ground physics and tile zone (Player_Movement.cpp) ----
    void FollowPath();
    void UpdatePhysics(float dt);
    void UpdateTileZone();

    // ---- exploration sensing and battle bump (Player_Sensing.cpp) ----
    void UpdateObjectsInView();
    void UpdateNearbyCharacters();
    void BumpPassedCharacters();
    // Inside the view cone: nearer than the view distance, within half the cone angle of the facing.
    bool IsPointInView(const glm::vec3& point) const;
    // The shadow-map pass of the objects in view (their catalogue models at their placement).
    void RenderObjectsInViewShadowDepth(const glm::vec3& lightPosition, const glm::vec3& lightTarget,
                                        float shadowExtent) const;

    // ---- animation state (Player_AnimationState.cpp) ----
    void SetIdleAnimation(bool on);
    void StartAttackAnimation();
    bool IsActionRunning() const;
    void SetActionDuration(const Player* target, bool extra);
    void UpdateMeleeAttackAnimation(float dt);
    void UpdateSwordSwingAnimation(float dt);
    void UpdateSpearThrustAnimation(float dt);
    void UpdateRangedAttackAnimation(float dt);
    void UpdateSpellAttackAnimation(float dt);
    void StartDefending();
    void SetChargingSpell(bool on);
    void SetChargingBow(bool on);
    void SetChargingSword(bool on);
    void UpdateChargingSpellAnimation(float dt);
    void UpdateChargingBowAnimation(float dt);
    void UpdateChargingSwordAnimation(float dt);
    void Jump();
    void UpdateJumpAnimation(float dt);
    void SetMoving(bool moving);
    void UpdateMovementAnimation(float dt);
    void StartHitReaction(float change, float delay, const glm::vec3& hitDirection, bool sideFlag1, bool sideFlag2,
                          Skill* skill, int element, bool skillEffectLanded, bool elementEffectLanded, bool areaHit);
    void UpdateHitReactionAnimation(float dt);
    void UpdateKnockOutAnimation(float dt);
    bool IsAirborne() const { return m_jumping; }   // in a jump, from take-off to landing

    // ---- motion pose matrices: jump, walk, hit reaction, knock-out fall, lying (Player_MotionPoses.cpp) ----
    // P(part, degrees, axis): the part's rotation about its pivot on the attached model.
    glm::mat4 PosePart(BodyPartMatrices part, float degrees, const glm::vec3& axis) const;
    void WriteJumpPose();
    void WriteWalkPose(float amplitude);
    void WriteHitReactionPose();
    // The fall's pose at its angle (degrees, 180 upright to 90 lying) and drop (0 to 1).
    void WriteKnockOutPose(float angle, float drop);
    // Holds the lying pose while knocked out.
    void UpdateDeadPose();

    // ---- attack and charging pose values and matrices (Player_AttackPoses.cpp) ----
    // Bk: R(k x hover pitch, X) . T(0, float height, 0) . T(0, hover height, 0) . T(0, 0, hover forward).
    glm::mat4 HoverLift(float pitchFactor) const;
    // The wind-up shared by the sword swing and the sword charge.
    void EaseWeaponRaise();
    void EaseSwordSwing();
    void EaseChargeSword();
    void WriteSwordPoseWithoutModel(float headLean);
    void WriteSwordShouldersOnModel(float leftLean);
    void WriteSwordSwingPose();
    void WriteChargeSwordPose();
    void EaseSpearThrust();
    void WriteSpearThrustPose();
    // Pitch (and lean) of the bow and casting poses in the phase: 0 raise, 2 lower.
    void EaseRaiseHoldLower(int phase, bool withLean);
    // attackWeaponRule: an attack holds crossbows, pistols, wands and instruments level.
    void WriteBowPose(bool attackWeaponRule);
    void WriteSpellCastPose();
    void EaseChargeSpellBreathing();
    void EaseChargeSpellArms();
    void WriteChargeSpellPose();

    // ---- animation names and procedural rest layers (Player_IdleLayers.cpp) ----
    // AnimationState of the name (exact keys); any other name gives 0.
    int AnimationFromName(const std::string& name) const;
    // Stores the name and marks it requested; "SWORD_ATTACK" also starts the attack animation.
    void SetAnimationByName(std::string name);
    void UpdateIdleAnimation(float dt);
    void UpdateHawknightAnimation(float dt);
    void UpdateFloatAnimation(float dt);
    // The bat layer: working matrices rebuilt from the identity, flapped for a bat, copied to its parts.
    void ResetBodyPartMatrices(float dt);
    void AnimateBatWings(float dt);
    // Binds the bat's Head, Body and wing parts and starts its flap cycle at a random point.
    void BindBatParts();

    // ---- body parts, pose composition and documents (Player_Composition.cpp) ----
    void SetBodyPartMatrix(BodyPartMatrices part, const glm::mat4& matrix);
    // The part's rotation about its pivot on the attached model; the identity without one.
    glm::mat4 GetBodyPartMatrix(BodyPartMatrices part, float angle, const glm::vec3& axis) const;
    void UpdateModelMatrix();
    // Model matrix, attached model pose, held items, trails and helmet for this frame; second, when
    // given, receives the same held-item settings as the attached model.
    void ComposeBodyPartMatrices(LumexBuddy* second = nullptr);
    bool PlayAnimationDocument(const AnimationDocument& document, float& elapsed, float dt);
    // What the trigger table tests of this character.
    AnimationTriggerFacts GetAnimationTriggerFacts() const;
    // Reads the nine attack documents again (edits show at the next attack) and rewinds them.
    void LoadAttackDocuments();
    // One frame of an attack document on its own elapsed time; false once it has ended.
    bool PlayAttackDocument(int document, float dt);

    // ---- the tile grid's seam (Player_Grid.cpp) ----
    bool IsRemoved() const override { return m_removed; }
    Tile* GetTile() const override { return m_tile; }
    void SetTile(Tile* tile) override { m_tile = tile; }
    int GetTeam() const override { return m_team; }
    bool IsKnockedOut() const override { return m_knockedOut; }
    int GetGraphNode() const override { return m_currentNode; }
    glm::vec3 GetPosition() const override { return m_position; }
    Tilezone* GetTilezone() const override { return m_tilezone; }
    void StartPositionTrack(const glm::vec3& from, const glm::vec3& to, float duration, float delay,
                            EasingFunction easing) override;
    void StartRotationTrack(const glm::vec3& from, const glm::vec3& to, float duration, float delay,
                            EasingFunction easing) override;
    void PlaceAt(const glm::vec3& point) override;
    AreaPreviewRule GetAreaPreview() const override;

    // ---- draw passes (characters/Player_Render.cpp) ----
    // Nothing is drawn for a character on a hidden tile, at opacity 0.001 or less, or removed. The lit
    // and outline passes leave the stencil and depth state they set; the shadow extent is the camera
    // distance + 2.
    bool IsHiddenByTile() const;    // its tile is still hidden or its tile instance is not shown
    bool SkipsDrawPasses() const;   // the four passes draw nothing
    void RenderLit(const Camera& camera, const Light& light, const glm::vec3& lightEye, const glm::vec3& lightTarget,
                   uint32_t shadowMap, int stencilReference);
    void RenderOutline(const Camera& camera, const glm::vec4& colour, int stencilReference);
    void RenderShadowDepth(const Camera& camera, const glm::vec3& lightEye, const glm::vec3& lightTarget);
    void RenderMask(const Camera& camera, const Light& light, const glm::vec3& lightEye, const glm::vec3& lightTarget,
                    uint32_t shadowMap);
    // The game's shadows, lighting and rim-lighting options, written every frame: kept here and in every
    // model its lit passes draw (its own four, its markers, the collection model).
    void SetLightingOptions(bool shadows, bool lighting, bool rimLighting);
    bool m_shadowsEnabled = true;
    bool m_useLighting = true;
    bool m_useRimLighting = true;
    // The interactable objects in view of the exploring character.
    void RenderOwnedObjectsOutline(const Camera& camera, const glm::vec4& colour, int stencilReference);
    void RenderOwnedObjects(const Camera& camera, const Light& light, const glm::vec3& lightEye,
                            const glm::vec3& lightTarget, uint32_t shadowMap, int stencilReference);

    // ---- scene markers and overlays (characters/Player_Markers.cpp) ----
    void RenderDirectionIndicator(const Camera& camera, const Light& light, const glm::vec3& lightEye,
                                  const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap);
    void RenderCharacterIndicator(const Camera& camera, const Light& light, const glm::vec3& lightEye,
                                  const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap);
    // The path to the target tile; leaves the path in the tile manager for RenderMovePreview.
    void RenderTargetArrows(const Camera& camera, const Light& light, const glm::vec3& lightEye,
                            const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap);
    void RenderMovePreview(const Camera& camera, const Light& light, const glm::vec3& lightEye,
                           const glm::vec3& lightTarget);
    // HP and MP bars into the renderer's screen rectangles, their numbers through the context's overlays.
    void RenderHealthBar(const Camera& camera, float alpha);
    // Knock-out countdown, "DEFEND", charge marker and status icons.
    void RenderDefendLabel(const Camera& camera);

    // ---- debug overlay (Player_DebugOverlay.cpp), while the game's debug information shows ----
    // Team, turn score, charge, statuses and animation state over the character, through the overlays.
    void RenderDebugInfo(const Camera& camera);
    // Its box, tilezone and tile, movement target and axes, in exploration its collision circle (and
    // for the current character the view cone), and its companion's path, as renderer debug lines.
    void RenderBoundingBox();

    // ======== the record, in member order ========

    // 1. Services, not owned. The constructor takes the renderer and the manager; the creator copies
    // the others from the manager.
    Renderer* m_renderer = nullptr;
    TileManager* m_tileManager = nullptr;
    CharacterManager* m_characterManager = nullptr;
    ProjectileManager* m_projectileManager = nullptr;
    Camera* m_camera = nullptr;
    ParticleSystem* m_particleSystem = nullptr;
    TrailManager* m_trailManager = nullptr;
    ObjectManager* m_objectManager = nullptr;

    // 3. Display clocks and flags.
    float m_alpha = 1.0f;   // model opacity
    bool m_alphaFadeActive = false;
    bool m_alphaFadeIn = false;
    float m_alphaFadeTimer = 0.0f;
    float m_alphaFadeDuration = 0.0f;
    float m_stoneTint = 0.0f;   // petrify tint 0..1
    bool m_stoneTintActive = false;
    bool m_stoneTintFadeIn = false;
    float m_stoneTintTimer = 0.0f;
    float m_stoneTintDuration = 0.0f;
    float m_stoneTintHoldTimer = 0.0f;
    float m_stoneTintHoldDuration = 0.0f;
    // Starts the grey tint fade (as the world's greyscale fade does); ignored while one runs.
    void StartGreyscaleFade(bool toGrey, float duration, float holdDuration);
    float m_dimFactor = 1.0f;   // 1 = not dimmed
    bool m_dimActive = false;
    bool m_dimming = false;
    float m_dimTimer = 0.0f;
    float m_dimDuration = 0.0f;
    float m_dimAmount = 0.0f;
    float m_pulse = 1.0f;
    float m_clock = 0.0f;

    // 4. Identity.
    std::string m_nameId;       // unique among the manager's characters
    bool m_isRecruit = false;
    std::string m_modelName;    // portrait key: media/images/portraits/<key>.png
    int32_t m_portraitImage = -1;   // GUI image; -1 when loading failed
    int32_t m_enemyType = 0;        // EnemyType
    float m_guiOffset = 0.0f;       // height of indicators, texts and effects above the position
    int32_t m_characterIndex = 0;   // index in the manager's list at creation

    // 5. Turn flags.
    int32_t m_turnScore = 0;
    int32_t m_speedScore = 0;   // the multiplayer start order
    bool m_knockedOut = false;
    bool m_canMove = true;
    bool m_canAct = true;
    bool m_canEquip = true;
    int32_t m_knockOutCountdown = 5;
    glm::vec4 m_bloodColour {1.0f, 0.0f, 0.0f, 1.0f};   // particles thrown when hit
    bool m_removed = false;
    bool m_revivedThisBattle = false;   // the once-per-battle revival has happened
    bool m_actedThisTurn = false;       // moved or acted in its turn
    Player* m_attackingCharacter = nullptr;   // not owned
    Player* m_tauntedByCharacter = nullptr;   // not owned

    // 6. Bump clock and pose flags.
    bool m_bumpActive = false;
    float m_bumpTimer = 0.0f;
    float m_bumpDuration = 0.0f;
    int32_t m_bumpPhase = 0;
    float m_bumpValue = 0.0f;
    bool m_flying = false;       // flying class
    bool m_wingsThisFrame = false;
    bool m_floating = false;     // floating race
    bool m_ghost = false;
    int32_t m_ghostTurns = 0;
    int32_t m_itemUsesLeft = 0;

    // 7. Progress (Player_Stats.cpp tells its rules).
    PlayerProgress m_progress;

    // 8. Equipment, not owned (the item store's records), indexed by EquipmentType; and the pet.
    Equipment* m_equipment[kEquipmentSlots] {};
    std::string m_petName;   // display name of the equipped pet; empty for none
    // Whether the slot's copy was counted into its equipped count: only such a copy is handed back.
    bool m_equipmentCounted[kEquipmentSlots] {};
    bool m_petCounted = false;   // the pet was counted into the in-use pets

    // 9. Team and AI.
    int32_t m_team = 0;   // 0 the player's side, 1 the enemy side
    bool m_aiControlled = false;
    float m_aiThinkTimer = 0.0f;
    float m_aiThinkDelay = 0.5f;
    float m_aiStepTimer = 0.0f;
    float m_aiStepDelay = 1.25f;
    Player* m_aiTarget = nullptr;
    Tile* m_aiDestination = nullptr;
    float m_AISearchRadiusIncreaseAmount = 0.0f;
    int32_t m_aiCursorX = 0;
    int32_t m_aiCursorY = 0;
    bool m_aiDirectionChosen = false;
    float m_aiDirectionHold = 0.0f;
    // Seconds the turn has been stuck at a step that can only be retried; 2 s gives the turn up.
    float m_aiStallTimer = 0.0f;

    // 10. Class and skills.
    int32_t m_class = 0;       // CharacterClass
    int32_t m_baseClass = 0;   // CharacterClass
    int32_t m_attackType = 0;  // AttackType
    std::string m_primarySkillCategory = "---";
    std::string m_secondarySkillCategory = "---";
    std::string m_counterAbility = "---";
    std::string m_supportAbility = "---";
    std::string m_movementAbility = "---";
    Skill* m_selectedSkill = nullptr;           // not owned; null: a plain attack with the weapon
    SkillCategory* m_specialSkills = nullptr;   // owned; built and freed with the special skills

    // 11. Combat result, reward texts, MP ease and level-up effect. The four text pointers are the
    // floating-text manager's; it clears them when their text expires.
    bool m_pendingResult = false;
    float m_pendingDelayTimer = 0.0f;
    float m_pendingDelay = 0.0f;
    float m_pendingStartHP = 0.0f;
    float m_pendingChange = 0.0f;   // negative: damage
    float m_pendingElapsed = 0.0f;
    float m_pendingDuration = 0.0f;
    bool m_pendingShown = false;
    FloatingText* m_combatText = nullptr;
    glm::vec3 m_hitDirection {0.0f};
    bool m_pendingMiss = false;
    Skill* m_pendingSkill = nullptr;
    int32_t m_pendingElement = 0;   // ElementalType
    bool m_pendingSkillEffectLanded = false;
    bool m_pendingElementEffectLanded = false;
    bool m_experienceEaseActive = false;
    float m_experienceEaseDelayTimer = 0.0f;
    float m_experienceEaseDelay = 0.0f;
    float m_experienceEaseStart = 0.0f;
    float m_experienceEaseAmount = 0.0f;
    float m_experienceEaseElapsed = 0.0f;
    float m_experienceEaseDuration = 0.0f;
    bool m_experienceEaseShown = false;
    FloatingText* m_experienceText = nullptr;
    bool m_jobPointTextActive = false;
    float m_jobPointTextDelayTimer = 0.0f;
    float m_jobPointTextDelay = 0.0f;
    float m_jobPointTextElapsed = 0.0f;
    float m_jobPointTextDuration = 0.0f;
    bool m_jobPointTextShown = false;
    FloatingText* m_jobPointText = nullptr;
    int32_t m_jobPointTextAmount = 0;
    bool m_levelUpActive = false;
    float m_levelUpDelayTimer = 0.0f;
    float m_levelUpDelay = 1.0f;
    float m_levelUpElapsed = 0.0f;
    float m_levelUpDuration = 2.25f;
    bool m_levelUpShown = false;
    FloatingText* m_levelUpText = nullptr;
    // The victory screen's experience count-up: its clock and length (the clock runs in
    // UpdateRewardTexts), and the battle's gain.
    float m_rewardTimer = 0.0f;
    float m_rewardDuration = 0.0f;
    float m_rewardExperience = 0.0f;
    // A won battle's experience: the count-up above and the experience ease (its "+N EXP" and level-ups).
    void AwardBattleExperience(float amount);
    bool m_mpEaseActive = false;
    float m_mpEaseDelayTimer = 0.0f;
    float m_mpEaseDelay = 0.0f;
    float m_mpEaseStart = 0.0f;
    float m_mpEaseChange = 0.0f;
    float m_mpEaseElapsed = 0.0f;
    float m_mpEaseDuration = 0.0f;
    // The MP bar eases by change from the current MP (0.5 s delay, 0.75 s), unless it is easing already.
    void StartManaEase(float change);

    // 12. Placement and motion.
    glm::vec3 m_facing {0.0f, 0.0f, 1.0f};
    glm::vec3 m_right {1.0f, 0.0f, 0.0f};
    glm::vec3 m_up {0.0f, 1.0f, 0.0f};
    glm::vec3 m_position {0.0f};
    glm::vec3 m_velocity {0.0f};
    glm::vec3 m_startPosition {0.0f};
    glm::vec3 m_startFacing {0.0f, 0.0f, 1.0f};
    glm::vec3 m_moveDirection {0.0f};
    float m_moveSpeed = 11.0f;   // units per second
    glm::vec3 m_frameDelta {0.0f};
    bool m_moving = false;
    float m_speedTarget = 1.0f;
    float m_speedFactor = 0.0f;
    float m_speedEaseFrom = 0.0f;
    float m_speedEaseTimer = 0.0f;
    float m_motionAmplitude = 0.0f;
    float m_footstepTimer = 0.0f;
    float m_dustTimer = 0.0f;
    float m_jumpCooldown = 0.0f;
    float m_landingSoundCooldown = 0.0f;
    float m_turnDelayTimer = 0.0f;
    float m_turnDelay = 0.0f;
    // Path follower.
    bool m_pathActive = false;
    bool m_pathAdvance = false;
    glm::vec3 m_pathTarget {0.0f};
    glm::vec3 m_pathLastDelta {0.0f};
    bool m_wander = false;
    int32_t m_currentNode = 0;
    int32_t m_destinationNode = 0;
    int32_t m_targetNode = 0;
    int32_t m_pathStepsLeft = -1;   // -1: no path found
    bool m_pathNeedsJump = false;
    std::vector<int32_t> m_pathNodes;   // destination first, first step last
    int32_t m_pathNodeCount = 0;
    // Ground physics.
    bool m_onGround = true;
    bool m_jumping = false;
    bool m_falling = false;
    bool m_landed = true;   // on the ground since construction or the last landing; a jump needs it
    float m_groundCheckDelay = 0.0f;
    float m_stepHeight = 0.61f;   // highest step climbed without a jump
    bool m_stepUpActive = false;
    float m_stepUpStartHeight = 0.0f;
    float m_stepUpRise = 0.0f;
    float m_stepUpTimer = 0.0f;
    float m_stepUpDuration = 0.0f;
    float m_stepUpCooldown = 0.0f;
    // Turn ease (angles in degrees, times in seconds).
    bool m_turning = false;
    float m_turnFromAngle = 0.0f;
    float m_turnToAngle = 0.0f;
    float m_turnElapsed = 0.0f;
    float m_turnDuration = 0.0f;
    float m_modelScale = kCharacterModelScale;
    // Jump pose.
    float m_jumpPoseTimer = 0.0f;
    float m_jumpRecoverTimer = 0.0f;
    float m_jumpLean = 0.0f;
    float m_jumpSwing = 0.0f;
    float m_jumpStride = 0.0f;
    // Moves that follow the tile the character stands on (position in world units, turn in radians).
    EasedTrack<glm::vec3> m_tilePositionTrack;
    EasedTrack<glm::vec3> m_tileRotationTrack;

    // 13. Status.
    std::vector<int32_t> m_statusEffects;   // StatusEffect ids in order of application, each once
    int32_t m_statusTurns[kStatusEffectSlots] {};
    int32_t m_statusDelay[kStatusEffectSlots] {};
    bool m_confused = false;
    bool m_berserk = false;
    bool m_afraid = false;
    bool m_charmed = false;
    bool m_equipmentBroken[kEquipmentSlots] {};   // by EquipmentType
    bool m_equipmentStolen[kEquipmentSlots] {};

    // 14. Models.
    glm::mat4 m_modelMatrix {1.0f};
    std::string m_qbtModelName;
    std::unique_ptr<QbtModel> m_model;
    QbtMatrix* m_partMatrices[kPlayerPartCount] {};   // parts of m_model by PlayerPart; null when missing
    std::unique_ptr<QbtMatrix> m_weaponMount;         // the right-hand weapon mount
    glm::mat4 m_rightLegMatrix {1.0f};
    glm::mat4 m_leftLegMatrix {1.0f};
    glm::mat4 m_rightWingMatrix {1.0f};
    glm::mat4 m_leftWingMatrix {1.0f};
    glm::vec3 m_rightHandArmourPivot {0.0f};
    glm::vec3 m_leftHandArmourPivot {0.0f};
    float m_handArmourScale = 1.0f;
    glm::vec3 m_rightFootArmourPivot {0.0f};
    glm::vec3 m_leftFootArmourPivot {0.0f};
    float m_footArmourScale = 1.0f;
    glm::vec3 m_bodyArmourPivot {0.0f};
    glm::vec3 m_leftBodyArmourPivot {0.0f};
    glm::vec3 m_rightBodyArmourPivot {0.0f};
    float m_bodyArmourScale = 1.0f;
    std::unique_ptr<LumexBuddy> m_lumexBuddy;   // the attached collectible model; may be null
    bool m_hasLumexBuddy = false;
    int32_t m_kobitIndex = -1;   // collection index; -1 for none
    std::string m_helmModelName;
    std::unique_ptr<QbtModel> m_helmModel;
    bool m_helmHidesHair = false;
    float m_helmScale = 1.0f;
    glm::vec3 m_helmPivot {0.0f};
    glm::mat4 m_helmMatrix {1.0f};
    std::string m_helmetHeadModelPath;
    std::unique_ptr<QbtModel> m_helmetHeadModel;
    bool m_headSwapped = false;   // the Head part holds the helmet head
    WeaponPlacement m_rightWeapon;
    WeaponPlacement m_leftWeapon;
    std::string m_bodyArmourModelName;
    std::string m_handArmourModelName;
    std::string m_footArmourModelName;
    std::unique_ptr<QbtModel> m_indicatorModels[kIndicatorModelCount];   // by IndicatorModel
    // Highlight fade and pulse of the facing-direction indicator; the character indicator's clock.
    bool m_directionHighlightOn = false;
    float m_directionHighlightTimer = 0.0f;
    float m_directionHighlightDuration = 0.25f;
    float m_directionHighlight = 0.0f;
    float m_directionPulseScale = 0.9f;
    float m_directionPulsePhase = 0.0f;
    float m_directionPulseTimer = 0.0f;
    float m_characterIndicatorTimer = 0.0f;
    float m_characterIndicatorDuration = 0.25f;
    // Read and written by the marker passes: the pulse half's length, the turn marker's bob phase
    // (0 rising) and quarter turn (0 to 3), and its bob as last drawn.
    float m_directionPulseDuration = 0.25f;
    float m_characterIndicatorBobPhase = 0.0f;
    int32_t m_characterIndicatorQuarter = 0;
    float m_characterIndicatorBob = 0.0f;

    // 15. World and exploration.
    Tilezone* m_tilezone = nullptr;
    Tilezone* m_previousTilezone = nullptr;
    Tile* m_tile = nullptr;   // the tile under the character
    std::vector<WorldObject*> m_objectsInView;   // not owned
    std::vector<Player*> m_nearbyCharacters;     // not owned
    float m_viewConeAngle = 1.3962634f;   // radians, 80 degrees
    float m_viewDistance = 2.5f;
    float m_collisionRadius = 0.75f;
    std::string m_explorationDialog = "-";
    bool m_dialogStartsBattle = false;
    std::string m_explorationItem = "-";
    std::string m_shopName = "-";   // the shop a talk opens; "-" for none
    bool m_highlighted = false;
    float m_highlightTimer = 0.0f;
    float m_highlightDuration = 0.25f;
    float m_highlight = 0.0f;

    // 16. A queued charged action of this character is pending, and that action (the queue's).
    bool m_pendingChargedAction = false;
    QueuedAction* m_chargingAction = nullptr;

    // 17. Animation.
    int32_t m_animationState = 0;   // AnimationState
    bool m_animationRequested = false;
    std::string m_animationName = "-";
    // Idle layer.
    bool m_idleOn = false;
    float m_idleFadeInTimer = 0.0f;
    float m_idleFadeInDuration = 0.25f;
    float m_settleAmplitude = 0.0f;
    float m_settleTimer = 0.0f;
    float m_breathingTimer = 0.0f;
    float m_breathingDurationFactor = 0.0f;   // drawn at construction
    int32_t m_breathingPhase = 0;
    float m_bodyRise = 0.0f;
    float m_headTilt = 0.0f;
    float m_chestScale = 1.0f;
    // Flying layer.
    float m_hoverTimer = 0.0f;   // drawn at construction
    float m_hoverHalfCycle = 1.0f;
    int32_t m_hoverPhase = 0;
    float m_hoverHeight = 0.0f;
    float m_wingAngle = 0.0f;
    float m_hoverPitch = 0.0f;
    float m_hoverForward = 0.0f;
    // Float layer.
    float m_floatTimer = 0.0f;   // drawn at construction
    float m_floatPhaseLength = 1.0f;
    int32_t m_floatPhase = 0;
    float m_floatHeight = 0.0f;
    // Bat body (EnemyType 4).
    QbtMatrix* m_batHead = nullptr;
    QbtMatrix* m_batBody = nullptr;
    QbtMatrix* m_batLeftWing = nullptr;
    QbtMatrix* m_batRightWing = nullptr;
    glm::mat4 m_batMatrices[4] {glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f)};
    float m_batFlapTimer = 0.0f;
    float m_batHalfCycle = 0.5f;
    int32_t m_batPhase = 1;
    float m_batHeight = 0.0f;
    float m_batWingAngle = 0.0f;
    float m_batPitch = 0.0f;
    float m_batForward = 0.0f;
    // Attack animations.
    bool m_attackAnimationRunning = false;
    int32_t m_attackPhase = 0;
    float m_weaponPoseTimer = 0.0f;
    float m_weaponPoseDuration = 0.0f;
    float m_armPitch = 0.0f;
    float m_armYaw = 0.0f;
    float m_armRoll = 0.0f;
    float m_torsoTwist = 0.0f;
    float m_torsoLean = 0.0f;
    float m_spearTimer = 0.0f;
    float m_spearPhaseLength = 0.0f;
    int32_t m_spearPhase = 0;
    float m_spearThrust = 0.0f;
    bool m_unarmedUppercut = false;
    float m_actionTimer = 0.0f;
    float m_actionDuration = 0.0f;
    // Defending and charging.
    bool m_defending = false;
    int32_t m_chargeAnimation = 0;   // AnimationState of the charge a queued action shows
    bool m_chargingSpell = false;
    int32_t m_chargeSpellPhase = 0;
    float m_chargeSpellRaise = 0.0f;
    float m_chargeSpellSway = 0.0f;
    float m_chargeSpellTimer = 0.0f;
    float m_chargeSpellPhaseDuration = 1.0f;
    bool m_chargingBow = false;
    int32_t m_chargeBowPhase = 0;
    bool m_chargingSword = false;
    int32_t m_chargeSwordPhase = 0;
    // Walk layer.
    float m_walkRampTimer = 0.0f;
    float m_walkRampLength = 0.5f;
    float m_stepTimer = 0.0f;
    float m_stepLength = 0.2f;
    int32_t m_leadingLeg = 0;
    float m_legSwing = 0.0f;
    float m_stride = 0.0f;
    float m_torsoSway = 0.0f;
    float m_armSwing = 0.0f;
    float m_walkLeanFactor = 10.0f;
    // Hit reaction (degrees).
    bool m_hitReactionActive = false;
    int32_t m_hitReactionPhase = 0;
    float m_hitReactionTimer = 0.0f;
    float m_hitReactionPhaseLength = 1.0f;
    float m_hitPitch = 0.0f;
    float m_hitYaw = 0.0f;
    float m_hitFling = 0.0f;
    float m_hitPitchAmplitude = 15.0f;
    float m_hitYawAmplitude = 15.0f;
    float m_hitFlingAmplitude = 130.0f;
    // Knock-out fall.
    bool m_knockOutFalling = false;
    float m_knockOutFallTimer = 0.0f;
    float m_knockOutFallDuration = 0.75f;
    // Keyframe documents: the trigger table, the variables documents name, the attack documents.
    AnimationSetup m_animationSetup;
    AnimationVariables m_animationVariables;
    AnimationDocument m_attackDocuments[kAttackDocumentCount];   // by AttackDocument
    float m_attackDocumentElapsed[kAttackDocumentCount] {};      // frontkick plays on uppercut's
    bool m_canDismissFromParty = true;
    // The two delayed facing clocks of the pose composition.
    DelayedFacingClock m_facingClocks[2];

    // 18. HUD images (GUI image ids, freed by the destructor) and the knock-out countdown blink.
    int32_t m_deathTimerBackgroundImage = 0;
    int32_t m_chargingBackgroundImage = 0;
    int32_t m_deathTimerBackgroundImage2 = 0;
    float m_blinkFactor = 1.0f;   // drawn in [0.8, 1.2)
    float m_blinkPhase = 0.0f;    // drawn in [0, factor)
    int32_t m_blinkIndex = 0;
    float m_blinkCountdown = 0.25f;

    // 19. Frame-update clocks (Player_Update.cpp).
    bool m_blinkStep = false;          // a step of the manager's team blink runs
    bool m_blinkLit = false;           // the step shows the character highlighted
    float m_blinkTimer = 0.0f;
    float m_blinkDuration = 0.0f;
    float m_attackWait = 0.0f;         // set by the attack resolution, awaited by the turn flow

private:
    // The AI turn's steps by TurnState (Player_AI.cpp).
    void AINoActionStep(BattleAIHost& host);
    void AIMovementStep(BattleAIHost& host, float dt);
    void AIAttackStep(BattleAIHost& host, float dt);
    void AISetDirectionStep(BattleAIHost& host, float dt);
    void AIStartDirectionStep(BattleAIHost& host);
    void AIThinkReset();
    // A step that can only be retried: after 2 s the turn gives up moving and acting (true).
    bool AIStalled(BattleAIHost& host, float dt);
    Player* AIFindNearestOpponent() const;
    bool AIOpponentInAttackList() const;
    // The end of an attack animation: flag and both weapon trails off, idle on.
    void FinishAttackAnimation();
    // The ease steps of the frame update (Player_Update.cpp).
    void MoveWithWallSliding(float dt);
    void EaseSpeed(float dt);
    void EaseMP(float dt);
    void EaseTurn(float dt);
    void PlayFootsteps(float dt);
    void PlaceAttachedModel(float dt);
    // The game's GUI image loader, or null.
    GuiImageLoader* GetImageLoader() const;
    void ReleaseImage(int32_t& handle, int32_t none) const;
    // A base stat with its items' bonuses, Buff and Debuff (25 each) and, when levelled, the level term.
    int BuffedStat(int base, int Equipment::*bonus, bool levelled) const;
    int GetDamageStatistic() const;   // Strength, Dexterity or Intelligence by class; 0 without a class
    int CalculatePhysicalDamage(const Player* target, bool high) const;
    int CalculateMagicDamage(const Player* target, bool high) const;
    // A new model loaded from media/assets/qbt/<name>.qbt at the scale; name must be a safe model name.
    std::unique_ptr<QbtModel> LoadModel(const std::string& name, float scale, bool shared) const;
    // The bytes of media/assets/qbt/<name>.config; false after the missing-file warning (or an error
    // line for a bad name or an oversized file).
    bool ReadConfigFile(const std::string& name, const char* missingWarning, std::string& bytes) const;
    void LoadWeaponModel(WeaponPlacement& hand, const std::string& name, bool rightHand);
    // Moves the named parts of media/assets/qbt/<name>.qbt into m_model's parts of the same names.
    void CopyArmourParts(const std::string& name, std::initializer_list<const char*> parts);
    // One armour piece: the parts copied (unless the own parts stay), the pivots zeroed, the file read.
    void LoadArmourModel(std::string name, std::string& modelName, std::initializer_list<const char*> parts,
                         std::initializer_list<glm::vec3*> pivots, void (Player::*readConfig)(const std::string&));
    void ClampHPAndMP();
    // Hands the worn head, body, hands and feet items to the attached model with the values read.
    void DressLumexBuddyArmour();
    // Lowers the slot item's equipped count when its copy was counted (never below 0).
    void ReturnCopy(int slot);
    // Empties a hand as an unequip does: model, attached model and, for the right hand, base attack.
    void EmptyHand(int slot);
    void EmptyArmourSlot(int slot);
    // The destructor's release: counted copies back, slots and pet emptied, no model rebuilt.
    void ReleaseEquipmentForDestruction();
    // Lowers the in-use count of the named pet when it was counted in.
    void ReturnPet(const std::string& name);
    // One special skill from its table row, its icon loaded, appended to m_specialSkills.
    Skill* AddSpecialSkill(const char* id);
};

// Display names of the enumerations; values outside a table give its "Unknown ...!" text.
std::string GetCharacterClassName(int characterClass);
std::string GetWeaponClassName(int weaponClass);
std::string GetArmorClassName(int armorClass);

// The icon files of the 27 special skills, as the characters load them.
std::vector<std::string> GetSpecialSkillIconPaths();
