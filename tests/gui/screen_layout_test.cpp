// The pure parts of the front-end screens: menu and panel slides, scroll thumbs, the loading fraction,
// the masked password, class icons and the layers of a Kobit portrait.
#include "characters/CharacterEnums.h"
#include "characters/LumexBuddyRecord.h"
#include "gui/screens/ScreenLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

PanelFade FadeAt(bool visible, float timer, float duration)
{
    PanelFade fade;
    fade.visible = visible;
    fade.timer = timer;
    fade.duration = duration;
    return fade;
}

// True when at least one layer in the list draws the given image id.
bool Contains(const std::vector<PortraitLayer>& layers, int image)
{
    return std::any_of(layers.begin(), layers.end(), [image](const PortraitLayer& l) { return l.image == image; });
}

// An image set whose every portrait and class cell holds its own id, so a layer names its cell.
struct NumberedImages {
    // The tests take a const reference to this set and pass it to the functions under test.
    std::unique_ptr<GuiImageSet> set = std::make_unique<GuiImageSet>();
    NumberedImages()
    {
        // Ids start at 1, so no filled cell equals the 0 that the functions return for "no image".
        int next = 1;
        // Writes consecutive ids into count ints from begin. A multi-dimensional table is filled
        // through its first element in row-major order, so each count must equal that table's full
        // element count.
        auto fill = [&next](int* begin, size_t count) {
            for (size_t i = 0; i < count; ++i) {
                begin[i] = next++;
            }
        };
        GuiImageSet& s = *set;
        fill(s.m_portraitBackgrounds, 18);
        fill(&s.m_portraitHumanFaces[0], 4);
        fill(&s.m_portraitEyes[0][0], 20);
        fill(&s.m_portraitEyebrows[0][0], 36);
        fill(&s.m_portraitHumanEars[0], 4);
        fill(&s.m_portraitMouths[0][0], 16);
        fill(s.m_portraitRaceFaces, 15);
        // The hair table is indexed [colour][style][hat column] further down, for example
        // m_portraitHair[2][7][14].
        fill(&s.m_portraitHair[0][0][0], 9 * 13 * 28);
        fill(s.m_portraitHats, 28);
        fill(s.m_portraitHeadphones, 15);
        fill(s.m_portraitAccessories, 11);
        fill(&s.m_portraitTopsBySkin[0][0], 36 * 4);
        fill(&s.m_portraitTopsByRace[0][0], 36 * 15);
        fill(&s.m_portraitFaceOutlines[0][0], 21 * 6);
        fill(&s.m_portraitHairOutlines[0][0], 13 * 6);
        fill(&s.m_portraitHairCapOutlines[0][0], 13 * 6);
        fill(s.m_portraitHoodieHairOutlines, 6);
        fill(&s.m_portraitAccessoryOutlines[0][0], 18);
        fill(&s.m_portraitHatOutlines[0][0], 28 * 6);
        fill(&s.m_portraitHeadphoneOutlines[0][0], 36);
        fill(&s.m_portraitTopOutlines[0][0], 36 * 6);
        fill(s.m_godlyPortraits, 10);
        // Twenty class rows of five columns; the class tests treat class indices 0 to 19 as valid.
        fill(&s.m_classIcons[0][0], 100);
        // The three single-race icons come after every table cell, so their ids differ from all of
        // them.
        s.m_iconSkeleton = next++;
        s.m_iconDragon = next++;
        s.m_iconRedRobot = next++;
    }
};

} // namespace

TEST(MainMenuRowSlide, RowsSlideInOneAfterAnotherAndLeaveTogether)
{
    // A 0.5 s fade: row k waits 0.04 k s, then moves for 0.3 s.
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const float start = 0.04f * k;
        // Row 0 starts at 0 s, so a timer 0.01 s before its start would be negative; that check is
        // skipped for it.
        if (k > 0) {
            EXPECT_FLOAT_EQ(MainMenuRowSlide(FadeAt(true, start - 0.01f, 0.5f), k), -500.0f);
        }
        EXPECT_GT(MainMenuRowSlide(FadeAt(true, start + 0.01f, 0.5f), k), -500.0f);
        EXPECT_LT(MainMenuRowSlide(FadeAt(true, start + 0.29f, 0.5f), k), 0.0f);
        // Just past the 0.3 s run the slide is exactly 0, so it is clamped once the run ends.
        EXPECT_FLOAT_EQ(MainMenuRowSlide(FadeAt(true, start + 0.3f + 1e-4f, 0.5f), k), 0.0f);
    }
    // Halfway through its run a row has covered three quarters (ease-out).
    EXPECT_NEAR(MainMenuRowSlide(FadeAt(true, 0.2f + 0.15f, 0.5f), 5), -125.0f, 0.05f);
    for (int k = 0; k < 6; ++k) {
        // While leaving, every row shares one offset: half the fade gives a quarter of the way out
        // (-125 of -500), and the full fade gives -500.
        EXPECT_FLOAT_EQ(MainMenuRowSlide(FadeAt(false, 0.25f, 0.5f), k), -125.0f);
        EXPECT_FLOAT_EQ(MainMenuRowSlide(FadeAt(false, 0.5f, 0.5f), k), -500.0f);
    }
}

