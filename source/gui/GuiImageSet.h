#pragma once
// The GUI image set: the id of every image the screens draw, as members the game object inherits,
// and the one table, in load order, of the files that fill them (ListGuiImageLoads). Plain data:
// no GL. An id is 0 until its load succeeds; array elements that no load names stay 0.
//
// Single images are named after their file (`pause_menu/pause_menu_background.png` is
// m_pauseMenuBackground); images picked by a value are arrays indexed by that value.

#include "gui/AnimatedGuiImage.h"

#include <string>
#include <vector>

// The four state images of a GuiButton, loaded in this order from <stem>_normal, _hover, _pressed
// and _disabled.
struct GuiButtonImages {
    int normal = 0;
    int hover = 0;
    int pressed = 0;
    int disabled = 0;
};

struct GuiImageSet {
    // Title screen (loads 1-6).
    int m_selectionCursor = 0;
    int m_hollowmereLogo = 0;
    int m_lumexbuddyTitleBackground = 0;
    int m_mainTitleBackground = 0;
    int m_mainTitleBackgroundText = 0;
    int m_mainScreenCreditsBackground = 0;

    // Menus, highlights, tooltip and popup (7-27).
    int m_menuTurnBackground = 0;
    int m_menuTurnBackgroundOverlay = 0;
    int m_menuActionsBackground = 0;
    int m_menuActionsBackgroundOverlay = 0;
    int m_menuSkillsBackground = 0;
    int m_menuPartyrosterBackground = 0;
    int m_menuPartyrosterBackgroundOverlay = 0;
    int m_menuHighlightFrontendBackground = 0;
    int m_menuHighlightBackground = 0;
    int m_menuHighlightActionBackground = 0;
    int m_menuHighlightSkillsBackground = 0;
    int m_menuHighlightEquipmentBackground = 0;
    int m_menuHighlightOptionsBackground = 0;
    int m_menuHighlightPartyrosterBackground = 0;
    int m_actionTitleBackground = 0;
    int m_tooltipBackground = 0;
    int m_popupBackground = 0;
    int m_popupButtonNormal = 0;
    int m_popupButtonSelected = 0;
    int m_popupButtonNormalTile = 0;
    int m_popupButtonNormalPlayer = 0;

    // Turn order (28-30).
    int m_turnOrderItem = 0;
    int m_turnOrderItemOpponent = 0;
    int m_turnOrderNewItem = 0;

    // Character panel, hit panel, character stats (31-49).
    int m_characterPanel = 0;
    int m_characterPanelGray = 0;
    int m_characterPanelEnemyIcon = 0;
    int m_characterPanelFriendlyIcon = 0;
    int m_hitDamageBottomPanel = 0;
    int m_hitDamageBottomPanelGray = 0;
    int m_hitChance = 0;
    int m_characterStats = 0;
    int m_statsSpacer = 0;
    int m_statIcons[8] = {};   // strength, dexterity, intelligence, luck, armour, movement, weapon, armour
    int m_starRatingIcon = 0;
    int m_starRatingEmptyIcon = 0;

    // Equipment panel and its tab frame pieces (50-62).
    int m_characterEquipPanel = 0;
    int m_equipChangePanel = 0;
    int m_equipChangeTabHighlight = 0;
    int m_equipChangeTabBackboundMiddle = 0;
    int m_equipChangeTabBackboundRightEnd = 0;
    int m_equipChangeTabBackboundVerticalTopLeftEnd = 0;
    int m_equipChangeTabBackboundVerticalLeftMiddle = 0;
    int m_equipChangeTabBackboundVerticalBottomLeftEnd = 0;
    int m_equipChangeTabVerticalLeftHighlight = 0;
    int m_equipChangeTabBackboundVerticalTopRightEnd = 0;
    int m_equipChangeTabBackboundVerticalRightMiddle = 0;
    int m_equipChangeTabBackboundVerticalBottomRightEnd = 0;
    int m_equipChangeTabVerticalRightHighlight = 0;

    // Tab icons by WeaponClass and by EquipmentType (63-89).
    int m_weaponClassTabIcons[18] = {};
    int m_equipmentTypeTabIcons[9] = {};

    // Unequip icon, class and skill panels (90-94).
    int m_unequipIcon = 0;
    int m_classPanel = 0;
    int m_classChangePanel = 0;
    int m_skillPanel = 0;
    int m_skillChangePanel = 0;

