#pragma once
// The part models of a Kobit: every part name the character model loads, chosen by trait value, the
// colours it bakes into them, the named matrices it binds, the fit of each companion and the ground
// scenery of the character viewer. The model's assembly, face, dressing and companion operations and
// the media generator all read these tables; no part name is spelled anywhere else. Pure data: no GL.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <vector>

struct LumexBuddyRecord;

struct LumexBuddyRgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

// Placeholder colours of the part files: skin, main hair shade and iris; second hair shade and eye
// highlight.
inline constexpr LumexBuddyRgb kLumexBuddySkinPlaceholder {255, 0, 255};
inline constexpr LumexBuddyRgb kLumexBuddySecondPlaceholder {0, 255, 255};

// ---- files ----------------------------------------------------------------------------------------

enum LumexBuddyPartFolder : int {
    LUMEX_BUDDY_PART_FOLDER__HEAD = 0,
    LUMEX_BUDDY_PART_FOLDER__HAIR,
    LUMEX_BUDDY_PART_FOLDER__EYES,
    LUMEX_BUDDY_PART_FOLDER__EYEBROWS,
    LUMEX_BUDDY_PART_FOLDER__EARS,
    LUMEX_BUDDY_PART_FOLDER__NOSE,
    LUMEX_BUDDY_PART_FOLDER__MOUTH,
    LUMEX_BUDDY_PART_FOLDER__BODY_TOP,
    LUMEX_BUDDY_PART_FOLDER__BODY_BOTTOM,
    LUMEX_BUDDY_PART_FOLDER__FLOOR_TILE,
    LUMEX_BUDDY_PART_FOLDER__WORLD_OBJECTS,
    LUMEX_BUDDY_PART_FOLDER__HAT,
    LUMEX_BUDDY_PART_FOLDER__ACCESSORY,
    LUMEX_BUDDY_PART_FOLDER__HELD_ITEMS,
    LUMEX_BUDDY_PART_FOLDER__COMPANION,
    LUMEX_BUDDY_PART_FOLDER__COUNT,
};

inline constexpr const char* kLumexBuddyPartRoot = "media/assets/lumexbuddies";
// Equipment, armour and race base models: "media/assets/qbt/" + name + ".qbt".
inline constexpr const char* kEquipmentModelRoot = "media/assets/qbt";

const char* GetLumexBuddyPartFolderName(int folder);

// "media/assets/lumexbuddies/<folder>/<name>.qbt". Empty when IsValidModelName refuses the name (or
// the folder is unknown): such a path names no file.
std::string GetLumexBuddyPartPath(int folder, const std::string& name);
// "media/assets/qbt/<name>.qbt"; empty for a name that is not safe. An empty name gives the folder
// and the extension with nothing between, which names no file either.
std::string GetEquipmentModelPath(const std::string& name);

// ---- choices that depend on the record -------------------------------------------------------------

// A record field that switches a part to a variant.
enum LumexBuddyVariantField : int {
    LUMEX_BUDDY_VARIANT_FIELD__NONE = 0,
    LUMEX_BUDDY_VARIANT_FIELD__ID,
    LUMEX_BUDDY_VARIANT_FIELD__HELD_ITEM,
    LUMEX_BUDDY_VARIANT_FIELD__TOP_COSTUME,
};

struct LumexBuddyPartVariant {
    int field = LUMEX_BUDDY_VARIANT_FIELD__NONE;
    int value = 0;
    const char* name = nullptr;
};

// A part name and up to two variants, tried in order; the first whose field holds its value wins.
struct LumexBuddyPartChoice {
    const char* name = nullptr;   // null: nothing is chosen
    LumexBuddyPartVariant variants[2];
};

// The chosen name for the record, or null.
const char* ChooseLumexBuddyPart(const LumexBuddyPartChoice& choice, const LumexBuddyRecord& record);

// ---- head and face ----------------------------------------------------------------------------------

// Per race: how the assembly builds the head (the head table of the assembly, with its eyes and ears
// for faces that are not human) and which colour the skin operation paints.
struct LumexBuddyRaceParts {
    LumexBuddyPartChoice head;
    bool humanFace = false;
    bool hairAllowed = false;
    bool ownColour = false;            // the assembly paints the body in assemblyColour, not the skin tone
    LumexBuddyRgb assemblyColour;
    bool hasSkinColour = false;        // race 0 takes its skin colour from the skin tone instead
    LumexBuddyRgb skinColour;
    LumexBuddyPartChoice eyes;         // faces that are not human
    const char* ears = nullptr;        // null: the race has no ears model
    const char* blinkEyes = nullptr;   // null: the common closed eyes
};

