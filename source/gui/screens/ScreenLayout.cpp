/*
 * Computes slide offsets, scroll thumb geometry, load fractions, masked text, class icons and
 * portrait layer lists from their arguments and a GuiImageSet of image handles. Most of the code
 * builds portraits: it reads a LumexBuddyRecord's traits, maps race and hat through the helper
 * tables in the unnamed namespace, and looks up images through PortraitCell, so a trait outside
 * its table yields 0. Layers are appended bottom to top and the 0 entries are removed at the end,
 * so the caller can draw the list in order.
 */
#include "gui/screens/ScreenLayout.h"

#include "characters/CharacterEnums.h"
#include "characters/LumexBuddyRecord.h"

#include <algorithm>
#include <iterator>

namespace {

// Collection ids with a hand-drawn portrait, in the order of m_godlyPortraits.
constexpr int kSpecialPortraitIds[10] = {1, 2, 7, 3711, 4670, 5403, 6941, 7893, 8548, 9323};
// An opponent's copy of a record carries its id plus this.
constexpr int kOpponentIdOffset = 10000;

// Headphones take per-race images and outline rows instead of the hat tables.
constexpr int kHatHeadphones = 13;
constexpr int kHatHoodie = 14;
constexpr int kHairEinstein = 7;
constexpr int kHairRainbow = 12;
constexpr int kAccessoryWings = 6;

// The hats that change the alien's and the fox's face.
bool InAlienHatSet(int hat)
{
    // The hoodie (14) is in this set, so a hooded alien takes the alternate face. The fox set adds
    // hat 1.
    static constexpr int kHats[] = {2, 3, 4, 14, 17, 18, 19, 20, 25, 26, 27};
    return std::find(std::begin(kHats), std::end(kHats), hat) != std::end(kHats);
}

bool InFoxHatSet(int hat)
{
    return hat == 1 || InAlienHatSet(hat);
}

// Whether a hair style is drawn in the hat's own column under that hat.
bool HairCapRuleHolds(int style, int hat)
{
    // True only for listed style and hat pairs: style 9 under hat 4 holds, style 9 under hat 2
    // does not, and styles such as 3 or 10 never do.
    auto in = [hat](std::initializer_list<int> hats) { return std::find(hats.begin(), hats.end(), hat) != hats.end(); };
    switch (style) {
    case 1:
    case 2:
    case 11:
        return in({2, 3, 4, 14, 15, 16});
    case 4:
    case 5:
        return in({14, 15, 16});
    case 6:
        return in({1, 2, 3, 14, 15, 16});
    case 7:
    case 8:
        return in({1, 2, 3, 4, 14});
    case 9:
        return in({1, 4, 14});
    case 12:
        return in({2, 3, 14, 15, 16});
    default:
        return false;
    }
}

// The element of a 1D or 2D image array, 0 for an index outside it: records may come from the network.
template <size_t N>
int PortraitCell(const int (&array)[N], int i)
{
    // On a 4-element array, index 5 or -1 gives 0 instead of an element.
    return i >= 0 && i < static_cast<int>(N) ? array[i] : 0;
}

template <size_t N, size_t M>
int PortraitCell(const int (&array)[N][M], int i, int j)
{
    // Each rank checks its own index before passing the rest down, so an outer miss never touches
    // the inner arrays.
    return i >= 0 && i < static_cast<int>(N) ? PortraitCell(array[i], j) : 0;
}

template <size_t N, size_t M, size_t K>
int PortraitCell(const int (&array)[N][M][K], int i, int j, int k)
{
    return i >= 0 && i < static_cast<int>(N) ? PortraitCell(array[i], j, k) : 0;
}

int SpecialPortraitSlot(int id)
{
    for (int i = 0; i < 10; ++i) {
        // Both a player's record and an opponent's copy match: ids 7 and 10007 both give slot 2.
        if (id == kSpecialPortraitIds[i] || id == kSpecialPortraitIds[i] + kOpponentIdOffset) {
            return i;
        }
    }
    return -1;
}

// The accessory image value an equipped accessory shows; -1 for ids without a portrait image.
int AccessoryOfEquipment(const std::string& id)
{
    static const struct {
        const char* id;
        int value;
    } kAccessories[] = {{"GLASSES", 1},    {"SUNGLASSES", 2}, {"NECRO_MASK", 3}, {"MOUSE_MASK", 4},
                        {"SMOKE", 5},      {"EYE_PATCH", 9},  {"MONOCLE", 10}};
    for (const auto& a : kAccessories) {
        if (id == a.id) {
            return a.value;
        }
    }
    return -1;
}

int RaceFaceIndex(int race, int hat)
{
    switch (race) {
    case CHARACTER_RACE__ALIEN:
        // These are indices into m_portraitRaceFaces. Races whose face changes with the hat pick
        // between two adjacent images: a fox with hat 1 uses 11 instead of 10.
        return InAlienHatSet(hat) ? 1 : 0;
    case CHARACTER_RACE__ROBOT:
        return 2;
    case CHARACTER_RACE__ROBOT_RED:
        return 4;
    case CHARACTER_RACE__ZOMBIE:
        return 6;
    case CHARACTER_RACE__SKELETON:
        return 7;
    case CHARACTER_RACE__DOGE:
        return 8;
    case CHARACTER_RACE__FOX:
        return InFoxHatSet(hat) ? 11 : 10;
    case CHARACTER_RACE__DRAGON:
        return 12;
    case CHARACTER_RACE__MUMMY:
        return 14;
    default:
        // Humans land here too; the portrait builder draws them from separate face tables before
        // asking this.
        return -1;
    }
}

// The race's ears layer and ears outline row; -1 when the race draws none.
int RaceEarsIndex(int race)
{
    // Each ears image sits right after its race's face in m_portraitRaceFaces, as with robot 2 and
    // 3 or dragon 12 and 13.
    switch (race) {
    case CHARACTER_RACE__ROBOT:
        return 3;
    case CHARACTER_RACE__ROBOT_RED:
        return 5;
    case CHARACTER_RACE__DOGE:
        return 9;
    case CHARACTER_RACE__DRAGON:
        return 13;
    default:
        return -1;
    }
}

int EarsOutlineRow(int race)
{
    // Ears outline rows lie past the alternate-face outline rows 15 and 16.
    switch (race) {
    case CHARACTER_RACE__DOGE:
        return 19;
    case CHARACTER_RACE__ROBOT:
        return 17;
    case CHARACTER_RACE__ROBOT_RED:
        return 18;
    case CHARACTER_RACE__DRAGON:
        return 20;
    default:
        return -1;
    }
}

int HeadphoneOutlineRow(int race)
{
    switch (race) {
    case CHARACTER_RACE__DOGE:
        return 0;
    case CHARACTER_RACE__FOX:
        return 1;
    case CHARACTER_RACE__ZOMBIE:
        return 2;
    case CHARACTER_RACE__SKELETON:
        return 3;
    case CHARACTER_RACE__ALIEN:
        return 4;
    default:
        // Every race not listed, humans included, uses row 5.
        return 5;
    }
}

bool TopFollowsLook(int top)
{
    // Only these tops take their column from the skin tone or race; the others use column 0.
    return top == 2 || top == 11 || top == 17 || top == 23;
}

} // namespace

