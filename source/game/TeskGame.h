#pragma once
// The one game object. It owns every subsystem's objects (through pointer members created by Init
// and freed by Shutdown) and holds the state that more than one subsystem reads. Its methods are
// spread over files by what they run, one folder each beside this header: frame/ (update, render,
// timers, camera, audio and the subsystems' life), input/, battle/, screens/, scenes/ and online/;
// TeskGame.cpp holds the life cycle (Init, Shutdown).

#include "AudioManager/SoundSystem.h"
#include "battle/CharacterContext.h"
#include "characters/LumexBuddyContext.h"
#include "core/CameraTweens.h"
#include "core/GameEnums.h"
#include "core/HitPause.h"
#include "core/MenuCursorRules.h"
#include "core/PerfGraph.h"
#include "core/ScreenEffects.h"
#include "core/WindowManager.h"
#include "gui/AnimatedGuiImage.h"
#include "gui/GuiBanner.h"
#include "gui/GuiCanvas.h"
#include "gui/GuiImageSet.h"
#include "gui/GuiWidgets.h"
#include "gui/PanelFade.h"
#include "gui/PanelFadeHooks.h"
#include "gui/screens/BattleHistoryFetcher.h"
#include "gui/screens/ShopLayout.h"
#include "render/FloatingTextManager.h"
#include "render/GpuTimer.h"
#include "render/Light.h"
#include "Networking/LoginStatus.h"
#include "Networking/PendingRestResponse.h"
#include "Networking/ReconnectBackoff.h"
#include "Networking/MatchGameLink.h"
#include "Networking/MessageHandler.h"
#include "party/BattleAIHost.h"
#include "party/BattleTurnHost.h"
#include "party/CharacterPasses.h"
#include "party/TurnQueuePanel.h"
#include "scene/SceneSequencer.h"
#include "world/MapEditor.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <rapidjson/fwd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct GLFWwindow;
namespace Lumex {
class Notification;
// The payloads the match handlers read.
class StartGameNotification; class InitNotification; class InitMultiplayerKobitTeam;
class LoadingProgresstNotification; class CursorPositionNotification; class PlacedCharacterNotification;
class RemoveCharacterNotification; class ReadyToPlayNotification; class BattleStartedNotification;
class MoveCharacterNotification; class SetDirectionCharacterNotification; class EndTurnCharacterNotification;
class AttackCharacterNotification; class EquipCharacterNotification; class DefendCharacterNotification;
class SkillCharacterNotification; class ChargeSkillCharacterNotification;
class ChargeSkillCompletedCharacterNotification; class EndMatchGameNotification;
}
class Camera;
class ActionQueue;
class CharacterManager;
class CharacterOverlaySink;
class GuiImageLoader;
class InstanceRenderer;
class ObjectManager;
class ParticleSystem;
class MapProgressionTable;
class TileManager;
class ItemManager;
class SkillDatabase;
class GuiSoundSink;
class GameSoundSink;
struct Tilezone;
struct Skill;
class PanelFadeHooks;
class Player;
class Equipment;
class Tile;
class Renderer;
class LumexBuddy;
class LumexBuddyDatabase;
class QbtFileCache;
struct LumexBuddyRecord;
class Settings;
class TrailManager;
class ProjectileManager;
class ActionEventTimeline;
class WindowManager;
class DialogBox;
class DialogBoxHost;
struct JoystickSlot;

// Viewport and perspective parameters; rewritten by Resize.
struct ProjectionSettings {
    int viewportX = 0;
    int viewportY = 0;
    int width = 0;
    int height = 0;
    float fieldOfView = 60.0f;
    float aspect = 1.0f;
};

// Holds the world update back for the first frame(s) after Init.
struct WorldHold {
    bool active = false;
    float elapsed = 0.0f;
    float duration = 0.0f;
};