    // Item cards by Rarity 0-7, equipment slot rows (95-117).
    int m_itemCardBackgrounds[8] = {};
    int m_itemCardSelectedBackgrounds[8] = {};
    int m_equipSlotIcons[7] = {};

    // Owned-item marks and end of match (118-125).
    int m_nftIcon = 0;
    int m_recruitIcon = 0;
    int m_characterEquipPanelItemNft = 0;
    int m_endMatchWinBackground = 0;
    int m_endMatchLoseBackground = 0;
    int m_endMatchExpBox = 0;
    AnimatedGuiImage m_skipButtonAnimation;

    // Token icon and shop (126-149).
    int m_lumexTokenIcon = 0;
    int m_shopBuyBackground = 0;
    int m_shopBuyPopupBackground = 0;
    int m_shopBuyBackgroundGray = 0;
    int m_shopChangeTabHighlight = 0;
    int m_shopChangeTabHighlightGray = 0;
    int m_shopChangeTabBackboundMiddle = 0;
    int m_shopChangeTabBackboundMiddleGray = 0;
    int m_shopChangeTabBackboundRightEnd = 0;
    int m_shopChangeTabBackboundRightEndGray = 0;
    int m_shopChangeTabBackboundLeftEnd = 0;
    int m_shopChangeTabBackboundLeftEndGray = 0;
    int m_shopItemPanelItemBackground = 0;
    int m_shopItemPanelItemSelectedBackground = 0;
    int m_shopCoinIcon = 0;
    int m_shopTabIcons[9] = {};

    // Pause menu and options menu (150-177).
    int m_pauseMenuBackground = 0;
    int m_pauseMenuScreenOverlay = 0;
    GuiButtonImages m_pauseMenuContinueButton;
    GuiButtonImages m_pauseMenuOptionsButton;
    GuiButtonImages m_pauseMenuQuitButton;
    int m_optionsMenuBackground = 0;
    int m_optionsMenuTabHighlight = 0;
    int m_pauseMenuTabIcons[4] = {};          // pause_menu_tab_icon_1 .. _4
    int m_pauseMenuTabSelectedIcons[4] = {};  // pause_menu_tab_icon_1_Selected .. _4_Selected
    int m_checkboxBackground = 0;
    int m_checkboxBackgroundDisabled = 0;
    int m_checkboxValueSlider = 0;
    int m_checkboxValueSliderDisabled = 0;

    // Slider pieces (178-191).
    int m_sliderPoint = 0;
    int m_sliderPointDisabled = 0;
    int m_sliderEndLeft = 0;
    int m_sliderMiddle = 0;
    int m_sliderEndRight = 0;
    int m_sliderEndLeftDisabled = 0;
    int m_sliderMiddleDisabled = 0;
    int m_sliderEndRightDisabled = 0;
    int m_sliderEndSelectedLeft = 0;
    int m_sliderMiddleSelected = 0;
    int m_sliderEndSelectedRight = 0;
    int m_sliderEndSelectedLeftDisabled = 0;
    int m_sliderMiddleSelectedDisabled = 0;
    int m_sliderEndSelectedRightDisabled = 0;

    // Map selector (192-197).
    int m_mapSelectorBackground = 0;
    int m_mapInstanceBackground = 0;
    int m_mapInstanceLocked = 0;
    int m_mapInstanceHighlightedBackground = 0;
    int m_mapCompletedCheck = 0;
    int m_mapCompletedUncheck = 0;

    // Multiplayer lobby (198-240).
    int m_multiplayerLobbyBackground = 0;
    int m_multiplayerSearchPopupBackground = 0;
    int m_multiplayerCurrentTeamBackground = 0;
    int m_multiplayerDraftArena = 0;
    int m_multiplayerExtremeArena = 0;
    int m_rankingsBackground = 0;
    int m_tierBackground = 0;
    int m_multiplayerOpenBeta = 0;
    int m_multiplayerLockedOutBackground = 0;
    int m_multiplayerWinsIcon = 0;
    int m_multiplayerLosesIcon = 0;
    int m_multiplayerTierClosed = 0;
    int m_multiplayerTierOpen = 0;
    int m_tierBadges[5] = {};   // tier_1 .. tier_5
    int m_tierRankingRow = 0;
    GuiButtonImages m_multiplayerButton;
    GuiButtonImages m_cancelButton;
    GuiButtonImages m_matchmakeButton;
    GuiButtonImages m_rerollButton;
    GuiButtonImages m_pageupButton;
    GuiButtonImages m_pagedownButton;