// Races 0 to 14; null for any other value.
const LumexBuddyRaceParts* GetLumexBuddyRaceParts(int race);

inline constexpr int kBlacksmithHammerItem = 19;

// The parts of the human face and the constructor's defaults.
extern const char* const kHumanHead;
extern const char* const kHumanEyes;
extern const char* const kHumanEyebrows;
extern const char* const kHumanEars;
extern const char* const kHumanNoMouth;
extern const char* const kHumanNose;
extern const char* const kDefaultMouth;
extern const char* const kDefaultHair;
extern const char* const kDefaultBodyTop;
extern const char* const kDefaultBodyBottom;
extern const char* const kBlacksmithEyes;
// The common closed eyes, in the eyes folder.
extern const char* const kBlinkEyes;

struct LumexBuddyExpressionParts {
    const char* mouth;
    const char* eyebrows;
};
// Expressions 0 to 3; null for any other value.
const LumexBuddyExpressionParts* GetLumexBuddyExpressionParts(int expression);

// Hair styles 1 to 12; null for 0 (no hair) and any other value.
const char* GetLumexBuddyHairModel(int hairStyle);
inline constexpr int kLumexBuddyHairStyleCount = 13;

// ---- colours ----------------------------------------------------------------------------------------

// Skin tones 0 to 3 (false for any other). The assembly's tone 0 is lighter for collection id 2.
bool GetLumexBuddySkinTone(int tone, LumexBuddyRgb& colour);
bool GetLumexBuddyAssemblySkinTone(int tone, int recordId, LumexBuddyRgb& colour);

struct LumexBuddyShadePair {
    LumexBuddyRgb first;    // replaces magenta
    LumexBuddyRgb second;   // replaces cyan
};
// Hair colours 0 to 8 and eye colours 0 to 4; false for any other value.
bool GetLumexBuddyHairColour(int hairColour, LumexBuddyShadePair& shades);
bool GetLumexBuddyEyeColour(int eyeColour, LumexBuddyShadePair& shades);

// Background colours A and B of a record's background value (the last row for any other value).
void GetLumexBuddyBackgroundColours(int background, glm::vec4& a, glm::vec4& b);

// ---- costumes and items -----------------------------------------------------------------------------

inline constexpr int kLumexBuddyCostumeCount = 36;
inline constexpr int kHoverTopCostume = 29;    // the red robot suit floats
inline constexpr int kAlienTopCostume = 35;    // the alien suit floats

// Top and bottom costumes 0 to 35; a choice with a null name for 25 and for any other value.
const LumexBuddyPartChoice& GetLumexBuddyTopCostume(int costume);
const LumexBuddyPartChoice& GetLumexBuddyBottomCostume(int costume);

// Hats 1 to 27, accessories 1 to 10, held items 1 to 19, companions 1 to 29: null for 0 (none) and
// for any other value.
const char* GetLumexBuddyHatModel(int hat);
const char* GetLumexBuddyAccessoryModel(int accessory);
const LumexBuddyPartChoice& GetLumexBuddyHeldItemModel(int heldItem);
const char* GetLumexBuddyCompanionModel(int companion);
inline constexpr int kLumexBuddyHatCount = 28;
inline constexpr int kLumexBuddyAccessoryCount = 11;
inline constexpr int kLumexBuddyHeldItemCount = 20;
inline constexpr int kLumexBuddyCompanionCount = 30;

// Accessories 6 to 8 are wings with two named wing matrices.
bool IsLumexBuddyWingsAccessory(int accessory);
// The substring by which the accessory operation recognises wings in any accessory name.
extern const char* const kWingsNameMark;

// ---- ground of the character viewer -------------------------------------------------------------------

inline constexpr int kLumexBuddyGroundCount = 12;

struct LumexBuddyFloor {
    LumexBuddyPartChoice tile;
    bool water = false;            // a water plane under the floor ...
    int waterOnlyForId = -1;       // ... for this record id only (-1: always)
    glm::vec3 waterPosition {0.0f, 0.0f, 0.0f};
};
// Grounds 0 to 11; null for any other value.
const LumexBuddyFloor* GetLumexBuddyFloor(int ground);