TEST(PanelSlide45, EasesBetweenHiddenAndShownPlaces)
{
    const struct {
        bool visible;
        float timer;
        float expected;
    } cases[] = {
        {true, 0.0f, -45.0f}, {true, 0.5f, -11.25f}, {true, 1.0f, 0.0f},   {true, 5.0f, 0.0f},
        {false, 0.0f, 0.0f},  {false, 0.5f, -11.25f}, {false, 1.0f, -45.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.visible << " " << c.timer);
        // Both directions give -11.25 = -45 × 0.25 at the halfway point. A timer past the duration
        // stays clamped at the end place.
        EXPECT_FLOAT_EQ(PanelSlide45(FadeAt(c.visible, c.timer, 1.0f)), c.expected);
    }
}

TEST(ScrollThumb, ThumbOnlyWhenRowsOverflowAndItsEndMeetsTheTrackEnd)
{
    // With no more rows than fit (3 or 5 of 5), no thumb is shown.
    EXPECT_FALSE(GetScrollThumb(104.0f, 556.0f, 3, 5, 0).shown);
    EXPECT_FALSE(GetScrollThumb(104.0f, 556.0f, 5, 5, 0).shown);

    // 12 Kobits scrolled to their last page (offset 7).
    const ScrollThumb kobits = GetScrollThumb(104.0f, 556.0f, 12, 5, 7);
    ASSERT_TRUE(kobits.shown);
    // The numbers match top = 104 + 556 × 7 / 12 and length = 556 × 5 / 12; top + length = 660,
    // and the 4-pixel cap brings it to 664.
    EXPECT_NEAR(kobits.top, 428.33f, 0.01f);
    EXPECT_NEAR(kobits.length, 231.67f, 0.01f);
    EXPECT_NEAR(kobits.top + kobits.length + 4.0f, 664.0f, 1e-3f);   // the bottom cap's end

    // 7 maps at offset 2: the thumb ends level with the track's bottom (U + 620).
    const float U = 56.0f;
    const ScrollThumb maps = GetScrollThumb(U, 616.0f, 7, 5, 2);
    ASSERT_TRUE(maps.shown);
    // 56 + 616 × 2/7 + 616 × 5/7 = 672, and the cap's 4 pixels end it at 676 = U + 620.
    EXPECT_NEAR(maps.top + maps.length + 4.0f, U + 620.0f, 1e-3f);
    EXPECT_FLOAT_EQ(GetScrollThumb(U, 616.0f, 7, 5, 0).top, U);
}

TEST(RosterLoadProgress, FillFollowsPendingCharactersAndSurvivesBadTotals)
{
    const struct {
        bool loaded;
        int pending;
        int total;
        float expected;
    } cases[] = {
        {true, 3, 0, 1.0f},  {false, 0, 10, 0.0f},  {false, 5, 10, 0.5f}, {false, 1, 4, 0.75f},
        {false, 3, 0, 0.0f}, {false, 3, -2, 0.0f},  {false, 12, 10, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loaded << " " << c.pending << "/" << c.total);
        // A loaded roster is full whatever is pending. Otherwise 5 of 10 pending gives 0.5 and 1
        // of 4 gives 0.75, while nothing pending, a zero or negative total, or more pending than
        // the total all give 0.
        EXPECT_FLOAT_EQ(GetRosterLoadProgress(c.loaded, c.pending, c.total), c.expected);
    }
}