    // Controller guide, skill categories, arrows, placement, player panel (241-254).
    int m_controllerGuide = 0;
    int m_skillCategoryIcons[5] = {};
    int m_leftArrow = 0;
    int m_rightArrow = 0;
    int m_placementReadyBackground = 0;
    GuiButtonImages m_readyButton;
    int m_playerPanelBackground = 0;

    // Scroll bars, generic button and check boxes (255-280).
    int m_barGreenHorizontalLeft = 0;
    int m_barGreenHorizontalRight = 0;
    int m_barGreenHorizontalMid = 0;
    int m_barBlueHorizontalLeft = 0;
    int m_barBlueHorizontalRight = 0;
    int m_barBlueHorizontalMid = 0;
    int m_barYellowHorizontalLeft = 0;
    int m_barYellowHorizontalRight = 0;
    int m_barYellowHorizontalMid = 0;
    int m_barBackHorizontalLeft = 0;
    int m_barBackHorizontalRight = 0;
    int m_barBackHorizontalMid = 0;
    int m_barDecoration = 0;
    int m_barDecorationVertical = 0;
    int m_barRedVerticalTop = 0;
    int m_barRedVerticalBottom = 0;
    int m_barRedVerticalMid = 0;
    int m_barBackVerticalTop = 0;
    int m_barBackVerticalBottom = 0;
    int m_barBackVerticalMid = 0;
    GuiButtonImages m_guiButton;   // GUI_button_default stands in the normal place
    int m_guiCheckboxOnDefault = 0;
    int m_guiCheckboxOffDefault = 0;

    // Element icons by Element; defend, special-skill and bare-hands icons (281-294).
    int m_elementIcons[11] = {};
    int m_defendActionIcon = 0;
    int m_specialSkillsIcon = 0;
    int m_bareHandsIcon = 0;

    // Status-effect icons, reached through TeskGame::GetStatusEffectIcon (295-326).
    int m_statusEffectIcons[32] = {};

    // Tile, time-of-day, timer and lock icons; the disclaimer's confirm button (327-337).
    int m_tileIcons[4] = {};
    int m_timeIcons[3] = {};
    int m_timerIcon = 0;
    int m_lockedIcon = 0;
    AnimatedGuiImage m_confirmButtonAnimation;

    // Login, loading bar, recruitment, disclaimer (338-357).
    int m_versionCheckPanelBackground = 0;
    int m_loginPanelBackground = 0;
    GuiButtonImages m_loginButton;
    int m_loginCompletedUncheck = 0;
    int m_loginCompletedCheck = 0;
    int m_loginCaret = 0;
    int m_warningIcon = 0;
    int m_loadingBarBackground = 0;
    int m_loadingBarProgressLeft = 0;
    int m_loadingBarProgressMiddle = 0;
    int m_loadingBarProgressRight = 0;
    int m_loadingBarProgressLeftRed = 0;
    int m_loadingBarProgressMiddleRed = 0;
    int m_loadingBarProgressRightRed = 0;
    int m_recruitmentBackground = 0;
    int m_disclaimerBackground = 0;
    int m_disclaimerIcon = 0;

    // Wallet (358-389).
    int m_walletBackground = 0;
    int m_walletDetailsBackground = 0;
    int m_walletDetailsCompactBackground = 0;
    int m_walletLumexToken = 0;
    GuiButtonImages m_claimButton;
    GuiButtonImages m_refreshButton;
    GuiButtonImages m_transactionPageBackwardsButton;
    GuiButtonImages m_transactionPageForwardsButton;
    int m_walletPfp = 0;
    int m_walletClaimPopupBackground = 0;
    int m_walletTransactionsBackground = 0;
    int m_transactionPanelBackground = 0;
    int m_iconUnknown = 0;
    int m_iconWithdraw = 0;
    int m_iconBattleWon = 0;
    int m_iconRenameKobit = 0;
    int m_iconClassChange = 0;
    int m_iconPurchase = 0;
    int m_iconRepair = 0;
    int m_iconIdentify = 0;

