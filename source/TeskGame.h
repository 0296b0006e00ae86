#pragma once
// The one game object. It owns every subsystem's objects (through pointer members created by Init
// and freed by Shutdown) and holds the state that more than one subsystem reads. Its methods are
// spread over files by topic: TeskGame.cpp (life cycle), TeskGame_Update.cpp, TeskGame_Render.cpp,
// TeskGame_Timers.cpp and one file per later topic.

#include "core/GameEnums.h"
#include "core/PerfGraph.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct GLFWwindow;
class GuiImageLoader;
class ItemManager;
class SkillDatabase;
class Settings;
class WindowManager;

// Viewport and perspective parameters; rewritten by Resize.
struct ProjectionSettings {
    int viewportX = 0;
    int viewportY = 0;
    int width = 0;
    int height = 0;
    float fieldOfView = 60.0f;
    float aspect = 1.0f;
};

// The scene light; every lit pass sends it as "light.position", "light.ambient", ...
struct Light {
    glm::vec3 position {0.0f};
    glm::vec4 ambient {0.0f};
    glm::vec4 diffuse {0.0f};
    glm::vec4 specular {0.0f};
    float constant = 0.0f;
    float linear = 0.0f;
    float quadratic = 0.0f;
};

// Holds the world update back for the first frame(s) after Init.
struct WorldHold {
    bool active = false;
    float elapsed = 0.0f;
    float duration = 0.0f;
};

class TeskGame {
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
    void SetTurnState(int state);

    void SaveOptions();
    void ApplySavedOptions();

    // Loads an image file as a GUI image into imageHandle; on failure prints
    // "ERROR: Could not load image - <path>." and leaves the handle 0.
    bool LoadGuiImage(const std::string& path, int& imageHandle);

    // Input hooks called by the window system's callbacks during the event pump.
    void OnKeyPress(int key, int mods);
    void OnKeyRelease(int key, int mods);
    void OnCharacter(unsigned int codepoint);
    void OnMouseButton(int button, int action, int mods);
    void OnScroll(double x, double y);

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

    // ---- collection viewer ----
    int m_viewerIndex;
    int m_viewerRecordCount;
    float m_viewerAdvanceTimer;
    float m_viewerAdvanceInterval;
    bool m_viewerRecording;
    float m_viewerClock;
    float m_displayClock;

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

private:
    void MeasureFrameTime();
};
