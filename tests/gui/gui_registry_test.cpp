// The widget registry: registration, lookup, removal by page, hit tests, hover with its sounds and
// menu cursors, presses and releases, slider drags and the claim rule, and the input hooks.
#include "GuiTestSupport.h"
#include "AudioManager/SoundEvent.h"
#include "AudioManager/SoundEventEnums.h"
#include "gui/AudioGuiSoundSink.h"

namespace {

// Every button added through AddButton points at this shared alpha, and the button stores the
// pointer itself, not a copy of the value.
struct GuiRegistry : GuiFixture {
    float alpha = 1.0f;

    // Passes images 1 to 4; the re-add test shows 1 as the normal image and 4 as the disabled
    // image. By default the index is -1, the page is the main menu and the action is start game.
    void AddButton(const std::string& name, float x, float y, float w, float h, int index = -1,
                   int page = GUI_PAGE__MAIN_MENU, int action = GUI_BUTTON_ACTION__START_GAME)
    {
        game.AddGuiButton(name, x, y, w, h, 1, 2, 3, 4, &alpha, index, page, action);
    }

    // One frame of the update's GUI step.
    void Hover()
    {
        // Hover runs before the slider update, the same order the frame uses.
        game.UpdateGuiHover();
        game.UpdateGuiSliders();
    }
};

} // namespace

TEST_F(GuiRegistry, ReAddingANameOnlyMovesTheElement)
{
    AddButton("MAIN_MENU_START", 10, 20, 100, 30, 0);
    game.DisableGuiButton("MAIN_MENU_START");
    float other = 0.5f;
    game.AddGuiButton("MAIN_MENU_START", 15, 25, 110, 35, 9, 9, 9, 9, &other, 4, GUI_PAGE__PAUSE,
                      GUI_BUTTON_ACTION__QUIT);
    game.AddGuiSlider("OPTIONS_SOUND_3", 0, 0, 10, 10, 2, GUI_PAGE__OPTIONS_MENU_SOUND, GUI_SLIDER_ID__MUSIC_VOLUME);
    // A slider registered again takes the new x, y and size but keeps its first index, page and
    // slider id.
    game.AddGuiSlider("OPTIONS_SOUND_3", 5, 6, 70, 8, 5, GUI_PAGE__PAUSE, GUI_SLIDER_ID__LUMEX_CLAIM);

    // Re-adding under the same name creates no second button. Only position and size change;
    // images, alpha, index, page, action and the disabled state stay from the first registration.
    ASSERT_EQ(game.m_buttons.size(), 1u);
    const GuiButton& b = *game.FindGuiButton("MAIN_MENU_START");
    EXPECT_EQ(b.x, 15);
    EXPECT_EQ(b.y, 25);
    EXPECT_EQ(b.w, 110);
    EXPECT_EQ(b.h, 35);
    EXPECT_EQ(b.imageNormal, 1);
    EXPECT_EQ(b.imageDisabled, 4);
    EXPECT_EQ(b.alpha, &alpha);
    EXPECT_EQ(b.index, 0);
    EXPECT_EQ(b.page, GUI_PAGE__MAIN_MENU);
    EXPECT_EQ(b.action, GUI_BUTTON_ACTION__START_GAME);
    EXPECT_EQ(b.state, GUI_ELEMENT_STATE__DISABLED);

    // Sliders are stored in m_labels.
    ASSERT_EQ(game.m_labels.size(), 1u);
    const GuiSlider& s = *game.FindGuiSlider("OPTIONS_SOUND_3");
    EXPECT_EQ(s.x, 5);
    EXPECT_EQ(s.w, 70);
    EXPECT_EQ(s.index, 2);
    EXPECT_EQ(s.page, GUI_PAGE__OPTIONS_MENU_SOUND);
    EXPECT_EQ(s.sliderId, GUI_SLIDER_ID__MUSIC_VOLUME);

    EXPECT_EQ(game.FindGuiButton("MAIN_MENU"), nullptr); // names compare whole
    // Enabling or disabling an unknown name is simply ignored.
    game.EnableGuiButton("NOT_THERE");
    game.DisableGuiLabel("NOT_THERE");
}