// The water plane: tileset 11 (Water), arrangement 14 (full), turned a quarter about y, scale 2, faded.
inline constexpr int kWaterPlaneTileset = 11;
inline constexpr int kWaterPlaneArrangement = 14;
inline constexpr float kWaterPlaneScale = 2.0f;
inline constexpr float kWaterPlaneAlpha = 0.55f;

// One scenery object: a part of the world_objects folder, its world position, rotation in degrees and
// scale.
struct LumexBuddySceneryPlacement {
    const char* file;
    glm::vec3 position;
    glm::vec3 rotation;
    float scale;
};

// The scenery objects of a record and where its companion stands; false when the ground adds nothing
// and leaves the companion where it is. viewer is true in the character viewer (not in the selector).
bool GetLumexBuddyGroundScenery(const LumexBuddyRecord& record, bool viewer,
                                std::vector<LumexBuddySceneryPlacement>& objects, glm::vec3& companionPosition);

// ---- companion ---------------------------------------------------------------------------------------

struct LumexBuddyCompanionFit {
    float scale;
    glm::vec3 displayOffset;
    bool flying;
    bool eyes;
};
// The fit of a companion value; the last row (scale 1, no offset, no eyes) for 0 to 5 and any other.
const LumexBuddyCompanionFit& GetLumexBuddyCompanionFit(int companion);

inline constexpr int kBeesCompanion = 19;
inline constexpr int kBeeCount = 10;
extern const char* const kCompanionEyesSuffix;        // "<name>_eyes"
extern const char* const kCompanionBlinkEyesSuffix;   // "<name>_eyesblink"
// "Bee_0" to "Bee_9".
std::string GetLumexBuddyBeeMatrixName(int bee);

// ---- named matrices ----------------------------------------------------------------------------------

inline constexpr int kBodyTopMatrixCount = 5;
inline constexpr int kBodyBottomMatrixCount = 5;
inline constexpr int kCompanionMatrixCount = 12;
inline constexpr int kCompanionGroundMatrixCount = 10;   // the first ten: flyers add the two wings
extern const char* const kBodyTopMatrixNames[kBodyTopMatrixCount];         // Body, shoulders, hands
extern const char* const kBodyBottomMatrixNames[kBodyBottomMatrixCount];   // feet, Waist, legs
extern const char* const kCompanionMatrixNames[kCompanionMatrixCount];
extern const char* const kLeftWingMatrixName;
extern const char* const kRightWingMatrixName;
extern const char* const kCompanionHeadMatrixName;

// ---- armour ------------------------------------------------------------------------------------------

enum LumexBuddyArmourPiece : int {
    LUMEX_BUDDY_ARMOUR_PIECE__BODY = 0,
    LUMEX_BUDDY_ARMOUR_PIECE__HANDS = 1,
    LUMEX_BUDDY_ARMOUR_PIECE__FEET = 2,
};
enum LumexBuddyArmourOffset : int {
    LUMEX_BUDDY_ARMOUR_OFFSET__CENTRE = 0,
    LUMEX_BUDDY_ARMOUR_OFFSET__LEFT = 1,
    LUMEX_BUDDY_ARMOUR_OFFSET__RIGHT = 2,
};
// One row of the matrix exchange: the armour piece, the matrix name (the same in the armour model and
// in the body model it replaces), whether that body model is the top, and which offset it takes.
struct LumexBuddyArmourRow {
    int piece;
    const char* matrix;
    bool bodyTop;
    int offset;
};
inline constexpr int kLumexBuddyArmourRowCount = 10;
extern const LumexBuddyArmourRow kLumexBuddyArmourRows[kLumexBuddyArmourRowCount];

// The race's bare base model of a piece ("armor/base_models/..."), or null when the race has none.
const char* GetLumexBuddyBaseArmour(int race, int piece);

// ---- every file --------------------------------------------------------------------------------------

// One part file any trait can select, and the matrices the code looks up in it (the generator writes
// exactly these; a file with no listed matrix is drawn whole).
struct LumexBuddyPartFile {
    std::string path;                    // "media/assets/..." as the game opens it
    int folder;                          // LumexBuddyPartFolder, or -1 for a base armour model
    std::string name;
    std::vector<std::string> matrices;
};
// Every file of the part folders, then the base armour models; each once, in table order.
std::vector<LumexBuddyPartFile> ListLumexBuddyPartFiles();