float MainMenuRowSlide(const PanelFade& fade, int row)
{
    const float t = fade.timer;
    const float d = fade.duration;
    if (!fade.visible) {
        if (t < d) {
            // Hiding eases in: at half the duration every row sits at -500 * 0.25 = -125.
            const float u = t / d;
            return -500.0f * u * u;
        }
        return -500.0f;
    }
    // Row 3 starts 0.12 s into the fade; with a duration of 0.5 it then slides for 0.3 s.
    const float delay = 0.04f * static_cast<float>(row);
    if (t < delay) {
        return -500.0f;
    }
    const float run = d - 0.2f;
    if (t - delay < run) {
        const float u = (t - delay) / run;
        // u * (2 - u) eases out: halfway through, at u = 0.5, the row is at -500 + 500 * 0.75 =
        // -125.
        return -500.0f + 500.0f * u * (2.0f - u);
    }
    return 0.0f;
}

float PanelSlide45(const PanelFade& fade)
{
    const float t = fade.timer;
    const float d = fade.duration;
    if (t < d) {
        const float u = t / d;
        // Showing eases out from -45 and hiding eases in toward -45, the same curves the main menu
        // rows use.
        return fade.visible ? -45.0f + 45.0f * u * (2.0f - u) : -45.0f * u * u;
    }
    return fade.visible ? 0.0f : -45.0f;
}

ScrollThumb GetScrollThumb(float trackTop, float trackLength, int rows, int visibleRows, int offset)
{
    ScrollThumb thumb;
    // There is no thumb when every row fits or no rows are visible. This also keeps rows -
    // visibleRows above 0 for the division below.
    if (rows <= visibleRows || visibleRows <= 0) {
        return thumb;
    }
    const float f = static_cast<float>(visibleRows) / static_cast<float>(rows);
    thumb.shown = true;
    thumb.length = trackLength * f;
    // The thumb travels the track minus its own length in rows - visibleRows steps. With 20 rows,
    // 5 visible and a 100-pixel track, the thumb is 25 pixels long and moves 75 / 15 = 5 pixels
    // per offset.
    thumb.top = trackTop + (trackLength - trackLength * f) / static_cast<float>(rows - visibleRows) *
                               static_cast<float>(offset);
    return thumb;
}