TEST_F(GuiRegistry, HitTestsAreStrictAndFollowTheOrigin)
{
    AddButton("B", 100, 50, 40, 20);
    // The button covers x 100 to 140 and y 50 to 70, and the edges themselves miss. Hits run only
    // from 101 to 139 and from 51 to 69.
    const struct {
        int x, y;
        bool hit;
    } cases[] = {
        {101, 51, true}, {139, 69, true}, {100, 60, false}, {140, 60, false}, {120, 50, false}, {120, 70, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        MoveCursor(c.x, c.y);
        EXPECT_EQ(game.IsCursorOverGuiElement(), c.hit);
    }
    // The origin is added to element positions, moving the button to y 95 to 115. So y 60 now
    // misses and y 105 hits.
    game.m_guiOrigin = glm::vec2(0.0f, 45.0f); // a page that slid down 45 px
    MoveCursor(120, 60);
    EXPECT_FALSE(game.IsCursorOverGuiElement());
    MoveCursor(120, 105);
    EXPECT_TRUE(game.IsCursorOverGuiElement());
}

TEST_F(GuiRegistry, DisabledButtonsCountAsGuiButDisabledSlidersDoNot)
{
    AddButton("B", 0, 0, 50, 50);
    game.AddGuiSlider("S", 100, 0, 50, 50, -1, GUI_PAGE__OPTIONS_MENU_SOUND, GUI_SLIDER_ID__MUSIC_VOLUME);
    game.DisableGuiButton("B");
    game.DisableGuiLabel("S");
    MoveCursor(25, 25);
    // A disabled button still counts as GUI under the cursor, but a disabled slider does not.
    EXPECT_TRUE(game.IsCursorOverGui());
    MoveCursor(125, 25);
    EXPECT_FALSE(game.IsCursorOverGui());
    game.EnableGuiLabel("S");
    EXPECT_TRUE(game.IsCursorOverGui());
    // A camera drag owns the cursor, even over a button.
    game.m_cameraDragActive = true;
    EXPECT_FALSE(game.IsCursorOverGui());
}

TEST_F(GuiRegistry, RemovingAPageKeepsTheOthersInOrder)
{
    // Pages without a layout of their own: only the buttons added here stand on them.
    constexpr int kPageA = GUI_PAGE__OPTIONS_MENU_CONTROLS;
    constexpr int kPageP = GUI_PAGE__PARTY_ROSTER_SCREEN;
    // A third page id used only in this test.
    constexpr int kPageL = 40;
    AddButton("A1", 0, 0, 1, 1, -1, kPageA);
    AddButton("P1", 0, 0, 1, 1, -1, kPageP);
    AddButton("A2", 0, 0, 1, 1, -1, kPageA);
    AddButton("L1", 0, 0, 1, 1, -1, kPageL);
    game.AddGuiSlider("S1", 0, 0, 1, 1, -1, kPageP, GUI_SLIDER_ID__LUMEX_CLAIM);
    game.AddGuiSlider("S2", 0, 0, 1, 1, -1, kPageL, GUI_SLIDER_ID__LUMEX_CLAIM);
    for (int page : {kPageA, kPageP, kPageL, kPageP}) {
        // Building records the page in m_openGuiPages in first-opened order. A second build of
        // kPageP adds no entry.
        game.BuildGuiPage(page); // a page is listed once
    }
    EXPECT_EQ(game.m_openGuiPages, (std::vector<int> {kPageA, kPageP, kPageL}));

    game.RemoveGuiPage(GUI_PAGE__INVENTORY); // not open: nothing changes
    EXPECT_EQ(game.m_buttons.size(), 4u);
    EXPECT_EQ(game.m_openGuiPages.size(), 3u);

    // Removing a page drops its buttons (P1) and sliders (S1), and everything left keeps its
    // order.
    game.RemoveGuiPage(kPageP);
    std::vector<std::string> names;
    for (const auto& b : game.m_buttons) names.push_back(b->name);
    EXPECT_EQ(names, (std::vector<std::string> {"A1", "A2", "L1"}));
    ASSERT_EQ(game.m_labels.size(), 1u);
    EXPECT_EQ(game.m_labels[0]->name, "S2");
    EXPECT_EQ(game.m_openGuiPages, (std::vector<int> {kPageA, kPageL}));

    // GUI_PAGE__NONE removes the elements of every page at once.
    game.RemoveGuiPage(GUI_PAGE__NONE); // every page (shutdown)
    EXPECT_TRUE(game.m_buttons.empty());
    EXPECT_TRUE(game.m_labels.empty());
}

TEST_F(GuiRegistry, ResizeRebuildsEveryOpenPage)
{
    game.BuildGuiPage(GUI_PAGE__LOGIN);
    game.BuildGuiPage(GUI_PAGE__MAIN_MENU);
    // The resize updates the height and rebuilds the open pages, keeping them listed in their
    // original order.
    game.Resize(1920, 1080);
    EXPECT_EQ(game.m_windowHeight, 1080);
    EXPECT_EQ(game.m_openGuiPages, (std::vector<int> {GUI_PAGE__LOGIN, GUI_PAGE__MAIN_MENU}));
}

TEST_F(GuiRegistry, HoverSoundPlaysOnlyWhenHoverBegins)
{
    AddButton("B", 0, 0, 50, 50);
    game.AddGuiSlider("S", 100, 0, 50, 50, -1, GUI_PAGE__OPTIONS_MENU_SOUND, GUI_SLIDER_ID__MUSIC_VOLUME);
    MoveCursor(25, 25);
    Hover();
    Hover();
    Hover();
    EXPECT_EQ(game.FindGuiButton("B")->state, GUI_ELEMENT_STATE__HOVER);
    // Only the transition into hover plays a sound, so three frames over the button give one
    // sound.
    ASSERT_EQ(sounds.sounds.size(), 1u);
    EXPECT_EQ(sounds.sounds[0].mouseEvent, GUI_MOUSE_EVENT__HOVER);
    EXPECT_EQ(sounds.sounds[0].name, "B");

    MoveCursor(125, 25); // leaves the button, enters the slider
    Hover();
    EXPECT_EQ(game.FindGuiButton("B")->state, GUI_ELEMENT_STATE__NORMAL);
    EXPECT_EQ(game.FindGuiSlider("S")->state, GUI_ELEMENT_STATE__HOVER);
    MoveCursor(25, 25);
    Hover();
    // Entering the slider and then the button again adds two more sounds, making three in all.
    ASSERT_EQ(sounds.sounds.size(), 3u);
    EXPECT_EQ(sounds.sounds[1].name, "S");
    EXPECT_EQ(sounds.sounds[2].name, "B");

    game.DisableGuiButton("B"); // a disabled button neither hovers nor sounds
    Hover();
    // A disabled button keeps its state instead of turning hovered, and it adds no sound.
    EXPECT_EQ(game.FindGuiButton("B")->state, GUI_ELEMENT_STATE__DISABLED);
    EXPECT_EQ(sounds.sounds.size(), 3u);
}

TEST_F(GuiRegistry, HoverWritesTheMenuCursorOfTheButtonsPage)
{
    // Each page has its own cursor. Pause hover writes m_pauseMenuCursor, the gameplay options
    // page writes m_optionsRow and the skill menu writes m_menuCursor.
    AddButton("PAUSE_MENU_QUIT", 0, 0, 10, 10, 2, GUI_PAGE__PAUSE);
    AddButton("OPTIONS_ROW_4", 0, 20, 10, 10, 4, GUI_PAGE__OPTIONS_MENU_GAMEPLAY);
    AddButton("SKILL_MENU_3", 0, 40, 10, 10, 3, GUI_PAGE__SKILL_MENU);
    AddButton("BACK", 0, 60, 10, 10, -1, GUI_PAGE__SKILL_MENU);
    game.m_menuCursor = 7;

    MoveCursor(5, 5);
    Hover();
    EXPECT_EQ(game.m_pauseMenuCursor, 2);
    EXPECT_EQ(game.m_menuCursor, 7);
    MoveCursor(5, 25);
    Hover();
    EXPECT_EQ(game.m_optionsRow, 4);
    EXPECT_EQ(game.m_menuCursor, 7);
    MoveCursor(5, 45);
    Hover();
    EXPECT_EQ(game.m_menuCursor, 3);
    MoveCursor(5, 65);
    Hover();
    EXPECT_EQ(game.m_menuCursor, 3); // index -1 changes no cursor
}

TEST_F(GuiRegistry, PressAndReleaseOfAButton)
{
    // A sound-only code: the click's action leaves the page in place.
    AddButton("B", 0, 0, 50, 50, -1, GUI_PAGE__MAIN_MENU, GUI_BUTTON_ACTION__LUMEX_WALLET);
    // UNDER overlaps B exactly, which shows a press goes only to the first registered element
    // under the cursor.
    AddButton("UNDER", 0, 0, 50, 50, -1, GUI_PAGE__MAIN_MENU, GUI_BUTTON_ACTION__LUMEX_WALLET);
    MoveCursor(25, 25);
    Hover();
    // Clears the hover sound so only press and release sounds are counted.
    sounds.sounds.clear();

    game.OnMouseButton(0, 1, 0); // left press
    EXPECT_TRUE(game.m_leftMouseHeld);
    EXPECT_EQ(game.FindGuiButton("B")->state, GUI_ELEMENT_STATE__PRESSED);
    EXPECT_EQ(game.FindGuiButton("UNDER")->state, GUI_ELEMENT_STATE__HOVER); // only the first is pressed
    ASSERT_EQ(sounds.sounds.size(), 1u);
    EXPECT_EQ(sounds.sounds[0].mouseEvent, GUI_MOUSE_EVENT__PRESS);

    // While the button is held, hover states freeze wherever the cursor goes.
    MoveCursor(300, 300);
    Hover();
    EXPECT_EQ(game.FindGuiButton("B")->state, GUI_ELEMENT_STATE__PRESSED);
    EXPECT_EQ(game.FindGuiButton("UNDER")->state, GUI_ELEMENT_STATE__HOVER);

    MoveCursor(25, 25);
    game.OnMouseButton(0, 0, 0); // left release over the button
    EXPECT_FALSE(game.m_leftMouseHeld);
    // A release over the pressed button returns it to hover and plays the release sound.
    EXPECT_EQ(game.FindGuiButton("B")->state, GUI_ELEMENT_STATE__HOVER);
    ASSERT_EQ(sounds.sounds.size(), 2u);
    EXPECT_EQ(sounds.sounds[1].mouseEvent, GUI_MOUSE_EVENT__RELEASE);

    // Released elsewhere: the press ends without a release sound.
    game.OnMouseButton(0, 1, 0);
    MoveCursor(300, 300);
    game.OnMouseButton(0, 0, 0);
    // A release away from the button sets it back to normal. The count rises only by the press
    // sound, to three.
    EXPECT_EQ(game.FindGuiButton("B")->state, GUI_ELEMENT_STATE__NORMAL);
    EXPECT_EQ(sounds.sounds.size(), 3u);
}

TEST_F(GuiRegistry, DraggedSlidersGiveWholePercentagesClampedToTheirArea)
{
    game.AddGuiSlider("OPTIONS_SOUND_3", 100.7f, 10, 200, 20, 0, GUI_PAGE__OPTIONS_MENU_SOUND,
                      GUI_SLIDER_ID__MUSIC_VOLUME);
    game.AddGuiSlider("LUMEX_CLAIM", 100, 100, 200, 20, -1, GUI_PAGE__WALLET_CLAIM_POPUP, GUI_SLIDER_ID__LUMEX_CLAIM);
    MoveCursor(150, 20);
    game.OnMouseButton(0, 1, 0);
    // The press starts a drag on the slider under the cursor.
    ASSERT_EQ(game.FindGuiSlider("OPTIONS_SOUND_3")->state, GUI_ELEMENT_STATE__PRESSED);

    const struct {
        int x;
        float percent;
    } cases[] = {{0, 0}, {99, 0}, {100, 0}, {150, 25}, {201, 50}, {299, 99}, {300, 100}, {900, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        sounds.volumes.clear();
        MoveCursor(c.x, 500); // off the slider vertically too: the drag goes on
        Hover();
        // The music slider reports exactly one volume per frame while it is dragged.
        ASSERT_EQ(sounds.volumes.size(), 1u);
        EXPECT_EQ(sounds.volumes[0].first, "music");
        EXPECT_EQ(sounds.volumes[0].second, c.percent);
    }
    game.OnMouseButton(0, 0, 0);
    EXPECT_EQ(game.FindGuiSlider("OPTIONS_SOUND_3")->state, GUI_ELEMENT_STATE__NORMAL);
    sounds.volumes.clear();
    Hover();
    EXPECT_TRUE(sounds.volumes.empty()); // released: no more drag

    // The claim slider writes m_tokenClaimPercent instead of a volume.
    MoveCursor(110, 110);
    game.OnMouseButton(0, 1, 0);
    MoveCursor(10, 110);
    Hover();
    EXPECT_EQ(game.m_tokenClaimPercent, 0);
    MoveCursor(1000, 110);
    Hover();
    EXPECT_EQ(game.m_tokenClaimPercent, 100);
}

TEST_F(GuiRegistry, ClaimButtonWaitsForTenTokens)
{
    AddButton("LUMEX_CLAIM", 0, 0, 10, 10, -1, GUI_PAGE__WALLET_CLAIM_POPUP, GUI_BUTTON_ACTION__CLAIM_LUMEX_TOKENS);
    MoveCursor(500, 500);
    // With a balance of 30, a 33 % claim is 9.9 tokens and stays disabled, while 34 % is 10.2
    // tokens and enables the button. Dropping to 10 % (3 tokens) disables it again.
    game.m_lumexBalance = 30.0f;
    const struct {
        int percent;
        int state;
    } cases[] = {{20, GUI_ELEMENT_STATE__DISABLED}, {33, GUI_ELEMENT_STATE__DISABLED},
                 {34, GUI_ELEMENT_STATE__NORMAL}, {100, GUI_ELEMENT_STATE__NORMAL},
                 {10, GUI_ELEMENT_STATE__DISABLED}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        game.m_tokenClaimPercent = c.percent;
        // The slider update is what sets the claim button's state.
        game.UpdateGuiSliders();
        EXPECT_EQ(game.FindGuiButton("LUMEX_CLAIM")->state, c.state);
    }
    // Enabling leaves a hovered button hovered.
    game.m_tokenClaimPercent = 100;
    game.UpdateGuiSliders();
    game.FindGuiButton("LUMEX_CLAIM")->state = GUI_ELEMENT_STATE__HOVER;
    game.UpdateGuiSliders();
    EXPECT_EQ(game.FindGuiButton("LUMEX_CLAIM")->state, GUI_ELEMENT_STATE__HOVER);
}

TEST_F(GuiRegistry, TypedCharactersGoToTheFocusedLoginField)
{
    game.m_username = "kob";
    game.m_password.clear();
    // Typed characters reach the login fields only while this panel is visible.
    game.m_loginFade.visible = true;   // login entry: the main menu shows the login panel
    game.OnCharacter('i');
    EXPECT_EQ(game.m_username, "kob"); // no field focused
    game.m_userNameFieldActive = true;
    // Each code point is appended as UTF-8, taking from one to four bytes. The control code 0x08,
    // the surrogate 0xD800 and 0x110000 (past the Unicode range) are dropped without changing the
    // name.
    for (unsigned c : {0x74u, 0xE9u, 0x20ACu, 0x1F600u, 0x08u, 0xD800u, 0x110000u}) {
        game.OnCharacter(c);
    }
    EXPECT_EQ(game.m_username, "kobt\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    game.m_userNameFieldActive = false;
    game.m_passwordFieldActive = true;
    game.OnCharacter('x');
    // Focus decides the target field, so the password receives this character.
    EXPECT_EQ(game.m_password, "x");
}

TEST(GuiSounds, MouseEventsCarryTheElementsActionSliderAndPage)
{
    GuiButton button;
    button.action = GUI_BUTTON_ACTION__BATTLE_SELECT;
    button.page = GUI_PAGE__MAIN_MENU;
    GuiSlider slider;
    slider.sliderId = GUI_SLIDER_ID__SOUND_EFFECTS_VOLUME;
    slider.page = GUI_PAGE__OPTIONS_MENU_SOUND;

    // A release maps to event type 1 and a hover to type 2. guiButton and guiPage carry the
    // button's action and page codes.
    const SoundEvent press = MakeGuiMouseSoundEvent(GUI_MOUSE_EVENT__RELEASE, &button, nullptr);
    EXPECT_EQ(press.type, SOUND_EVENT_TYPE__MOUSE);
    EXPECT_EQ(press.mouse.eventType, 1);
    EXPECT_EQ(press.mouse.guiButton, 62);
    EXPECT_EQ(press.mouse.guiPage, 8);
    // A missing element leaves its field at the default of SoundEventMouse.
    EXPECT_EQ(press.mouse.guiSlider, SoundEventMouse {}.guiSlider); // no slider: a value without a name

    const SoundEvent hover = MakeGuiMouseSoundEvent(GUI_MOUSE_EVENT__HOVER, nullptr, &slider);
    EXPECT_EQ(hover.mouse.eventType, 2);
    // A slider sets guiSlider to its slider id and guiPage to its page.
    EXPECT_EQ(hover.mouse.guiSlider, 3);
    EXPECT_EQ(hover.mouse.guiPage, 27);
    EXPECT_EQ(hover.mouse.guiButton, SoundEventMouse {}.guiButton);
}

TEST(GuiSounds, EquipmentSlotButtonsGiveTheirSlotAsTheEquipmentType)
{
    struct Case {
        int action;
        int index;
        int equipmentType;
    };
    const int unset = SoundEventEquipment {}.equipmentType;
    // Only the equipment slot select action with an index from 0 to 6 copies the index into
    // equipmentType. Index 7, index -1 and any other action leave it unset.
    const Case cases[] = {
        {GUI_BUTTON_ACTION__EQUIPMENT_SELECT_SLOT, 0, 0}, {GUI_BUTTON_ACTION__EQUIPMENT_SELECT_SLOT, 4, 4},
        {GUI_BUTTON_ACTION__EQUIPMENT_SELECT_SLOT, 6, 6}, {GUI_BUTTON_ACTION__EQUIPMENT_SELECT_SLOT, 7, unset},
        {GUI_BUTTON_ACTION__EQUIPMENT_SELECT_SLOT, -1, unset}, {GUI_BUTTON_ACTION__BATTLE_SELECT, 3, unset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << " " << c.index);
        GuiButton button;
        button.action = c.action;
        button.index = c.index;
        const SoundEvent event = MakeGuiMouseSoundEvent(GUI_MOUSE_EVENT__HOVER, &button, nullptr);
        EXPECT_EQ(event.equipment.equipmentType, c.equipmentType);
        // Without a selected character's flags the state stays unset; nothing else of the part changes.
        EXPECT_EQ(event.equipment.equipmentStateType, SoundEventEquipment {}.equipmentStateType);
        EXPECT_EQ(event.equipment.weaponClass, SoundEventEquipment {}.weaponClass);
        // guiButton carries the button's action code for every case.
        EXPECT_EQ(event.mouse.guiButton, c.action);
    }
}