TEST(MaskPassword, OneStarPerCodePoint)
{
    EXPECT_EQ(MaskPassword(""), "");
    // Twenty ASCII characters give twenty stars, so the mask is not cut short.
    EXPECT_EQ(MaskPassword("abcdefghijklmnopqrst"), std::string(20, '*'));
    // Twelve bytes of UTF-8 make five code points, so they give five stars.
    EXPECT_EQ(MaskPassword("\xC3\xA9t\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), "*****");   // é t é € emoji
}

TEST(ClassIcon, ByRaceWithTheSingleIconsOfTheMonstrousRaces)
{
    NumberedImages images;
    const GuiImageSet& s = *images.set;
    for (int c = 0; c < 20; ++c) {
        SCOPED_TRACE(c);
        // Robots and zombies get one shared column-0 icon whatever their class. Apes get none
        // unless the last argument is true, which picks column 4; humans use column 0 and foxes
        // column 3.
        EXPECT_EQ(GetClassIconFromSet(s, c, CHARACTER_RACE__ROBOT, false), s.m_classIcons[CHARACTER_CLASS__ROBO][0]);
        EXPECT_EQ(GetClassIconFromSet(s, c, CHARACTER_RACE__ZOMBIE, false),
                  s.m_classIcons[CHARACTER_CLASS__MONSTER][0]);
        EXPECT_EQ(GetClassIconFromSet(s, c, CHARACTER_RACE__APE, false), 0);
        EXPECT_EQ(GetClassIconFromSet(s, c, CHARACTER_RACE__HUMAN, false), s.m_classIcons[c][0]);
        EXPECT_EQ(GetClassIconFromSet(s, c, CHARACTER_RACE__FOX, false), s.m_classIcons[c][3]);
        EXPECT_EQ(GetClassIconFromSet(s, c, CHARACTER_RACE__APE, true), s.m_classIcons[c][4]);
    }
    const struct {
        int race;
        int image;
    } singles[] = {{CHARACTER_RACE__ROBOT_RED, s.m_iconRedRobot}, {CHARACTER_RACE__SKELETON, s.m_iconSkeleton},
                   {CHARACTER_RACE__DRAGON, s.m_iconDragon},      {CHARACTER_RACE__MUMMY, 0},
                   {CHARACTER_RACE__FOX_BLUE, 0},                 {99, 0}};
    for (const auto& c : singles) {
        SCOPED_TRACE(c.race);
        // Races with a single icon return it for any class; the other races here, and the unknown
        // id 99, return 0.
        EXPECT_EQ(GetClassIconFromSet(s, 3, c.race, false), c.image);
    }
    // Class indices outside 0 to 19 return 0 even for a race that has icons.
    EXPECT_EQ(GetClassIconFromSet(s, -1, CHARACTER_RACE__HUMAN, false), 0);
    EXPECT_EQ(GetClassIconFromSet(s, 20, CHARACTER_RACE__HUMAN, true), 0);
}

TEST(KobitPortraitLayers, SpecialRecordsDrawTheirOwnPortraitAlone)
{
    NumberedImages images;
    const GuiImageSet& s = *images.set;
    for (int id : {3711, 13711}) {
        SCOPED_TRACE(id);
        LumexBuddyRecord record;
        record.m_id = id;
        record.m_outline = 2;
        record.m_hat = 4;
        // Both ids give one full-alpha layer from godly portrait 3, and the outline and hat set on
        // the record are ignored.
        const auto layers = ListKobitPortraitLayers(s, record, false, "");
        ASSERT_EQ(layers.size(), 1u);
        EXPECT_EQ(layers[0].image, s.m_godlyPortraits[3]);
        EXPECT_TRUE(layers[0].fullAlpha);
    }
    LumexBuddyRecord plain;
    plain.m_id = 3712;
    // An id next to them goes through normal layering and gets more than one layer.
    EXPECT_GT(ListKobitPortraitLayers(s, plain, false, "").size(), 1u);
}

TEST(KobitPortraitLayers, HatsChangeFacesOutlinesAndHairColumns)
{
    NumberedImages images;
    const GuiImageSet& s = *images.set;
    LumexBuddyRecord alien;
    alien.m_id = 500;
    alien.m_race = CHARACTER_RACE__ALIEN;
    alien.m_outline = 3;
    alien.m_hat = 2;
    auto layers = ListKobitPortraitLayers(s, alien, false, "");
    // Under hat 2 the alien takes race face 1 and face-outline row 15 (column = outline 3), not
    // its plain face 0.
    EXPECT_TRUE(Contains(layers, s.m_portraitRaceFaces[1]));       // alien for hat
    EXPECT_FALSE(Contains(layers, s.m_portraitRaceFaces[0]));
    EXPECT_TRUE(Contains(layers, s.m_portraitFaceOutlines[15][3]));
    EXPECT_EQ(layers.front().image, s.m_portraitBackgrounds[0]);
    alien.m_hat = 1;
    // Under hat 1 it keeps the plain race face and the outline row of its own race.
    layers = ListKobitPortraitLayers(s, alien, false, "");
    EXPECT_TRUE(Contains(layers, s.m_portraitRaceFaces[0]));
    EXPECT_TRUE(Contains(layers, s.m_portraitFaceOutlines[CHARACTER_RACE__ALIEN][3]));

    // Hair 7 under the hoodie: the hoodie column and the einstein-hoodie outline; 8 takes the cap outline.
    LumexBuddyRecord human;
    human.m_id = 501;
    human.m_outline = 1;
    human.m_hat = 14;
    human.m_hairShown = true;
    human.m_hairColour = 2;
    human.m_hairStyle = 7;
    layers = ListKobitPortraitLayers(s, human, false, "");
    // Hat 14 picks hair column 14 for style 7, and the outline comes from the hoodie table at
    // outline 1 rather than the cap table.
    EXPECT_TRUE(Contains(layers, s.m_portraitHair[2][7][14]));
    EXPECT_TRUE(Contains(layers, s.m_portraitHoodieHairOutlines[1]));
    human.m_hairStyle = 8;
    layers = ListKobitPortraitLayers(s, human, false, "");
    // Style 8 under the same hat takes its cap outline at row 8, column 1.
    EXPECT_TRUE(Contains(layers, s.m_portraitHairCapOutlines[8][1]));
    // Style 3 never takes a hat column; the rainbow style has one colour.
    human.m_hairStyle = 3;
    // Style 3 stays in column 0 under hat 14.
    EXPECT_TRUE(Contains(ListKobitPortraitLayers(s, human, false, ""), s.m_portraitHair[2][3][0]));
    human.m_hairStyle = 12;
    // Style 12 ignores the record's colour 2 and is drawn from colour row 0.
    EXPECT_TRUE(Contains(ListKobitPortraitLayers(s, human, false, ""), s.m_portraitHair[0][12][14]));
    // Hidden hair draws neither hair nor its outline.
    human.m_hairShown = false;
    layers = ListKobitPortraitLayers(s, human, false, "");
    EXPECT_FALSE(Contains(layers, s.m_portraitHair[0][12][14]));
    EXPECT_FALSE(Contains(layers, s.m_portraitHairCapOutlines[12][1]));
}

TEST(KobitPortraitLayers, TopsByLookAndAccessoriesByEquipment)
{
    NumberedImages images;
    const GuiImageSet& s = *images.set;
    LumexBuddyRecord human;
    human.m_id = 600;
    human.m_skinTone = 3;
    human.m_topCostume = 2;
    // Costume 2 is looked up by skin tone, column 3 here.
    EXPECT_TRUE(Contains(ListKobitPortraitLayers(s, human, false, ""), s.m_portraitTopsBySkin[2][3]));
    human.m_topCostume = 3;
    // Costume 3 always takes skin column 0, whatever the skin tone.
    EXPECT_TRUE(Contains(ListKobitPortraitLayers(s, human, false, ""), s.m_portraitTopsBySkin[3][0]));
    human.m_topCostume = 25;
    // Costume 25 does not come from the skin table at all.
    EXPECT_FALSE(Contains(ListKobitPortraitLayers(s, human, false, ""), s.m_portraitTopsBySkin[25][0]));

    // Without a character the record's accessory shows, except 6-8 in front (6 is behind the head).
    human.m_accessory = 2;
    EXPECT_TRUE(Contains(ListKobitPortraitLayers(s, human, false, ""), s.m_portraitAccessories[2]));
    human.m_accessory = 6;
    auto layers = ListKobitPortraitLayers(s, human, false, "");
    // Accessory 6 is drawn exactly once.
    EXPECT_EQ(std::count_if(layers.begin(), layers.end(),
                            [&](const PortraitLayer& l) { return l.image == s.m_portraitAccessories[6]; }),
              1);
    human.m_accessory = 7;
    EXPECT_FALSE(Contains(ListKobitPortraitLayers(s, human, false, ""), s.m_portraitAccessories[7]));

    // With a character its equipment decides: unknown ids and no accessory draw none.
    human.m_accessory = 2;
    // When the character flag is true the equipment name decides, and the record's accessory 2 is
    // not used; an unknown name or an empty one draws none.
    EXPECT_FALSE(Contains(ListKobitPortraitLayers(s, human, true, "FEATHER"), s.m_portraitAccessories[2]));
    EXPECT_FALSE(Contains(ListKobitPortraitLayers(s, human, true, ""), s.m_portraitAccessories[2]));
    // The name "MONOCLE" maps to accessory cell 10.
    EXPECT_TRUE(Contains(ListKobitPortraitLayers(s, human, true, "MONOCLE"), s.m_portraitAccessories[10]));
}

TEST(KobitPortraitLayers, TraitsOutsideTheirTablesDrawNothingForThatLayer)
{
    NumberedImages images;
    const GuiImageSet& s = *images.set;
    LumexBuddyRecord record;
    record.m_id = 700;
    record.m_background = 99;
    record.m_skinTone = -3;
    record.m_eyeColour = 40;
    record.m_topCostume = 500;
    record.m_hat = 1000;
    record.m_outline = 9;
    record.m_hairShown = true;
    record.m_hairStyle = 77;
    record.m_accessory = 44;
    // Every trait lies beyond its table (background 99 of 18, skin -3, hat 1000 of 28, and so on),
    // so no layer is made, not even the background.
    EXPECT_TRUE(ListKobitPortraitLayers(s, record, false, "").empty());
    record.m_race = 60;
    // An out-of-range race gives an empty list as well.
    EXPECT_TRUE(ListKobitPortraitLayers(s, record, false, "").empty());
}