float GetRosterLoadProgress(bool loaded, int pending, int total)
{
    if (loaded) {
        return 1.0f;
    }
    // With nothing pending the bar stays empty until loaded is set; 2 pending of 8 gives 0.75.
    if (pending <= 0 || total <= 0) {
        return 0.0f;
    }
    // More pending than the reply listed would give a negative bar.
    return std::clamp(1.0f - static_cast<float>(pending) / static_cast<float>(total), 0.0f, 1.0f);
}

std::string MaskPassword(const std::string& text)
{
    std::string masked;
    // Each ASCII or lead byte adds one star, so a two-byte "é" gives a single '*'.
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) {   // continuation bytes belong to the code point before them
            masked += '*';
        }
    }
    return masked;
}

int GetClassIconFromSet(const GuiImageSet& images, int characterClass, int race, bool locked)
{
    // The class range is checked before any table access. A locked icon uses column 4 whatever the
    // race.
    if (characterClass < 0 || characterClass >= 20) {
        return 0;
    }
    if (locked) {
        return images.m_classIcons[characterClass][4];
    }
    switch (race) {
    case CHARACTER_RACE__HUMAN:
        return images.m_classIcons[characterClass][0];
    case CHARACTER_RACE__ALIEN:
        return images.m_classIcons[characterClass][1];
    case CHARACTER_RACE__DOGE:
        return images.m_classIcons[characterClass][2];
    case CHARACTER_RACE__FOX:
        return images.m_classIcons[characterClass][3];
    case CHARACTER_RACE__ROBOT:
        // The robot and zombie icons come from fixed classes' first column, so they do not depend
        // on characterClass.
        return images.m_classIcons[CHARACTER_CLASS__ROBO][0];   // icon_robo.png
    case CHARACTER_RACE__ROBOT_RED:
        return images.m_iconRedRobot;
    case CHARACTER_RACE__ZOMBIE:
        return images.m_classIcons[CHARACTER_CLASS__MONSTER][0];   // icon_monster.png
    case CHARACTER_RACE__SKELETON:
        return images.m_iconSkeleton;
    case CHARACTER_RACE__DRAGON:
        return images.m_iconDragon;
    default:
        return 0;
    }
}