// The GUI image ids (GuiImageSet) are the game object's own members; they are declared apart so the
// table that loads them needs no game object. The HUD turn queue's state is the game's own too, and the
// game is the battle flow the turn advance drives.
class TeskGame : public GuiImageSet, public TurnQueuePanel, public BattleTurnHost, public BattleAIHost, public PanelFadeHooks,
                 public SceneEventSink, public WindowListener {
public:
    static TeskGame* GetInstance();
    // True once GetInstance has created the object and Shutdown has not yet deleted it.
    static bool Exists();

    TeskGame();
    ~TeskGame();
    TeskGame(const TeskGame&) = delete;
    TeskGame& operator=(const TeskGame&) = delete;

    // Builds everything the frame loop needs. Returns false when GLFW or the window can't be
    // created; the program entry then exits with code 1.
    bool Init(Settings* settings);
    // Frees everything and deletes the game object itself. Does nothing if it doesn't exist.
    static void Shutdown();

    // Steps of Init and Shutdown, each beside the code of what it starts or frees.
    void StartFrameTimers();                              // frame/TeskGame_Timers.cpp
    void CreateRenderer();                                // frame/TeskGame_Rendering.cpp
    void CreateProjection();
    void LoadBackgroundTextures();
    void DestroyRenderer();                               // with the camera, projection and light
    void CreateCamera();                                  // frame/TeskGame_Camera.cpp
    void CreateLight();
    void StartAudioSystem(const Settings& settings);      // frame/TeskGame_Audio.cpp
    void ApplyAudioOptions(const Settings& settings);
    void CreateInstanceRenderer();                        // frame/TeskGame_Instances.cpp
    void DestroyInstanceRenderer();
    void CreateItemStore();                               // frame/TeskGame_Items.cpp
    void DestroyItemStore();
    void StartGui();                                      // screens/TeskGame_Gui.cpp
    void DestroyGuiCanvas();
    void InitFrameGraphs();                               // TeskGame.cpp
    void ApplyStartupOptions(const Settings& settings);
    void InitLoginState(const Settings& settings);        // online/TeskGame_OnlineAPI.cpp
    void StartCollectionViewer();                         // frame/TeskGame_Collection.cpp
    void ShowFirstScreen();                               // screens/TeskGame_FrontEndActions.cpp

    // The window's news (WindowListener): a new size resizes, a close request quits.
    void OnWindowResized(int width, int height) override;
    void OnWindowCloseRequested() override;

    void Update();
    void Render();
    void UpdateTimers(float dt);

    void Resize(int width, int height);
    static void InstallInputCallbacks(GLFWwindow* window);

    bool IsQuitRequested() const { return m_quitRequested; }
    void SetAnotherInstanceRunning(bool running) { m_anotherInstanceRunning = running; }
    void PollWindow();
    bool IsOnlineOnlyBuild() const { return m_onlineOnlyBuild; }
    bool IsMultiplayerMatch() const { return m_multiplayerMatch; }
    bool IsDraftMatch() const { return m_draftArena; }

    void SetGameState(int state);
    void SetCameraMode(int mode);
    void SetTurnState(int state) override;

    void SaveOptions();
    void ApplySavedOptions();

    // Loads an image file as a GUI image into imageHandle; on failure prints
    // "ERROR: Could not load image - <path>." and leaves the handle 0.
    bool LoadGuiImage(const std::string& path, int& imageHandle);

    // Input hooks called by the window system's callbacks during the event pump.
    void OnKeyPress(int key, int mods);
    void OnKeyRelease(int key, int mods);
    // A held key's repeat: only deletes in login entry (Backspace on the focused field).
    void OnKeyRepeat(int key);
    void OnCharacter(unsigned int codepoint);
    void OnMouseButton(int button, int action, int mods);
    void OnScroll(double x, double y);
    // The confirm and cancel presses and releases of the keys and mouse buttons. A press stays set
    // until the next update has taken it: a release that comes first waits for that update, so a
    // click shorter than a frame still acts. TakeLatchedPresses, after the frame's confirm and
    // cancel steps, lets the waiting releases go.
    void PressConfirmInput();
    void ReleaseConfirmInput();
    void PressCancelInput();
    void ReleaseCancelInput();
    void TakeLatchedPresses();

    // Pause predicates of the frame update.
    bool IsEffectivelyPaused() const { return m_paused && !m_multiplayerMatch; }
    bool WorldRuns() const;

    // ---- owned objects (created by Init, freed by Shutdown) ----
    WindowManager* m_windowManager;
    Settings* m_settings;
    ProjectionSettings* m_projection;
    Light* m_light;
    GuiImageLoader* m_guiImageLoader;   // the GUI layer's loader (a double in tests); not owned

    // ---- modes and states ----
    int m_gameMode;
    int m_frontEndMode;
    int m_cameraMode;
    int m_gameState;
    int m_previousGameState;
    int m_turnState;

    // ---- window and frame timing ----
    int m_windowWidth;
    int m_windowHeight;
    bool m_quitRequested;
    bool m_anotherInstanceRunning;
    bool m_paused;
    bool m_singleStep;
    WorldHold m_worldHold;
    int64_t m_previousCounter;
    int64_t m_currentCounter;
    int64_t m_counterFrequency;
    float m_dt;             // frame time step, at most 0.025 s
    float m_fps;
    double m_frameStartTime;
    float m_timeScaledDt;   // game time step
    // Reads the performance counter; tests replace it to drive frame times.
    std::function<int64_t()> m_counterSource;

    // ---- options copied from the settings record ----
    bool m_advancedRendering;
    bool m_waterReflections;
    bool m_fxaa;
    bool m_depthOfField;
    bool m_shadows;
    bool m_lighting;
    bool m_rimLighting;
    bool m_worldParticles;
    bool m_mouseControls;
    bool m_enemyOutlines;
    bool m_turnOrderGui;
    bool m_alwaysShowHp;
    bool m_mapDetails;
    bool m_battleTimer;

    // ---- build flag and what it forces ----
    bool m_onlineOnlyBuild;
    bool m_releaseRules;
    bool m_freeCamera;

    // ---- render settings ----
    glm::vec3 m_lightFocus;
    glm::vec3 m_lightOffset;
    float m_shadowTargetScale;
    static constexpr float kShadowTargetScale = 2.0f;   // the largest render target's scale
    static constexpr float kPlacementPanelFade = 0.5f;  // the placement bar fades in and out this long
    glm::vec4 m_backgroundColours[4];
    PerfGraph m_frameTimeGraph;
    PerfGraph m_cpuTimeGraph;
    PerfGraph m_gpuTimeGraph;

    // ---- camera state ----
    glm::vec3 m_cameraPresets[3];
    float m_zoomCurrent;
    float m_zoomTarget;

    // ---- world selection ----
    std::string m_regionName;
    std::string m_mapName;
    int m_gameZone;

    // ---- battle outcome ----
    bool m_battleWon;
    bool m_battleLost;
    float m_endBattleTimer;
    float m_endBattleDelay;

    // ---- online and match state ----
    bool m_matchStarted;
    bool m_multiplayerMatch;
    bool m_matchmaking;
    bool m_draftArena;
    bool m_extremeArena;
    float m_cancelMatchmakingDelay;
    float m_turnTimeLeft;
    float m_placementTimeLeft;
    bool m_rememberAccount;
    std::string m_username;
    std::string m_password;
    std::string m_accessToken;
    std::string m_refreshToken;
    std::string m_platformUserId;
    float m_tokenRefreshCountdown;
    int m_tokenClaimPercent;
    std::string m_rankingText;

    // ---- match connection (TeskGame_Networking.cpp) ----
    bool m_matchFound = false;
    bool m_opponentLeft = false;
    bool m_matchEnded = false;
    bool m_matchLoading = false;
    bool m_loadingCompleteSent = false;
    int32_t m_matchLoadTotal = 0;
    float m_opponentLoadingProgress = 0.0f;
    int64_t m_lastPingTime = 0;   // system clock in ms; never reset
    // What the connection reads and calls of the game; made before the connection that holds it.
    std::unique_ptr<Networking::MatchGameLink> m_matchLink {CreateMatchLink()};
    Networking::MessageHandler m_messageHandler {m_matchLink.get()};
    // The game's match handlers, registered where they are defined: one per case number of a
    // notification's oneof (a case without one is dropped), and the win after a lost server.
    std::map<int, std::function<void(const Lumex::Notification&)>> m_matchNotificationHandlers;
    std::function<void()> m_serverLostVictoryHandler;

    std::unique_ptr<Networking::MatchGameLink> CreateMatchLink();
    // Init: the internet check of the connection against the settings' address.
    void InitMatchConnection(const Settings& settings);
    // Frame step: advances the connection until the game is set up, then hands one queued
    // notification per frame to its handler and queues the keep-alive ping when it is due.
    void PollMatchNotifications();
    void DispatchMatchNotification(const Lumex::Notification& notification);
    // The way back from matchmaking (only while it is in progress): lobby page again, connection reset.
    void CancelMatchmaking();

    // ---- match requests, set-up and battle handlers, end of match (online/TeskGame_Match*.cpp) ----
    // Senders (main thread): each builds one request and queues it on the connection. The guarded ones
    // send nothing outside a match, and cursor, placement and ready nothing before Start_Game; the
    // others rely on their callers being in a match.
    void SendLoadingProgress() override;
    void SendLoadingComplete();
    void SendReadyToPlay();
    void SendCursorPosition(int32_t x, int32_t y);
    void SendPlaceOrRemoveCharacter(int32_t x, int32_t y, int32_t kobitIndex, bool place);
    void SendAttackTurn(int32_t kobitIndex, int32_t x, int32_t y, int32_t damage, float hitChance, bool hitOverride,
                        bool spellProcOverride, bool weaponProcOverride);
    void SendClassSkillTurn(int32_t kobitIndex, int32_t x, int32_t y, int32_t damage, float hitChance,
                            bool hitOverride, bool spellProcOverride, bool weaponProcOverride,
                            const std::string& skillId);
    void SendChargeSkillTurn(int32_t kobitIndex, int32_t x, int32_t y, const std::string& skillId, int32_t turnScore,
                             bool followCharacter);
    void SendDefendTurn(int32_t kobitIndex, int32_t x, int32_t y);
    void SendEquipTurn(int32_t kobitIndex, int32_t slot, const std::string& itemId);
    void SendSetDirectionTurn(int32_t kobitIndex, const glm::vec3& direction) override;
    // The requests built inside the move, the end of a turn, a completed charge and the win.
    void SendMoveTurn(int32_t kobitIndex, int32_t x, int32_t y);
    void SendEndTurn(int32_t kobitIndex, bool reduceTimer);
    void SendChargeSkillCompleted();
    void SendWin();
    // End of the REST pass: LoadingComplete once, the frame after the last roster character exists.
    void CheckMatchLoadingComplete();
    // The side of a match: the second team or not, with the character manager's side and the camera
    // and light offsets; a single-player start puts the first side back.
    void ApplyMatchSide(bool secondTeam);
    // Handlers of the match's notifications, registered by the constructor (RegisterMatchHandlers).
    void RegisterMatchHandlers();
    void OnStartGameNotification(const Lumex::StartGameNotification& payload);
    void OnInitNotification(const Lumex::InitNotification& payload);
    void OnInitMultiplayerKobitTeam(const Lumex::InitMultiplayerKobitTeam& payload);
    void OnLoadingProgressNotification(const Lumex::LoadingProgresstNotification& payload);
    void OnCursorPositionNotification(const Lumex::CursorPositionNotification& payload);
    void OnPlacedCharacterNotification(const Lumex::PlacedCharacterNotification& payload);
    void OnRemoveCharacterNotification(const Lumex::RemoveCharacterNotification& payload);
    void OnReadyToPlayNotification(const Lumex::ReadyToPlayNotification& payload);
    void OnBattleStartedNotification(const Lumex::BattleStartedNotification& payload);
    void OnMoveCharacterNotification(const Lumex::MoveCharacterNotification& payload);
    void OnSetDirectionCharacterNotification(const Lumex::SetDirectionCharacterNotification& payload);
    void OnEndTurnCharacterNotification(const Lumex::EndTurnCharacterNotification& payload);
    void OnAttackCharacterNotification(const Lumex::AttackCharacterNotification& payload);
    void OnEquipCharacterNotification(const Lumex::EquipCharacterNotification& payload);
    void OnDefendCharacterNotification(const Lumex::DefendCharacterNotification& payload);
    void OnSkillCharacterNotification(const Lumex::SkillCharacterNotification& payload);
    void OnChargeSkillCharacterNotification(const Lumex::ChargeSkillCharacterNotification& payload);
    void OnChargeSkillCompletedCharacterNotification(const Lumex::ChargeSkillCompletedCharacterNotification& payload);
    void OnOpponentLeftGameNotification();
    void OnEndMatchGameNotification(const Lumex::EndMatchGameNotification& payload);
    // The won state with the match's rewards (ids: count of them, or none).
    void ShowMatchVictory(float reward, int32_t count, const std::vector<std::string>* ids);
    // The payload's User_Id is the logged-in player's, byte for byte.
    bool IsOwnMatchUser(const std::string& userId) const;
    // The character a battle notification names by its wire index (see TeskGame_MatchBattle.cpp).
    Player* FindMatchCharacter(int32_t characterIndex, bool own) const;
    // Nobody walks, turns or waits for a hit to play out: a replayed action may follow.
    bool IsMatchReplaySettled() const;
    std::string m_matchUserId;
    std::string m_opponentUserId;
    bool m_opponentReady = false;
    bool m_turnMenuRefresh = false;   // a turn ended: the turn menu is shown afresh
    float m_matchTokenReward = 0.0f;
    int32_t m_matchItemRewardCount = 0;
    std::vector<std::string> m_matchItemRewardIds;
    // Battle notifications wait here, in order, while an earlier replay still plays out.
    std::deque<std::shared_ptr<Lumex::Notification>> m_heldMatchNotifications;
    int m_matchHoldFrames = 0;

    // ---- collection viewer ----
    int m_viewerIndex;
    int m_viewerRecordCount;
    float m_viewerAdvanceTimer;
    float m_viewerAdvanceInterval;
    bool m_viewerRecording;
    float m_viewerClock;
    float m_displayClock;
    // The viewer clock when each record came and went in the last pass (sized on the first advance), and
    // the viewer step of the frame update (frame/TeskGame_CollectionViewer.cpp).
    std::vector<float> m_viewerStartTimes;
    std::vector<float> m_viewerEndTimes;
    void UpdateCollectionViewer(float dt);
    void AdvanceCollectionViewer();
    // Shows the record and restarts the model's auto emote (and, recording, the record's start time).
    void StartViewerRecord(int index);
    void ExportLumexBuddyTimestamps();
    // The character viewer's keys (input/TeskGame_Input.cpp): true when the press was the viewer's.
    bool PressViewerKey(int key, bool debugControls);
    void ReleaseViewerKey(int key);
    // One step of a trait of the viewed record, its rules, and the model assembled again.
    void EditViewerRecord(LumexBuddyRecord& record, int32_t LumexBuddyRecord::*trait, int32_t count, bool raceRules,
                          bool costumeLinking, bool fitDerived);
    // Ambient motes round the battle map or the viewer's stage, sparks of the forging hammer
    // (frame/TeskGame_WorldParticles.cpp).
    void UpdateWorldParticles(float dt);
    float m_worldParticleTimer = 0.0f;
    float m_worldParticleInterval = 0.075f;

    // ---- items and skills ----
    ItemManager* m_itemManager;         // the item store (created by Init, freed by Shutdown)
    SkillDatabase* m_skillDatabase;     // the skill database (created by Init, freed by Shutdown)

    // ---- item tables (TeskGame_Items.cpp) ----
    // Run once by Init: clears the party roster, adds the equipment catalogue and the further item
    // definitions to the item store, then grants the open-beta equipment.
    void BuildItemTables();
    void BuildEquipmentCatalogue();
    void RegisterItemDefinitions();
    // Adds one of each open-beta item to the inventory; only in the online-only build. Also run by
    // the online inventory reply after it has emptied the inventory.
    void GrantOpenBetaEquipment();
    // Tears down the party roster (the character manager's ClearPartyRoster); empty until a
    // character manager exists.
    std::function<void()> m_clearPartyRoster;

    // ---- GUI ----
    // Drawing primitives. Text positions measure y upward from the window's bottom edge and the text
    // stands on that line; image rectangles have their top-left corner at (x, y), y downward.
    void DrawText(const char* font, float size, const GuiColour& colour, float x, float y, const char* text,
                  bool centre, bool right);
    // Writes min x, min y, max x, max y (y downward) of the text at (x, H - y); bounds may be null.
    void MeasureText(const char* font, float size, const GuiColour& colour, float x, float y, const char* text,
                     float* bounds);
    void DrawTextBox(const char* font, float size, const GuiColour& colour, float x, float y, float width,
                     const char* text, bool centre);
    void DrawOutlinedText(const char* topFont, const char* underFont, float size, const GuiColour& underColour,
                          const GuiColour& topColour, float x, float y, const char* text, bool centre, bool right);
    void DrawStrokedText(const char* font, float size, float strokeWidth, const GuiColour& textColour,
                         const GuiColour& strokeColour, float x, float y, const char* text, bool right);
    void DrawShadowedText(const char* font, float size, float shadowSize, const GuiColour& textColour,
                          const GuiColour& shadowColour, float x, float y, const char* text, bool centre,
                          bool right);
    void DrawGuiImage(float x, float y, float w, float h, float alpha, int image);

    // The widget registry.
    void AddGuiButton(const std::string& name, float x, float y, float w, float h, int imageNormal, int imageHover,
                      int imagePressed, int imageDisabled, const float* alpha, int index, int page, int action);
    void AddGuiSlider(const std::string& name, float x, float y, float w, float h, int index, int page,
                      int sliderId);
    GuiButton* FindGuiButton(const std::string& name);
    GuiSlider* FindGuiSlider(const std::string& name);
    void DisableGuiButton(const std::string& name);
    void EnableGuiButton(const std::string& name);
    void DisableGuiLabel(const std::string& name);
    void EnableGuiLabel(const std::string& name);
    // Deletes the page's buttons and sliders (every page's with 0) and closes the page.
    void RemoveGuiPage(int page);
    // Marks the page built (once) and lays out its elements for the current window size.
    void BuildGuiPage(int page);
    // The page layouts (TeskGame_GuiLayouts*.cpp): register one page's buttons and sliders; pages of
    // the other half are left alone.
    void LayOutFrontEndPage(int page);
    void LayOutBattlePage(int page);
    void UpdateGuiHover();
    void UpdateGuiSliders();
    bool IsCursorOverGuiElement();
    bool IsCursorOverGui();
    void OnLeftMousePress();
    void OnGuiMouseRelease();
    // The click dispatch (TeskGame_GuiDispatch.cpp): the action of a released button's code.
    void RunGuiButtonAction(int action);
    // Login fields: the cleared one takes typing; an empty other one shows its placeholder.
    void FillLoginPlaceholders(bool clearUserName, bool clearPassword);
    void LoginAsConfiguredPlayer(int player);
    void ToggleHoveredRecruit();
    void OpenOptionsMenuFrom(int page);
    void LeaveWalletForMainMenu();
    // The wallet and the shop move the shared menu cursor over their own rows and buttons: leaving
    // the main menu for them keeps its row, coming back puts the highlight on it again.
    void KeepMainMenuRow();
    void ReturnToMainMenuRow();
    // Equips the roster character with the pet when a free copy of its item type is owned.
    void EquipFreeRosterPet(const char* name, int itemType);
    // The shop's row under the cursor: its item becomes m_shopItemId and, when affordable, the buy popup opens.
    void ShopSelectItem();
    // The equipment change list shows weapon-class tab n (tab 0 when the class has fewer), from its first row.
    void SelectEquipmentChangeTab(int tab);
    // The class-change list's row becomes the popup's target class and the popup opens.
    void ClassChangeSelectClass();
    // The roster character plays its attack once, timed as an attack of its kind without a target.
    void PlayRosterDebugAttack();

    // Panel fades.
    void SetTurnMenuPanelVisible(bool visible);
    void SetActionMenuPanelVisible(bool visible);
    void SetSkillMenuPanelVisible(bool visible);
    void SetItemMenuPanelVisible(bool visible);
    void SetShopPanelVisible(bool visible);
    void SetPopupPanelVisible(bool visible, bool spellTargetMode, bool purchaseMode);
    void SetActionBannerPanelVisible(bool visible);
    void SetTooltipPanelVisible(bool visible);
    void SetEquipMenuPanelVisible(bool visible);
    void SetEquipChangePanelVisible(bool visible);
    void SetSkillSelectPanelVisible(bool visible);
    void SetClassChangePanelVisible(bool visible);
    void SetIdentifyItemPanelVisible(bool visible);
    void SetRosterAbilitiesPanelVisible(bool visible);
    void SetAbilityListPanelVisible(bool visible);
    void SetActiveCharacterPanelVisible(bool visible);
    void SetTargetCharacterPanelVisible(bool visible);
    void SetTargetPreviewPanelVisible(bool visible);
    void SetMainMenuPanelVisible(bool visible, bool delayed);
    void SetMultiplayerLobbyPanelVisible(bool visible);
    void SetLoginPanelVisible(bool visible);
    void SetLoadingPanelVisible(bool visible);
    void SetRecruitmentPanelVisible(bool visible);
    void SetDisclaimerPanelVisible(bool visible);
    void UpdatePanelFades(float dt);
    void UpdatePauseMenuFade(float dt);
    // Creates the drawing layer with the four fonts and makes it the GUI image loader (Init).
    void InitGuiContext();
    // The GUI image set (TeskGame_GuiImages.cpp): every load of ListGuiImageLoads in order, a missing
    // file leaving its slot 0 with its error line; then ApplySavedOptions. Release deletes each id once.
    void LoadGuiImages();
    void ReleaseGuiImages();
    // The image id of a StatusEffect's icon; 0 for Float, Cleanse and values outside the enumeration.
    int GetStatusEffectIcon(int statusEffect) const;
    // The GUI render pass and the screen rectangles of the banner and the HUD divider
    // (TeskGame_GuiRender.cpp).
    void RenderGui();
    void QueueBannerQuads();
    void QueueHudDividerQuads();
    // The GUI part of ApplySavedOptions: menus, popups, tooltip, bounces and every fade back to start.
    void ResetGuiState();

    GuiCanvas* m_guiCanvas = nullptr;            // created at Init, freed at Shutdown
    GuiSoundSink* m_guiSounds = nullptr;         // not owned; null plays nothing
    PanelFadeHooks* m_panelFadeHooks = nullptr;  // not owned

    std::vector<std::unique_ptr<GuiButton>> m_buttons;
    std::vector<std::unique_ptr<GuiSlider>> m_labels;
    std::vector<int> m_openGuiPages;
    glm::vec2 m_guiOrigin {0.0f, 0.0f};
    bool m_leftMouseHeld = false;
    bool m_cameraDragActive = false;
    float m_lumexBalance = 0.0f;
    bool m_lumexBalanceKnown = false;    // a balance reply came this session: m_lumexBalance is the account's
    // Why the last balance request failed (a LoginStatus, with the HTTP status of a server error);
    // LOGIN_STATUS__NONE once one succeeds. The wallet and the shop show its line.
    int m_lumexBalanceFailure = LOGIN_STATUS__NONE;
    long m_lumexBalanceFailureStatus = 0;
    // That line ("Cannot reach the server", "Server error (500)", ...), empty while nothing failed.
    std::string LumexBalanceFailureText() const;

    // What the online pages are laid out from; the replies that fill them come with the online actions.
    int m_recruitOptionCount = 0;                                   // recruits of the last recruits reply
    bool m_hasTimeout = false;                                      // locked out of multiplayer matches
    bool m_transactionsOpen = false;                                // the wallet shows its transaction list
    bool m_claimPopupOpen = false;                                  // the wallet shows its claim popup
    std::shared_ptr<rapidjson::Document> m_transactionsDocument;    // the last balance reply, whole
    int m_transactionsPage = 0;                                     // from 0
    int m_transactionsPerPage = 8;
    std::shared_ptr<rapidjson::Document> m_battleHistory;           // the newest battle-history page
    std::atomic<int> m_battleHistoryPage {0};                       // from 0; the fetch thread reads it

    // Menus and lists.
    int m_menuCursor = 0;
    int m_listScrollOffset = 0;
    int m_menuColumn = 0;
    int m_listTab = 0;
    int m_pauseMenuCursor = 0;
    int m_optionsTab = 0;
    int m_optionsRow = 0;
    bool m_optionsMenuOpen = false;
    bool m_optionsSliderActive = false;
    int m_skillMenuCategory = 0;
    int m_selectedEquipSlot = 0;
    int m_equipListKind = 0;
    int m_savedMenuCursor = 0;
    int m_mainMenuReturnRow = -1;   // the main-menu row under the wallet or the shop; -1 none
    int m_shopTab = 0;
    int m_inventoryTab = 0;
    int m_skillSelectKind = 0;
    int m_abilityClass = 0;
    int m_abilityKind = 0;
    Player* m_rosterCharacter = nullptr;
    int m_selectedRosterIndex = 0;   // the roster member chosen in the Kobit selector; it explores
    int m_classChangeTarget = 0;
    bool m_classChangeConfirmOpen = false;
    float m_menuSlideOffset = 0.0f;
    MenuSlide m_menuSlide;
    bool m_turnMenuOpening = false;

    // Popups and tooltip.
    int m_popupChoice = 0;
    bool m_popupSpellTarget = false;
    bool m_popupPurchase = false;
    bool m_shopPopupOpen = false;
    std::string m_shopItemId;   // the item last chosen in the shop; empty when the row held none
    bool m_identifyPopupOpen = false;
    std::string m_tooltipTitle;
    std::string m_tooltipText;
    std::string m_tooltipDetail;
    int m_tooltipIcon = 0;
    bool m_tooltipLocked = false;
    int m_tooltipElement = 0;
    float m_tooltipX = 0.0f;
    float m_tooltipY = 0.0f;
    float m_actionTooltipHeight = 0.0f;

    // Selection cursor, caret and login fields.
    float m_cursorX = 0.0f;
    float m_cursorY = 0.0f;
    float m_cursorWidth = 0.0f;
    float m_cursorHeight = 0.0f;
    float m_cursorBounce = 0.0f;
    float m_pauseCursorBounce = 0.0f;
    CursorBounce m_cursorBounceState;
    CursorBounce m_pauseCursorBounceState;
    int m_caretBlink = 0;
    float m_caretBlinkTimer = 0.0f;
    bool m_userNameFieldActive = false;
    bool m_passwordFieldActive = false;

    // Debug switches.
    bool m_hideGui = false;
    bool m_debugInfo = false;
    bool m_debugGraphs = false;
    bool m_debugMenuOpen = false;
    int m_debugMenuSelection = 0;
    int m_debugMenuCount = 0;

    // Layout constants.
    float m_menuOverlayFactor = 0.0f;
    float m_hudMargin = 0.0f;

    // Banner and battle clock.
    GuiBanner m_banner;
    float m_battleClock = 0.0f;   // seconds spent in the current battle

    // Panel fades.
    PanelFade m_turnMenuFade;
    PanelFade m_actionMenuFade;
    PanelFade m_skillMenuFade;
    PanelFade m_itemMenuFade;
    PanelFade m_shopFade;
    PanelFade m_popupFade;
    PanelFade m_actionBannerFade;
    TooltipFade m_tooltipFade;
    PanelFade m_pauseMenuFade;
    PanelFade m_placementFade;
    PanelFade m_equipMenuFade;
    PanelFade m_equipChangeFade;
    PanelFade m_rosterSkillsFade;
    PanelFade m_skillSelectFade;
    PanelFade m_rosterClassFade;
    PanelFade m_classChangeFade;
    PanelFade m_identifyItemFade;
    PanelFade m_rosterAbilitiesFade;
    PanelFade m_abilityListFade;
    PanelFade m_petsFade;
    PanelFade m_activeCharacterFade;
    PanelFade m_targetCharacterFade;
    PanelFade m_targetPreviewFade;
    PanelFade m_battleHudFade;
    PanelFade m_mainMenuFade;
    PanelFade m_mapSelectorFade;
    PanelFade m_kobitSelectorFade;
    PanelFade m_lobbyFade;
    PanelFade m_walletBadgeFade;
    PanelFade m_walletFade;
    PanelFade m_battleHistoryFade;
    PanelFade m_inventoryFade;
    PanelFade m_loginFade;
    PanelFade m_loadingFade;
    PanelFade m_recruitmentFade;
    PanelFade m_disclaimerFade;
    std::vector<Player*> m_actionTargets;   // the characters the target preview panels show
    // The rewards block of the victory screen: the panel fades count the delay down, then the timer up.
    struct RewardsPanel {
        bool armed = false;
        float timer = 0.0f;
        float showDelay = 0.0f;
        bool revealed = false;   // the block has been shown this battle
    } m_rewardsPanel;

    // ---- renderer and camera ----
    Renderer* m_renderer;
    Camera* m_camera;
    // Never set by the game: the scene is drawn orthographic unless this is on.
    bool m_perspective;
    // Indexes of the ten named render targets, in creation order.
    int m_mainDeferredRenderingTarget;
    int m_mainDeferredRenderingPositionToTarget;
    int m_depthOfFieldFocusTarget;
    int m_depthOfFieldOutOfFocusTarget;
    int m_shadowTarget;
    int m_refractionMaskTarget;
    int m_reflectionTarget;
    int m_reflectionBlurTarget;
    int m_refractionTarget;
    int m_fxaaTarget;
    // GL names of the twelve background images, in the order of kBackgroundTextureNames.
    int m_backgroundTextures[12];

    // Creates (index -1) or recreates the ten render targets at the window size.
    void CreateRenderTargets(bool recreate);
    // The front end shows its 3D scene: in the Kobit selector once the main menu has faded out, in
    // the main menu while the Kobit selector is still fading.
    bool IsFrontEndSceneShown() const;
    // GL name of one of the twelve background images (0 for an unknown name or a missing file).
    unsigned int GetBackgroundTexture(const std::string& fileName) const;
    // The backdrop behind the scene; record is the collection record shown, or null.
    void RenderBackdrop(const LumexBuddyRecord* record);
    void RenderViewerBackdrop(const LumexBuddyRecord* record);
    void RenderPostProcessing();

    // ---- collection database ----
    LumexBuddyDatabase* m_lumexBuddyDatabase;
    // Creates the database; in the character viewer mode also imports the full collection file,
    // generates the collection, prints its statistics and builds the attribute lists.
    void InitCollectionDatabase();
    void ShutdownCollectionDatabase();
    // The viewer model (scale 0.5) shown by the front end and the character viewer, with the part-file
    // cache and the context every character model is given. The model holds GL buffers: it goes
    // before GLFW terminates, the database after.
    LumexBuddy* m_lumexBuddy = nullptr;
    QbtFileCache* m_lumexBuddyPartCache = nullptr;
    LumexBuddyContext m_lumexBuddyContext;
    void CreateViewerModel();
    void DestroyViewerModel();
    // The viewer model's frame passes (TeskGame_ViewerModel.cpp): it shows in the character viewer and
    // in the front end while its scene is shown.
    bool ShowsViewerModel() const;
    void UpdateViewerModelMatrices();
    void RenderViewerModelShadow();
    void RenderViewerModel();
    void RenderViewerModelMask();

    // ---- instanced models (TeskGame_Instances.cpp) ----
    InstanceRenderer* m_instanceRenderer;
    // What every shadow-depth and lit pass takes: the light's eye (the light record's position), its
    // target (the light focus point), the extent (camera distance + 2) and the Shadow target's depth
    // texture (0 while that target doesn't exist).
    struct ShadowParameters {
        glm::vec3 lightPosition;
        glm::vec3 lightTarget;
        float extent;
        uint32_t shadowMap;
    };
    ShadowParameters GetShadowParameters() const;
    // The instanced scene passes; each does nothing without the instanced renderer, camera or light.
    void RenderInstancesShadowDepth();
    void RenderInstances(bool translucent);
    void RenderInstanceMasks();

    // ---- tile grid and world objects (TeskGame_World.cpp) ----
    ObjectManager* m_objectManager = nullptr;   // the world objects of the loaded map
    TileManager* m_tileManager = nullptr;       // the grid, its tiles, movement graph and tileset models
    MapProgressionTable* m_mapProgression = nullptr;   // completion and rating per map (save/progression.dat)
    // Init steps 19 and 20: the world objects, then the tile manager linked to them, with its
    // tileset models.
    void CreateWorldObjects();
    // The world objects hand picked-up items to the item store (or to nothing once it is gone).
    void LinkItemStoreToWorldObjects();
    void CreateTileManager();
    // Shutdown: the tile manager at step 4, the world objects at step 6.
    void DestroyTileManager();
    void DestroyWorldObjects();
    // Copies the modes, states and flags the world reads into the tile manager's view.
    void RefreshWorldView();

    // ---- map editor (screens/TeskGame_MapEditor.cpp; the edits are world/MapEditor.h) ----
    // Init step 36: the 31 control rectangles and the editor's first state.
    void LayoutMapEditorPanel();
    // The GUI render's panel in GameMode Map Editor.
    void DrawMapEditorPanel();
    // The control whose rectangle holds the cursor strictly inside, or -1.
    int FindMapEditorControl() const;
    bool IsMapEditorCheckBoxOn(int control, const Tile* tile) const;
    // A left press over the panel: the control's edit (the import and a raised tile's jump here).
    void RunMapEditorAction(int control);
    void ImportEditorMap();
    MapEditorState m_mapEditor;
    std::array<MapEditorRect, kMapEditorControlCount> m_mapEditorRects {};

    // ---- battle characters (TeskGame_Characters.cpp) ----
    CharacterManager* m_characterManager = nullptr;   // every battle character and the class tables
    CharacterContext m_characterContext;              // what the characters read of the game
    BattleRandomSource m_battleRandom;                // every battle draw; tests install a scripted one
    // Init step 21: the manager with its services, linked to the tile manager. Shutdown step 3.
    void CreateCharacterManager();
    void DestroyCharacterManager();
    CharacterOverlaySink* m_characterOverlays = nullptr;   // the characters' overhead texts and images
    // The characters' frame passes: water masks (render step 11.3), facing arrows and turn marker
    // (world scene step 4.2-4.3), movement path and preview (5), objects in view (7-8), and the
    // overhead markers (render step 12).
    void RenderCharacterMasks();
    void RenderCharacterIndicators();
    void RenderCharacterMovementPath();
    void RenderOwnedObjectsOfCurrentCharacter();
    void RenderCharacterOverlays();
    // What the character manager's draw passes read of the game this frame.
    CharacterDrawState GetCharacterDrawState() const;
    CharacterPassView GetCharacterPassView() const;

    // ---- queue of charged actions, turn advance and HUD turn queue (TeskGame_TurnQueue.cpp) ----
    ActionQueue* m_actionQueue = nullptr;
    // Init step 22: the queue, linked to the character manager and the turn queue. Shutdown step 4.
    void CreateActionQueue();
    void DestroyActionQueue();
    // One end-of-turn status phase (Poison, Burn, Regen): applied once, after its start delay.
    struct StatusPhase {
        bool applied = false;
        float delay = 0.0f;
        float timer = 0.0f;   // counts the phase down once its hit reactions have started
    };
    StatusPhase m_poisonPhase;
    StatusPhase m_burnPhase;
    StatusPhase m_regenPhase;
    Skill* m_selectedSkill = nullptr;   // the skill of the action being chosen or fired; not owned
    // The battle flow of the turn advance.
    void StartStatusPhase(int turnState) override;
    void CloseTurnPanels() override;
    void FocusChargedAction(const QueuedAction& action, const glm::vec3& focus, const glm::vec3& targetPoint) override;
    void StartChargedAction(QueuedAction& action) override;
    bool IsBattleDecided() const override;
    void PassTurnFromKnockedOutCharacter() override;
    // The queued action with an actor and the highest score (the first on ties); with nonNegative only
    // among scores of 0 or more. Null when none.
    QueuedAction* GetPendingQueuedAction(bool nonNegative) const;
    // The queued action Charged Attack fired: kept from its start until it completes, so the step never
    // completes another owner's action that has come to the top meanwhile. While none is kept (or it has
    // left the queue) the pending one.
    QueuedAction* GetFiringChargedAction() const;
    QueuedAction* m_firingChargedAction = nullptr;
    // The character the camera follows: in Charged Attack the pending action's actor, else the current one.
    const Player* GetCameraActingCharacter() const;
    // The column of turn-queue entries with its two titles; drawn by the battle HUD.
    void RenderTurnQueuePanel();

    // ---- particles, trails, floating texts and screen effects (TeskGame_Effects.cpp) ----
    ParticleSystem* m_particleSystem = nullptr;
    TrailManager* m_trailManager = nullptr;
    FloatingTextManager* m_floatingTextManager = nullptr;
    ScreenFade m_screenFade;               // the black fade overlay
    ScreenTransition m_screenTransition;   // the square-grid transition
    Letterbox m_letterbox;                 // the black bars at the top and bottom
    GpuTimer m_gpuTimer;                   // the "GPU Time" graph's measurements
    // Init steps 16, 25 and 26; Shutdown steps 5 and 6.
    void CreateParticleSystem();
    void CreateTrailManager();
    void CreateFloatingTextManager();
    void DestroyFloatingTextManager();
    // The floating texts' drawing: the shadowed GUI text, centred.
    FloatingTextDrawer GetFloatingTextDrawer();
    void DestroyTrailManager();
    void DestroyParticleSystem();
    // No tile reveal is running (the tile manager's reveal clock has reached its duration); a pass
    // that asks also ends the reveal by setting the duration to 0.
    bool NoRevealRunning();
    // Render step 10's debug overlay: axes, the light's box and the movement graph, as debug lines.
    void QueueDebugGeometry();
    // Render step 13: the two letterbox bars as screen rectangles.
    void QueueLetterboxBars();

    // ---- projectiles (TeskGame_Projectiles.cpp) ----
    ProjectileManager* m_projectileManager = nullptr;
    // Init step 18 (with its models) and Shutdown step 6.
    void CreateProjectileManager();
    void DestroyProjectileManager();
    // Render step 10's debug overlay: a translucent white box at each projectile still flying.
    void QueueProjectileDebugBoxes();

    // ---- action event timeline (TeskGame_ActionTimeline.cpp) ----
    ActionEventTimeline* m_actionEventTimeline = nullptr;
    // Init step 17 (empty) and Shutdown step 5.
    void CreateActionEventTimeline();
    void DestroyActionEventTimeline();
    // The timeline plays: battle input, clocks and HUD wait for it.
    bool IsActionTimelineRunning() const;
    // The scene of the current game mode (render step 9); the water pass draws it again without the
    // world's translucent instances.
    void RenderScene(bool waterPass);
    void RenderWorldScene(bool transparency);
    // Range highlights and cursor selectors over the battle grid, when the state shows them.
    void RenderGridOverlays();
    void RenderRangeAndCursor();
    void RenderViewerScene(bool transparency);
    void RenderPartyRosterScene();
    // The collection record the viewer shows, or null.
    const LumexBuddyRecord* GetViewerRecord() const;
    // A shiny record, or one holding the Blacksmith Hammer, shows particles in the viewer.
    static bool RecordShowsParticles(const LumexBuddyRecord* record);

    // ---- REST client (TeskGame_OnlineAPI.cpp) ----
    std::string m_backendUrl;        // backend base address, no trailing '/' (settings.ini [Online])
    std::string m_clientCredential;  // the token request's client credential (settings.ini [Online])
    std::string m_walletAddress;     // "address" of the last wallet reply; empty after a 404
    int m_loginStatus = LOGIN_STATUS__NONE;
    long m_loginFailureStatus = 0;        // the HTTP status a LOGIN_STATUS__SERVER_ERROR line shows
    bool m_loginInProgress = false;
    bool m_versionAccepted = false;
    bool m_versionRefused = false;        // a version answer that is not this build's (or another instance)
    bool m_loginAfterVersionCheck = false; // LOGIN was pressed while the version was not yet accepted
    // Game time to the next version check after one got no version answer; below 0 when none is due.
    float m_versionRetryCountdown = -1.0f;
    Networking::ReconnectBackoff m_versionCheckBackoff;
    bool m_tokenRequestIsRefresh = false; // what the token request in flight asked for
    // One slot per endpoint, in the order of the per-frame pass.
    PendingRestResponse m_versionResponse;
    PendingRestResponse m_loginResponse;
    PendingRestResponse m_walletResponse;
    PendingRestResponse m_accountResponse;
    PendingRestResponse m_registerAccountResponse;
    // Init's first screen: the version check, or the login page once the version is accepted.
    void StartLoginScreen();
    void CheckGameVersion();
    // Sends the token request: the form's name and password, or with refresh the refresh token.
    void RequestLogin(bool refresh);
    void RequestWallet();
    void RequestAccount();
    void RequestRegisterAccount();
    // Once per frame: collects every arrived reply, logs it and applies it; runs the token refresh.
    void ProcessOnlineResponses();
    // The console logs of a request and a response; secrets show as "<redacted>".
    static void LogRestRequest(std::string url, Networking::Http::Header header, std::string body);
    static void LogRestResponse(Networking::Http::Response response);
    // The party from the backend: owned Kobits, recruits, inventory and equipment (slots 6 to 12 of the
    // pass, in this order), and what their replies fill besides the front-end members below.
    bool m_kobitsReceived = false;                 // an owned-Kobit reply has been applied
    std::string m_recruitOptionKobitId[12];        // "kobitId" of each recruit option, sent back when chosen
    PendingRestResponse m_recruitCharactersResponse;
    PendingRestResponse m_updateRecruitsResponse;
    PendingRestResponse m_accountCharactersResponse;
    PendingRestResponse m_ownedKobitsResponse;
    PendingRestResponse m_inventoryResponse;
    PendingRestResponse m_getEquipmentResponse;
    PendingRestResponse m_setEquipmentResponse;
    void RequestRecruitCharacters();
    // Sends the ids of the first three marked recruit options.
    void RequestUpdateRecruits();
    void RequestAccountCharacters();
    void RequestOwnedKobits();
    void RequestInventory();
    void RequestGetEquipment();
    void RequestSetEquipment();
    // The owned-Kobit reply: queues each listed Kobit the party roster neither holds nor has queued.
    void ApplyOwnedKobitsReply(const Networking::Http::Response& response);
    // The two equipment bodies, from the party roster as it is now.
    std::string BuildGetEquipmentBody() const;
    std::string BuildSetEquipmentBody() const;
    // The token and the consumables (slots 13 to 19 of the pass): balance, pending claim, claim, class
    // change, price list, buy, use; the shop, wallet and roster actions send them.
    bool m_hasPendingClaim = false;                // the backend reports a claim in progress
    float m_pendingClaimAmount = 0.0f;
    std::string m_buyConsumableId;                 // what the buy request in flight sent; its reply credits it
    PendingRestResponse m_lumexBalanceResponse;
    PendingRestResponse m_pendingClaimResponse;
    PendingRestResponse m_claimLumexResponse;
    PendingRestResponse m_classChangeResponse;
    PendingRestResponse m_consumablesConfigResponse;
    PendingRestResponse m_buyConsumableResponse;
    PendingRestResponse m_useConsumableResponse;
    void RequestLumexBalance(int limit, int offset);
    void RequestPendingClaim();
    void RequestClaimLumex();
    void RequestClassChange(int newClass, int kobitIndex);
    void RequestConsumablesConfig();
    // Buys one of the consumable on the shop's cursor row.
    void RequestBuyConsumable();
    void RequestUseConsumable(const std::string& consumableId);
    // The balance reply: the balance, the transactions document (one parse) and the wallet pages.
    void ApplyLumexBalanceReply(const Networking::Http::Response& response);
    // The multiplayer standing (slots 20 to 24): statistics, ranking, leaderboard page, users'
    // statistics, time-outs. m_rankingText holds the tier's name.
    float m_eloScore = 0.0f;
    int m_numWins = 0;
    int m_numLoses = 0;
    int m_rank = -1;                               // -1: unranked in the arena
    int m_leaderboardOffset = 0;                   // of the shown page from the own rank, a multiple of 10
    int m_totalUsers = 0;
    float m_rankPercentile = 0.0f;
    int m_rankTier = 0;                            // 1 (best) to 5; 0 before any statistics
    int m_rankStars = 0;
    float m_rewardMultiplier = 0.0f;
    int m_leaderboardCount = 0;                    // rows held, 0 to 10
    std::string m_leaderboardUserIds[10];
    std::string m_leaderboardNames[10];
    float m_leaderboardPoints[10] = {};
    int m_leaderboardWins[10] = {};
    int m_leaderboardLoses[10] = {};
    int m_leaderboardPositions[10] = {};
    int m_timeoutMinutes = 0;
    PendingRestResponse m_multiplayerStatsResponse;
    PendingRestResponse m_playerRankingResponse;
    PendingRestResponse m_leaderboardPageResponse;
    PendingRestResponse m_usersStatsResponse;
    PendingRestResponse m_playerTimeoutsResponse;
    void RequestMultiplayerStats();
    void RequestPlayerRanking();
    // Empties the rows and asks for the page at relativeOffset from the own rank.
    void RequestLeaderboardPage(int relativeOffset);
    void RequestUsersStats();
    void RequestPlayerTimeouts();
    // The battle log's page from the search service (with the local media/battle_history_<page>.json in
    // its place when that holds JSON); no value on failure. Reads no game member: it runs on a worker.
    static std::shared_ptr<rapidjson::Document> FetchBattleHistoryPage(const std::string& searchServiceUrl, int page,
                                                                       long timeoutMs);

    // ---- music (TeskGame_Audio.cpp) ----
    // One music stream at a time, faded by the game object itself; it plays on the master group.
    void PlayExplorationMusic();
    void PlayPlacementMusic();
    // Zone 1 (grass; "map2" plays the forest music), 2 (sand) and 4 (cave) have battle music; any
    // other zone stops the music and leaves silence.
    void PlayBattleMusic(int zone);
    // Fades the music out over 2 s from level 1; nothing happens before a music has started.
    void FadeOutMusic();
    // Update step 5: the music fade and volume, the listener from the camera, the sound system update.
    void UpdateAudio(float dt);

    ChannelHandle m_musicChannel;
    SoundHandle m_musicSound;   // owned: released when the music changes
    bool m_musicFadeActive = false;
    bool m_musicFadeIn = false;
    float m_musicFadeLevel = 0.0f;
    float m_musicFadeElapsed = 0.0f;
    float m_musicFadeDuration = 1.0f;


    // ---- state switches and cues (TeskGame_States.cpp) ----
    int GetGameMode() const { return m_gameMode; }
    // A menu cue (1 menuChange, 2 menuPress) naming the last open GUI page.
    void PlayMenuSound(int soundEventType);
    // Starts (or replaces) the camera zoom tween; the camera update advances it.
    void StartTween(float change, float duration, EasingFunction easing);
    // Fade the characters an action does not involve (and the world models) down, or back up.
    void DimUninvolvedCharacters();
    void RestoreUninvolvedCharacters();
    void StartRewardsPanelDelay(float seconds);
    // A won battle's experience for the party (when EndBattle begins): the map's reward range scaled by
    // its tier, one draw of the battle random source, for each member still standing.
    void AwardBattleExperience();
    // The per-battle reset of level loading: outcome flags, clocks, rewards, camera steps, turn state.
    void ResetBattleState();

    GameSoundSink* m_gameSounds = nullptr;   // not owned; null plays nothing
    bool m_battleQuit = false;
    float m_resultsFadeTimer = 0.0f;
    float m_resultsFadeDuration = 0.0f;

    // ---- camera modes and following (TeskGame_Camera.cpp) ----
    void UpdateCamera(float dt);
    void FollowCameraTarget(float dt);
    void UpdateCameraTweens(float dt);
    void StoreCameraInAllModeSlots();
    void FocusCameraOnCurrentCharacter() override;
    void StartCameraShake(float duration, float interval, float amplitude);
    void UpdateLightFocus();
    // Update step 15: the zoom ease toward the scroll target, then UpdateCamera.
    void UpdateZoomAndCamera(float dt);

    CameraFrame m_cameraModeSlots[kCameraModeCount];
    ValueTween m_orbitTween;
    PitchTween m_pitchTween;
    ZoomTween m_zoomTween;
    StraightMoveTween m_straightMoveTween;
    CameraShake m_cameraShake;
    ActionCamera m_actionCamera;
    float m_followProjectileLinger = -1.0f;   // nothing sets a followed projectile yet
    glm::vec3 m_rosterLookAt {0.0f};
    glm::vec3 m_currentLightOffset {0.0f};

    // ---- level loading (TeskGame_Level.cpp) ----
    void LoadLevel();
    void LoadEnemies();
    void CreateEmptyMap(bool fromRegion);
    void LoadMapTiles(Tilezone* zone);
    void LoadMapObjects(Tilezone* zone);
    void LoadExplorationCharacters(Tilezone* zone);
    void SetupPlacementTiles();
    void CenterCameraOnMap();
    void ResetExplorationCamera();
    void BeginBattleTransition();
    // A game that starts in GameMode Game: its level, loaded at once for the GameState it starts in.
    void StartLevelInGameMode();
    // Links the tile manager's zone creation and destruction to the loaders and the character manager.
    void LinkTilezonesToLevelLoading();

    bool m_mapFilesEnabled = true;    // false: every level is built from code
    bool m_directStart = false;       // every tilezone loads the current map
    int m_placementCount = 0;
    int m_placedCount = 0;

    // ---- character placement (TeskGame_Placement.cpp) ----
    // The waiting character onto the confirmed start tile of the local side; outside a match the last
    // allowed placement starts the battle.
    void PlaceCharacterOnTile();
    // The placement time-out: the waiting characters onto the side's first free start tiles.
    void PlaceRemainingCharacters();
    // Turn order (outside a match), cursor on the focus cell, placement lists emptied, GameState Battle.
    void FinishCharacterPlacement();
    int GetLocalPlacementSide() const;   // 2 when the match gave the local player the second side, else 1
    // The map's start facing of the side; (0, 0, 1) for a map without information.
    glm::vec3 GetPlacementFacing(int side) const;
    // Position, start position, path target 0.25 above the tile, and the side's start facing.
    void SettleOnPlacementTile(Player& character, const Tile& tile, int side) const;
    bool IsCameraMoving() const;   // a camera tween or the camera glide runs
    // The placement's bookkeeping: into the battle list, counted, stacked, off the lists, shown, heard.
    void PlaceOnStartTile(Player& character, Tile& tile, int side);
    std::deque<Player*> m_placedCharacters;   // newest last; not owned
    bool m_readySent = false;     // the ready state has been given once
    bool m_readyToPlay = false;
    bool m_explorationControls = false;
    // Eases the four background colours (red, green and blue; alpha stays).
    struct BackgroundColourTween {
        bool active = false;
        float elapsed = 0.0f;
        float duration = 0.0f;
        EasingFunction easing = nullptr;
        glm::vec4 from[4];
        glm::vec4 to[4];
    } m_backgroundColourTween;

    // ---- input flags (TeskGame_Input.cpp) ----
    // Held keys and navigation presses; a pressed flag with its armed flag acts once per press.
    bool m_keyUpHeld = false;
    bool m_keyDownHeld = false;
    bool m_keyLeftHeld = false;
    bool m_keyRightHeld = false;
    bool m_navUp = false;
    bool m_navDown = false;
    bool m_navLeft = false;
    bool m_navRight = false;
    bool m_keyFHeld = false;
    bool m_keySpaceHeld = false;
    bool m_keyCtrlHeld = false;
    bool m_keyNPressed = false;
    bool m_keyMPressed = false;
    bool m_keyJPressed = false;
    bool m_keyKPressed = false;
    bool m_confirmPressed = false;
    bool m_confirmArmed = true;
    bool m_cancelPressed = false;
    bool m_cancelArmed = true;
    bool m_confirmPressUntaken = false;     // pressed since the last update's confirm step
    bool m_confirmReleaseWaiting = false;   // released before that step saw the press
    bool m_cancelPressUntaken = false;
    bool m_cancelReleaseWaiting = false;
    bool m_escapePressed = false;
    bool m_escapeArmed = true;
    bool m_gravePressed = false;
    float m_navRepeatTimer = 0.0f;
    float m_stepRepeatTimer = 0.0f;
    // Camera drag: where the press was and the point last used by the drag.
    int m_dragStartX = 0;
    int m_dragStartY = 0;
    int m_lastDragX = 0;
    int m_lastDragY = 0;
    uint8_t m_dragMoved = 0;
    // Debug key P: into the map editor from the game and back, to the cell the cursor was on.
    void ToggleMapEditor();
    int m_editorReturnCellX = 0;
    int m_editorReturnCellY = 0;
    // The map editor's object highlight: while set, the scene shows the part boxes of the cursor tile's
    // selected child (the child the editor's controls work on, m_mapEditor.selectedChild).
    bool m_editorObjectHighlight = false;
    void QueueEditorPartBoxes();
    // Login entry is on while the main menu shows the login panel.
    bool IsLoginEntryActive() const;

    // ---- confirm, menu keys, cancel and the debug menu (TeskGame_Confirm.cpp, TeskGame_MenuKeys.cpp,
    // TeskGame_DebugMenu.cpp) ----
    // The confirm step: acts once per press by where the game stands (the frame time is not used).
    void ConfirmSelection(double dt);
    // The menu part of the held keys: list and menu steps, tabs, the pause key.
    void ProcessMenuKeys(float dt);
    // The cancel step: backs out one level per press.
    void HandleCancel(float dt);
    // Debug key B: opens the menu, or runs its selected entry and closes it.
    void PressDebugMenuKey();
    void RunDebugMenuEntry(int entry);
    // Debug key C: the current character walks to the cursor tile.
    void SendCurrentCharacterToCursor();
    Tile* m_targetTile = nullptr;              // the movement target chosen last
    float m_zoomOffset = 5.0f;                 // the zoom change of the current action, to be undone
    bool m_interactionInRange = false;         // the confirmed tile holds an interactable object in reach
    bool m_skillFromMenu = false;              // the action being performed is a skill
    bool m_dialogStartsBattle = false;         // the exploration dialog just started leads into a battle
    bool m_victoryRewardsStarted = false;      // the victory screen's first confirm was handled
    static constexpr int kDebugMenuEntryCount = 18;

private:
    bool ConfirmByState();   // true: the path ends with the menu-press cue
    bool ConfirmFrontEnd();
    void ConfirmPartyRoster();
    void ConfirmLearnAbility(Player* character, int row);
    bool ConfirmInGame();
    void ConfirmExploration();
    bool ConfirmBattle();
    bool ConfirmMenuSelect();
    bool ConfirmMovement(Player& current);
    bool ConfirmAttack(Player& current);
    void CommitAttack(Player& current, Tile* target, Player* victim, Skill* skill);
    void ConfirmEndBattle();
    bool ConfirmDialog();
    // The cursor tile a confirm or cancel acts on: the hovered tile with mouse controls.
    Tile* GetConfirmCursorTile();
    void PlayRefusedAttackCue(int reason);
    // The shop list's entry on the row of the shop tab, or null.
    Equipment* GetShopEntry(int row) const;
    void BuyShopEntry(int row);
    // The explorer's last nearby character, whose shop the item menu opens; null when nobody is near.
    Player* GetShopkeeper() const;
    void BackOutOfRosterPanel();
    void BackOutOfDialogPanel();
    void UndoLastPlacement();
    void BackOutOfBattleChoice(Player& current);
    void CloseOptionsMenu();
    void StepVerticalMenus(int step);
    void StepHorizontalMenus(int step);
    void PressPauseKey();

public:

    // ---- what the panel fades ask of the game (TeskGame_FrontEndActions.cpp) ----
    bool IsTurnMenuFadeHeld() override;
    bool FindCharacterOnPickedTile(bool mouseTile, Player*& character) override;
    // Enters the main menu once the disclaimer and the login panel are done; a visible login panel is
    // first faded out (the loading panel shows) and a later call enters.
    void EnterMainMenu() override;
    // Main-menu entries and the map selector's own actions.
    void OpenMapSelector();
    // The map folders as listed when the map selector opened: its rows, buttons and start read them,
    // so no frame lists the folder.
    std::vector<std::string> m_mapSelectorFolders;
    void CloseMapSelector();
    void OpenPartyRoster();
    // The selector's highlighted map becomes the current one; a demo build starts only the first two.
    void StartSelectedMap();
    bool m_demoBuild = false;
    // The Kobit selector: opened on the roster's first Kobit; closing and starting wait for its fade-in.
    void OpenKobitSelector();
    void CloseKobitSelector();
    void StartGameFromKobitSelector();
    // The selector's highlighted Kobit becomes the chosen one; the model changes only for another Kobit.
    void UpdateKobitSelectorPreview();
    // The viewer model assembled and dressed as the roster character, whose collection index it shows.
    void ShowKobitModel(Player* character);
    // Opens the lobby with the match state reset, the version checked again and the time-outs asked.
    void OpenMultiplayerLobby();
    // The lobby's match-state reset, which the matchmaking start runs too: flags, timers, load counters.
    void ResetMatchState();
    int m_shownKobitIndex = 0;   // collection index of the Kobit the viewer model shows
    bool m_secondTeam = false;   // the local player plays the match's second team

    // ---- the party roster's stage (TeskGame_RosterStage.cpp) ----
    // Builds the stage from scratch: tiles and battle list cleared, the roster standing in rows of
    // four on floor tiles of an n x n grid, the backdrop, the camera and the light; the first member
    // is selected and its turn begun, so the menus work as in a battle.
    void BuildPartyRosterStage();

    // ---- the party roster's screen, menu and pets panel (TeskGame_ScreensRoster.cpp) ----
    void RenderPartyRosterScreen();
    void RenderPartyRosterMenu(float x, float y, float alpha);
    void RenderPetsPanel(Player* character, float x, float y, float alpha);
    void RenderPetCard(int companion, float x, float y, bool equippedCard, float alpha);

    // ---- battle menu and party roster actions (TeskGame_MenuActions.cpp) ----
    // The next (left) or previous (right) character to place; a change locks further ones for 0.45 s
    // (the mouse release clears the lock, so only held keys are slowed).
    void PlacementChangeLeft();
    void PlacementChangeRight();
    void ChangePlacementCharacter(int step);
    // The skill on the skill menu's row becomes the current character's; a locked skill or one costing
    // more MP than is left is refused with the invalid-action sound. A charged skill queues its preview.
    void SkillMenuSelectSkill();
    void PlayInvalidActionSound(const Player* character);
    // Equips the pet of the pets panel's cell on the roster character when a free copy is owned.
    void PartyRosterPetSelect();
    QueuedAction* m_pendingChargedAction = nullptr;   // the charged skill's preview in the action queue
    // The turn menu's MOVE, ACTION, EQUIP and WAIT.
    void TurnMenuMove();
    void TurnMenuAction();
    void TurnMenuEquip();
    void TurnMenuWait();
    // The action menu: attack, the two class skill lists, the special skills, defend.
    void ActionMenuAttack();
    void ActionMenuSkill1();
    void ActionMenuSkill2();
    void ActionMenuSkillSpecial();
    void ActionMenuDefend();
    // The equipment slot menu opens the change list of its slot; the list's row equips its item, or
    // unequips the slot on the row without one. Both serve the battle and the party roster.
    void EquipmentSelectSlot();
    void EquipmentChangeSelectEquipment();
    // The inventory item on the row of the open change list for the character, or null.
    Equipment* GetEquipmentChangeItem(const Player& character, int row) const;
    // Leaves the battle for the front end: unpauses, marks the match left and hides every battle panel.
    void PauseMenuQuit();
    // The turn menu, target and active character panels and the equipment slot menu.
    void HideTurnMenuGroup();
    // Set Direction with the character's facing indicator shown, turned to the nearest axis.
    void StartChoosingDirection(Player* character);
    void OpenSkillMenu(int category);

    // ---- party roster menu (TeskGame_RosterActions.cpp) ----
    // EQUIP, CLASS, SKILLS, ABILITIES, PET and DISMISS: each shows its panel and leaves the roster menu.
    void PartyRosterEquip();
    void PartyRosterClass();
    void PartyRosterSkills();
    void PartyRosterAbilities();
    void PartyRosterPets();
    void PartyRosterDismiss();
    // Applies m_classChangeTarget to the roster character (the current character outside the roster).
    void ConfirmClassChange();

    // ---- action and options menus (TeskGame_Menus.cpp) ----
    void MoveMenuCursor(int step, bool scrollOnly);
    void RefreshActionMenu() override;
    void MoveListCursor(int step, int slotKind);
    void MoveOptionsMenuCursor(int step);
    void SelectOptionsMenuEntry();
    // The shape of the menu or list the visible panels make active.
    MenuShape GetActiveMenuShape() const;
    // The menu's character: the roster character in the party roster, else the current character.
    Player* GetMenuCharacter() const;
    // The turn menu takes the keys (release rules, no sub-menu shown, not front end or roster).
    bool IsTurnMenuActive() const;
    // Whether the row of the active menu can't be chosen now (skipped by the cursor).
    bool IsMenuRowUnavailable(int row) const;
    // The pointer is on START or BATTLE SELECT of the online-only build's main menu: rows drawn dark and
    // without buttons, where a click is no click beside the menu (that would confirm the highlighted row).
    bool IsCursorOnDarkMainMenuRow() const;
    void RestartMainMenuHighlight();
    bool m_optionsValueEditing = false;
    int m_menuSkipDepth = 0;   // skips taken by the current cursor step

    // ---- per-frame timers (TeskGame_Timers.cpp) ----
    bool m_battleClockRunning = false;
    bool m_battleTimersEnabled = true;
    float m_placementTimeReset = 60.0f;
    float m_turnTimeReset = 45.0f;
    float m_autoEndTurnDelay = 0.0f;
    bool m_flyoverQueued = false;
    HitPause m_hitPause;
    float m_debugHighlightTimers[7] = {};
    // Update step 9: the loss check and the switch to EndBattle once its delay has run.
    void CheckBattleEnd();

    // Battle actions on the grid (TeskGame_Battle.cpp).
    // Starts the walk to the tile; moved tells whether it started (a refusal prints its warning).
    void MoveCharacterToTile(Player* character, Tile* target, bool& moved);
    // The walk along the path to the cell (a local move, or the opponent's replayed); false: no path.
    bool WalkToCell(Player& character, int x, int y);
    float m_ownTimePenalty = 0.0f;   // seconds off this side's next turns in a match; each move or action eases it
    float m_opponentTimePenalty = 0.0f;   // the same for the opponent's side
    // Carries out the chosen action on the tile: opens a chest in reach, queues a charged skill, or
    // attacks the tile and the skill's area (charged: the queued action fires). done: anything happened.
    void DoAction(Player* actor, Tile* target, bool& done, bool charged);
    // Ends the character's turn (in a match only the request goes out); ended is always set.
    void EndTurn(Player* character, bool& ended, bool fromNotification, bool reduceTimer);
    // Arms the turn-state machine to carry out the actor's action on the tile.
    void SetActionTarget(Player* actor, Tile* target) override;
    // Starts the action camera's orbit; side view unless the action runs along the camera's view.
    void UpdateMoveFacing(const glm::vec3& targetPoint, const glm::vec3& actorPosition);
    // Once per frame in a battle: "Defeat all enemies" is won once no enemy stands.
    void CheckWinConditions();
    // Fills m_actionTargets with the characters the current choice would hit around the cursor tile.
    void CollectActionTargets(bool& anyTarget);
    // Settles one attack of the attacker on one tile (replayed: the received roll stands for the dice).
    void ResolveAttack(Player* attacker, Tile* target, bool& done, bool charged, bool replayed);
    // The computer's battle turn (TeskGame_BattleAI.cpp).
    bool AllowsAIStep() const override;
    int GetTurnState() const override;
    void SetActionBannerVisible(bool visible) override;
    void HideTurnMenuPanels() override;
    void HideTargetPreviewPanels() override;
    void RefreshMarkedTiles() override;
    void MoveCursor(int x, int y) override;
    bool CursorActionHasTargets() override;
    void ConfirmAction(Player* actor, Tile* target) override;
    void EndTurn(Player* character, bool& ended) override;
    void ShowTargetCharacterPanel(Player* character) override;
    // The arrow, bullet or spell the attack throws at the victim, when it throws one.
    void LaunchAttackProjectile(Player& attacker, const Player& victim);
    // The glide back to the current character: cursor to its cell, same camera offset, 0.25 s.
    void ReturnCameraToCurrentCharacter();
    bool m_chargedTargetChoice = true;   // a charged skill aims at the tile, not at who stands on it
    int m_battleObjective = 0;           // 0 "Defeat all enemies", 1 "Defeat XXX", 2 "Survive X turns", 3 "Reach X map point"
    // The opponent's roll of a replayed attack, filled by the match handlers before ResolveAttack.
    bool m_useReceivedRoll = false;
    int32_t m_receivedDamage = 0;
    float m_receivedHitChance = 0.0f;
    bool m_receivedHitOverride = false;
    bool m_receivedSpellProcOverride = false;
    bool m_receivedWeaponProcOverride = false;
    int32_t m_randomNumberClue = 0;      // the match's clue; the win request carries its answer
    // Timers step 7.2: back to the main menu once the closing flyover is over.
    void ReturnToMainMenuAfterBattle();

    // ---- battle turn-state machine (TeskGame_BattleTurn.cpp) ----
    // Last of the world update: every battle step that advances by time (battle start, the status
    // phases, the automatic TurnStates, the placement panel, the move into battle, the clocks and HUD).
    void UpdateBattleTurn(float dt);
    // What follows a Do Action whose action was carried out: the once-per-turn limits, the item and MP
    // spent, the attack range cleared and the skill's preview completed.
    void FinishCarriedOutAction();
    // What follows the end of a Stop carrier's turn after its own action.
    void FinishStoppedTurn();
    bool m_battleStarted = false;          // the first frame of GameState Battle has run
    bool m_oncePerTurn = true;             // a turn moves once and acts once
    Player* m_pendingActor = nullptr;      // whose action Do Action or Charged Attack carries out
    Tile* m_pendingTargetTile = nullptr;   // where that action is aimed
    Tile* m_moveTargetTile = nullptr;      // where Move to Movement Character walks to
    bool m_actionInProgress = false;       // an action has been chosen and has not settled yet
    bool m_stepIssued = false;             // the move was issued, or the action focus was done
    float m_actionDelayTimer = 0.0f;
    float m_actionDelay = 0.75f;
    float m_focusTimer = 0.0f;
    float m_focusTime = 0.75f;
    float m_settleTimer = 0.0f;
    float m_settleTime = 0.45f;
    float m_cameraReturnTime = 0.25f;
    float m_actionZoomStep = 5.0f;
    bool m_interactionAction = false;      // the action opens an interactable object next to the actor
    bool m_placementClockRunning = false;
    bool m_opponentChargeCompleted = false;   // the server says the opponent's charged skill has run
    // ---- dialog box (TeskGame_Dialog.cpp) ----
    DialogBox* m_dialogBox = nullptr;
    DialogBoxHost* m_dialogHost = nullptr;   // the game's answers to the box; owned
    // Init step 28 and Shutdown step 5 (the box's images first).
    void CreateDialogBox();
    void DestroyDialogBox();
    // Starts the loaded dialog: the camera kept for the dialog's end, GameState Dialog, first line shown.
    void StartDialog();
    // In Exploration: loads "dialog/" + name + ".ini" and, when it holds lines, stops the current
    // character and starts it.
    void StartExplorationDialog(const std::string& name);
    // A timeline dialog step: imports name + ".ini" (under media/) and starts it; false when it holds no
    // lines.
    bool StartTimelineDialog(const std::string& name);
    // Battle turn steps 8 (a loaded dialog starts once the battle is still) and 10 (a finished dialog
    // glides the camera back and restores the GameState it interrupted).
    void StartPendingBattleDialog();
    void EndFinishedDialog(float dt);
    bool m_dialogCameraReturnStarted = false;
    float m_dialogCameraReturnElapsed = 0.0f;
    float m_dialogCameraReturnDuration = 0.5f;
    glm::vec3 m_dialogSavedCameraPosition {0.0f};
    // ---- scene sequencer and the scripted sequences (TeskGame_Sequences.cpp) ----
    SceneSequencer* m_sceneSequencer = nullptr;
    // Init step 27 and Shutdown step 5.
    void CreateSceneSequencer();
    void DestroySceneSequencer();
    // A scene sequence plays: the battle flow, the clocks and the HUD hold still.
    bool IsScenePlaying() const { return m_sceneSequencer && m_sceneSequencer->IsPlaying(); }
    // A scene sequence or the action timeline plays: battle input, clocks and HUD wait for both.
    bool IsCutscenePlaying() const { return IsScenePlaying() || IsActionTimelineRunning(); }
    void FireSceneEvent(SceneEvent& event) override;
    // The battle start event: the battle characters reset, the map, camera and cursor set, the enemies
    // (outside a match) and the first turn.
    void StartBattleScene();
    // The world fades from grey and the battle starts; the sequence runs 2 s.
    void PlayBattleStartSequence();
    // Leaving a battle (once per level): the screen darkens while the camera rises.
    void PlayCameraFlyover();
    // Quitting to the front end from the pause menu (once per level).
    void PlayFrontEndFlyover();
    void PlayFlyoverEvents();
    // Debug key: the screen flashes black and the viewer starts a timed run of the collection.
    void PlayScreenQuadEffect();
    // The GUI pass: the text pop-ups whose floating text has gone, drawn in place until their end.
    void DrawSceneTexts();
    // ---- cursor picking (TeskGame_CursorPicking.cpp) ----
    // Update step 8: the ray under the mouse; with mouse controls the hovered cell and the HUD panels of
    // the character on it, and in Set Direction the facing chosen with the mouse.
    void PickCursorTile();
    // Set Direction: the box of the four around the current character that the ray hits first turns it.
    void PickFacingDirection(Player& character);
    glm::vec3 m_pickRayOrigin {0.0f};
    glm::vec3 m_pickRayDirection {0.0f};
    int m_pickedDirection = 0;   // facing chosen with the mouse: 0 none, 1 +x, 2 -x, 3 +z, 4 -z

    // ---- keyboard and game-pad controls (TeskGame_Controls.cpp) ----
    // Update step 14: the held keys, the camera drag and stick, the game pad, then the explorer's walk.
    void UpdateControls(float dt);
    void ProcessHeldKeys(float dt);
    void UpdateCameraRotation(float dt);
    void UpdateGamepadInput(float dt);
    // One step of the battle cursor (or the facing in Set Direction) by the held navigation keys.
    void StepBattleCursor();
    // The explorer's jump and attack pose, from the keys or the game pad.
    void JumpWithCurrentCharacter();
    void PlayAttackWithCurrentCharacter();
    // The lowest joystick slot that is present, or null.
    const JoystickSlot* FirstJoystick() const;
    // A current character that acts on keys: not computer-controlled, no attack playing, not on a path.
    bool IsIdlePlayerControlled(const Player* character) const;
    glm::vec3 m_walkDirection {0.0f};
    glm::vec3 m_previousWalkDirection {0.0f};
    // The game pad's inputs of the last frame, for the release of each mapped flag.
    bool m_gamepadDown[17] = {};

    // ---- front-end screens and the battle log (TeskGame_Screens*.cpp) ----
    // The owned-Kobit reply's count, and that the inventory was asked for once all were created.
    int m_ownedKobitCount = 0;
    bool m_inventoryRequested = false;
    // The recruits offered to a first-time player (m_recruitOptionCount of them) and their selection marks.
    int m_recruitOptionClass[12] = {};
    int m_recruitOptionRace[12] = {};
    bool m_recruitOptionSelected[12] = {};
    void RenderMainMenu();
    void RenderDisclaimerPanel();
    void RenderLoginPanel();
    void RenderLoadingPanel();
    void RenderRecruitmentPanel();
    // One entry of a class list: x is the button's centre line, y its top; level -1 shows none.
    void RenderClassButton(float x, float y, float alpha, int characterClass, int race, int level, bool highlighted,
                           bool current, bool locked, bool arrow);
    int GetClassIconImage(int characterClass, int race, bool locked) const;
    void RenderKobitSelector();
    void RenderKobitCard(float alpha);
    // The layered portrait of collection id in the size x scale square at (x + 12 scale, y + 12 scale);
    // a character supplies its equipped accessory.
    void DrawKobitPortrait(int id, float alpha, float size, float scale, float x, float y, const Player* character);
    void RenderMapSelector();
    void RenderMapRow(const std::string& name, const std::string& description, int image, int rating,
                      bool completed, bool selected, bool locked, float x, float y, float alpha);
    // The multiplayer lobby (arena choice or page, search popup) and, while a match loads, its two bars.
    void RenderMultiplayerLobby();
    void RenderMatchLoadingBars();
    // The battle log: a fetch per page on a worker, of which only the newest request's answer shows.
    void RenderBattleHistory();
    void StartBattleHistoryFetch();
    // Update: takes the workers' answers; the newest request's becomes the shown page.
    void AcceptBattleHistoryAnswers();
    std::atomic<int> m_battleHistoryRequest {0};
    BattleHistoryFetcher::FetchFunction m_battleHistoryFetch;   // the page fetch; none: every fetch fails
    BattleHistoryFetcher m_battleHistoryFetcher;

    // ---- equipment, item, class, skill and ability panels (TeskGame_ScreensEquipment.cpp) ----
    // Drawn every frame by the screens that own them (battle HUD, exploration overlay, party roster,
    // battle-end rewards, inventory) at their place and fade alpha; they only read state.
    void RenderEquipmentSlotPanel(Player* character, float x, float y, float alpha);
    // One item as a 412 x 50 card with its top-left corner at (x, y).
    void RenderItemCard(std::string name, std::string description, int count, bool showCount, int icon,
                        bool highlight, bool selected, bool equipped, int rarity, bool nft, float x, float y,
                        float alpha);
    void RenderEquipmentChangeList(Player* character, float x, float y, float alpha);
    void RenderRosterSkillsPanel(Player* character, float x, float y, float alpha);
    void RenderSkillSelectList(Player* character, float x, float y, float alpha);
    void RenderRosterClassPanel(Player* character, float x, float y, float alpha);
    // x is the popup's centre column and y its centre line; it shows the menu character's classes.
    void RenderClassChangePopup(float x, float y, float alpha);
    void RenderRosterAbilitiesPanel(Player* character, float x, float y, float alpha);
    void RenderAbilityList(Player* character, float x, float y, float alpha);
    // A class's job-point bar: 120 x 18 at (x, y) between its two 9-pixel caps.
    void RenderJobPointBar(const Player& character, int characterClass, float x, float y, float alpha);
    // The vertical scroll bar of every list: the track at (trunc x, top), caps cap high around a body
    // length long, and the red thumb while the list holds more rows than are visible.
    void DrawListScrollBar(float x, float top, float width, float cap, float length, int rows, int visibleRows,
                           int offset, float alpha);

    // ---- shop, item menu and identify panel (TeskGame_ScreensShop.cpp) ----
    void RenderItemMenu(float x, float y, float alpha);
    void RenderShopPanel(float x, float y, float alpha);
    void RenderShopRow(const std::string& equipmentId, const std::string& name, const std::string& description,
                       float price, int icon, bool selected, bool soldOut, float x, float y, float alpha);
    void RenderIdentifyItemsPanel(float x, float y, float alpha);
    // The shop's one row lookup, by m_shopTab: the entry at a list position (type-7 shop entries on tab
    // 0, the online inventory on tab 1, shop types 0 and 1 on tabs 2-5; null past the list) and the
    // list's row count. The rows, both popups, the clicks, the keys and the buy request go through it.
    ShopRowLookup LookUpShopRow(int position) const;
    // The row under the cursor: position m_listScrollOffset + m_menuCursor.
    ShopRowLookup LookUpShopCursorRow() const;

    // ---- battle and exploration menus, menu tooltip, confirm popup (TeskGame_ScreensBattleMenus.cpp) ----
    // Each draws at the place and alpha its caller gives; the menus place the selection cursor, which the
    // caller draws after them.
    void RenderTurnMenu(float x, float y, float alpha);
    void RenderActionMenu(float x, float y, float alpha);
    void RenderSkillMenu(float x, float y, float alpha);
    // Fills the six tooltip members from the highlighted row of the open menu or list.
    void UpdateMenuTooltip();
    void RenderMenuTooltip(float x, float y, float alpha, const std::string& title, const std::string& text,
                           const std::string& detail, int icon, bool locked, int element);
    void RenderConfirmPopup(const Player* character, float x, float y, float alpha);
    // What exploring and talking show: equipment panels, item menu, shop, class change, identify, popup.
    void RenderExplorationOverlay();

    // ---- battle HUD, character and stats panels, action tooltip (TeskGame_ScreensBattleHud.cpp) ----
    void RenderBattleHud();
    // 450 x 160 panels with their top-left corner at (x, y).
    void RenderCharacterPanel(const Player* character, float x, float y, float alpha);
    void RenderStatsPanel(const Player* character, float x, float y, float alpha);
    // One stats row from its left edge x; y is its text line, measured up from the window's bottom edge.
    void RenderStatRow(std::string label, int value, int delta, int icon, bool buffed, bool debuffed, float x,
                       float y, float alpha);
    // What the current character's action does to the target, under its preview panel at (x, y); sets
    // m_actionTooltipHeight to how much taller than its strip it grew.
    void RenderActionTooltip(const Player* target, float x, float y, float alpha);

    // ---- placement and battle-end screens, action banner, map-name, objectives and timer HUD
    // (TeskGame_ScreensBattleEnd.cpp) ----
    void RenderPlacementScreen();
    void RenderBattleWonScreen();
    void RenderBattleLostScreen();
    void RenderActionBanner(float x, float y, float alpha);
    void RenderMapNameHud();
    void RenderObjectivesHud();
    void RenderBattleTimerHud();
    Player* m_placementPanelCharacter = nullptr;   // the character the placement screen showed last; not owned
    bool m_resultsClosing = false;                 // the flyover leaving the battle runs: the end screen fades out

    // ---- options menu, wallet, inventory, debug menu and overlay (TeskGame_Screens{Options,Wallet,
    // Inventory,Debug}.cpp) ----
    void RenderOptionsMenu();
    // A label with its on/off switch, and a 0..100 slider; y is the row's top edge.
    void RenderOptionsRow(const std::string& label, bool on, bool selected, bool disabled, float x, float y,
                          float alpha);
    void RenderOptionsSlider(float value, bool disabled, float x, float y, float alpha);
    void RenderWalletBadge();
    // The wallet panel, and the claim popup and the transaction list while they are open.
    void RenderWalletDetails();
    // One transaction at (x, y), y measured up from the bottom edge.
    void RenderTransactionRow(float x, float y, float alpha, const std::string& date, const std::string& type,
                              const std::string& id, const std::string& details, float amount, float endBalance);
    void RenderInventoryScreen();
    void RenderDebugMenu();
    void RenderDebugOverlay();
    // What the overlay's highlight timers (m_debugHighlightTimers: camera mode, turn state, cursor cell,
    // camera position, forward, right, up) watch: the values its text saw the last time it showed.
    struct DebugOverlayWatch {
        int cameraMode = 0;
        int turnState = 0;
        int cursorX = 0;
        int cursorY = 0;
        glm::vec3 camera[4] {glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f)};
    } m_debugOverlayWatch;

private:
    void MeasureFrameTime();
    // Stops and releases the current music, streams the file and starts a fade-in.
    void StartMusic(const char* path, float fadeDuration);
    // Cursor of the window in whole pixels as the GUI hit tests take it.
    glm::vec2 GuiCursor() const;
    bool GuiContains(float x, float y, float w, float h, const glm::vec2& cursor) const;
    void StepFadeWithPage(PanelFade& fade, float dt, int page, int secondPage = 0, int thirdPage = 0);
    void StepSelectorFade(PanelFade& fade, float dt, int mainMenuRow, int page, int secondPage = 0);
};