    // Main menu buttons, battle history, inventory, Kobit selector (390-411).
    GuiButtonImages m_lumexsButton;
    GuiButtonImages m_shopButton;
    int m_battleHistoryBackground = 0;
    int m_battleHistoryRowBackground = 0;
    GuiButtonImages m_detailsButton;
    int m_inventoryBackground = 0;
    int m_kobitSelectorBackground = 0;
    int m_selectKobitPanelBackground = 0;
    int m_selectKobitPanelSelected = 0;
    GuiButtonImages m_startButton;

    // Portrait part images under media/assets/lumexbuddies/2d_portraits/ and the godly portraits
    // (412-1548). Indices are the collection record's attribute values.
    int m_portraitBoxImage = 0;
    int m_portraitBackgrounds[18] = {};
    int m_portraitHumanFaces[4] = {};              // [skin tone]
    int m_portraitEyes[5][4] = {};                 // [eye colour][skin tone]
    int m_portraitEyebrows[9][4] = {};             // [hair colour][skin tone]
    int m_portraitHumanEars[4] = {};               // [skin tone]
    int m_portraitMouths[4][4] = {};               // [expression][skin tone]
    int m_portraitRaceFaces[15] = {};              // alien, alien for hat, robot_blue, its ears, ...
    int m_portraitHair[9][13][28] = {};            // [hair colour][hair style][hat]
    int m_portraitHats[28] = {};
    int m_portraitHeadphones[15] = {};             // [race]
    int m_portraitAccessories[11] = {};
    int m_portraitTopsBySkin[36][4] = {};          // [top][skin tone]
    int m_portraitTopsByRace[36][15] = {};         // [top][race]
    int m_portraitFaceOutlines[21][6] = {};        // [row][outline]
    int m_portraitHairOutlines[13][6] = {};        // [hair style][outline]
    int m_portraitHairCapOutlines[13][6] = {};     // [hair style][outline]
    int m_portraitHoodieHairOutlines[6] = {};      // [outline]
    int m_portraitAccessoryOutlines[3][6] = {};    // necro mask, mouse, wings
    int m_portraitHatOutlines[28][6] = {};         // [hat][outline]
    int m_portraitHeadphoneOutlines[6][6] = {};    // doge, fox, zombie, skeleton, alien, human
    int m_portraitTopOutlines[36][6] = {};         // [top][outline]
    int m_godlyPortraits[10] = {};

    // Panel close and scroll buttons (1549-1560).
    GuiButtonImages m_panelCloseButton;
    GuiButtonImages m_scrollUpButton;
    GuiButtonImages m_scrollDownButton;

    // Class change panel, identify items (1561-1569).
    int m_classChangeBackground1 = 0;
    int m_classChangeBackground4 = 0;
    int m_classChangeBackground5 = 0;
    int m_classButtonBackground = 0;
    int m_classButtonBackgroundCurrentClass = 0;
    int m_classButtonBackgroundHighlight = 0;
    int m_classChangePopupBackground = 0;
    int m_identifyItemsBackground = 0;
    int m_identifyItemsPopupBackground = 0;

    // Class icons [CharacterClass][look variant: plain, alien, doge, fox, locked], class name images
    // (20 is the locked class) and the special class icons (1570-1694).
    int m_classIcons[20][5] = {};
    int m_classTexts[21] = {};
    int m_iconSkeleton = 0;
    int m_iconDragon = 0;
    int m_iconRedRobot = 0;
    int m_iconDeadKobit = 0;

    // Class arrows and confirm button; pets by companion value (1695-1750).
    int m_classDownArrow = 0;
    int m_classRightArrow = 0;
    GuiButtonImages m_confirmButton;
    int m_petMainBackground = 0;
    int m_petButtonBackground = 0;
    int m_petImages[30] = {};
    int m_petUnknownImages[30] = {};
};

// One load of the set: the file, the slot it fills, and the size the screens draw it at (which is
// also the size the sample media is painted at).
struct GuiImageLoad {
    std::string path;
    int* slot;
    int width;
    int height;
};

// Every load of the set, in load order, each filling its own slot of set.
std::vector<GuiImageLoad> ListGuiImageLoads(GuiImageSet& set);

// Index of a StatusEffect's icon in m_statusEffectIcons; -1 for Float, Cleanse and unknown values.
int StatusEffectIconIndex(int statusEffect);