std::vector<PortraitLayer> ListKobitPortraitLayers(const GuiImageSet& s, const LumexBuddyRecord& r,
                                                   bool hasCharacter, const std::string& accessoryId)
{
    std::vector<PortraitLayer> layers;
    auto add = [&layers](int image, bool fullAlpha = false) { layers.push_back(PortraitLayer {image, fullAlpha}); };

    // A special id replaces the whole portrait with its single image, drawn at full alpha.
    const int special = SpecialPortraitSlot(r.m_id);
    if (special >= 0) {
        add(s.m_godlyPortraits[special], true);
        return layers;
    }
    // Only the background and special images are full-alpha layers.
    add(PortraitCell(s.m_portraitBackgrounds, r.m_background), true);

    const int race = r.m_race;
    const int hat = r.m_hat;
    const int style = r.m_hairStyle;
    const int top = r.m_topCostume;
    // Style 0 means no hair, and the shown flag can hide any style.
    const bool hairDrawn = style != 0 && r.m_hairShown;
    const bool capHair = HairCapRuleHolds(style, hat);

    // Outlines.
    const int o = r.m_outline;
    // Outline 0 adds no outline layers. Otherwise every outline uses column o, and all of them sit
    // beneath the fill layers added later.
    if (o != 0) {
        int faceRow = race;
        // Hooded aliens and foxes use outline rows 15 and 16, matching their alternate faces.
        if (race == CHARACTER_RACE__ALIEN && InAlienHatSet(hat)) {
            faceRow = 15;
        } else if (race == CHARACTER_RACE__FOX && InFoxHatSet(hat)) {
            faceRow = 16;
        }
        add(PortraitCell(s.m_portraitFaceOutlines, faceRow, o));
        if (r.m_earsShown && EarsOutlineRow(race) >= 0) {
            add(PortraitCell(s.m_portraitFaceOutlines, EarsOutlineRow(race), o));
        }
        if (hairDrawn) {
            // Einstein hair under the hoodie has its own outline table. Other cap pairs use the
            // cap outline row of the style.
            if (capHair && style == kHairEinstein && hat == kHatHoodie) {
                add(PortraitCell(s.m_portraitHoodieHairOutlines, o));
            } else if (capHair) {
                add(PortraitCell(s.m_portraitHairCapOutlines, style, o));
            } else {
                add(PortraitCell(s.m_portraitHairOutlines, style, o));
            }
        }
        int accessoryRow = -1;
        // Mask outlines follow either the record's accessory value or the equipped id, so an
        // equipped mask gets its outline even when the record holds another accessory.
        if (r.m_accessory == 3 || accessoryId == "NECRO_MASK") {
            accessoryRow = 0;
        } else if (r.m_accessory == 4 || accessoryId == "MOUSE_MASK") {
            accessoryRow = 1;
        } else if (r.m_accessory == kAccessoryWings) {
            accessoryRow = 2;
        }
        if (accessoryRow >= 0) {
            add(PortraitCell(s.m_portraitAccessoryOutlines, accessoryRow, o));
        }
        if (hat == kHatHeadphones) {
            add(PortraitCell(s.m_portraitHeadphoneOutlines, HeadphoneOutlineRow(race), o));
        } else if (hat != 0) {
            add(PortraitCell(s.m_portraitHatOutlines, hat, o));
        }
        add(PortraitCell(s.m_portraitTopOutlines, top, o));
    }

    // Wings behind the head.
    if (r.m_accessory == kAccessoryWings) {
        // Added before the face so the wings sit behind the head.
        add(s.m_portraitAccessories[kAccessoryWings]);
    }

    // Face.
    if (race == CHARACTER_RACE__HUMAN) {
        // The human face is built from skin-tone columns: eyes by eye colour, eyebrows by hair
        // colour, and mouth by expression.
        const int skin = r.m_skinTone;
        add(PortraitCell(s.m_portraitHumanFaces, skin));
        add(PortraitCell(s.m_portraitEyes, r.m_eyeColour, skin));
        add(PortraitCell(s.m_portraitEyebrows, r.m_hairColour, skin));
        add(PortraitCell(s.m_portraitHumanEars, skin));
        add(PortraitCell(s.m_portraitMouths, r.m_expression, skin));
    } else if (RaceFaceIndex(race, hat) >= 0) {
        add(s.m_portraitRaceFaces[RaceFaceIndex(race, hat)]);
        if (r.m_earsShown && RaceEarsIndex(race) >= 0) {
            add(s.m_portraitRaceFaces[RaceEarsIndex(race)]);
        }
    }

    // Top.
    if (top != 25 && top != 36) {
        // Tops 25 and 36 add no top layer. Humans pick the top's column by skin tone and other
        // races by race, but only for tops that follow the look.
        if (race == CHARACTER_RACE__HUMAN) {
            add(PortraitCell(s.m_portraitTopsBySkin, top, TopFollowsLook(top) ? r.m_skinTone : 0));
        } else {
            add(PortraitCell(s.m_portraitTopsByRace, top, TopFollowsLook(top) ? race : 0));
        }
    }

    // Hair; the rainbow style has one colour.
    if (hairDrawn) {
        // A style that fits under the hat is drawn in the hat's column; otherwise column 0 is
        // used.
        const int column = capHair ? hat : 0;
        // Rainbow hair always reads colour row 0.
        add(style == kHairRainbow ? PortraitCell(s.m_portraitHair, 0, kHairRainbow, column)
                                  : PortraitCell(s.m_portraitHair, r.m_hairColour, style, column));
    }

    // Hat.
    if (hat == kHatHeadphones) {
        // Headphones are indexed by race, so each race gets its own fitted pair.
        add(PortraitCell(s.m_portraitHeadphones, race));
    } else if (hat != 0) {
        add(PortraitCell(s.m_portraitHats, hat));
    }

    // Accessory in front: a character's equipment decides, not the record.
    int front = -1;
    if (hasCharacter) {
        // With a character, an empty or unknown id shows no front accessory even when the record
        // has one.
        front = accessoryId.empty() ? -1 : AccessoryOfEquipment(accessoryId);
    } else if (r.m_accessory != 0 && r.m_accessory != 6 && r.m_accessory != 7 && r.m_accessory != 8) {
        front = r.m_accessory;
    }
    if (front >= 0) {
        add(PortraitCell(s.m_portraitAccessories, front));
    }

    // Cells without an image draw nothing; leave them out.
    layers.erase(std::remove_if(layers.begin(), layers.end(), [](const PortraitLayer& l) { return l.image == 0; }),
                 layers.end());
    return layers;
}
