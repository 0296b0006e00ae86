#include "game/TeskGame.h"

#include "AudioManager/AudioManager.h"
#include "core/BuildSettings.h"
#include "core/GameSoundSink.h"
#include "core/GuiImageLoader.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/WindowManager.h"
#include "items/ItemManager.h"
#include "platform/Platform.h"
#include "render/ParticleSystem.h"
#include "render/Renderer.h"
#include "scene/DialogBox.h"
#include "skills/SkillDatabase.h"
#include "world/TileManager.h"

#include <GLFW/glfw3.h>

#include <cstdio>

namespace {
TeskGame* g_game = nullptr;
}

TeskGame* TeskGame::GetInstance()
{
    // Not locked: the first call is made by the program entry before any other thread exists.
    if (!g_game) {
        g_game = new TeskGame();
    }
    return g_game;
}

bool TeskGame::Exists()
{
    return g_game != nullptr;
}

TeskGame::TeskGame()
    : m_windowManager(nullptr)
    , m_settings(nullptr)
    , m_projection(nullptr)
    , m_light(nullptr)
    , m_guiImageLoader(nullptr)
    , m_gameMode(GAME_MODE__DEBUG)
    , m_frontEndMode(FRONT_END_MODE__MAIN_MENU)
    , m_cameraMode(CAMERA_MODE__DEBUG)
    , m_gameState(GAME_STATE__NO_STATE)
    , m_previousGameState(GAME_STATE__NO_STATE)
    , m_turnState(TURN_STATE__NO_ACTION)
    , m_windowWidth(0)
    , m_windowHeight(0)
    , m_quitRequested(false)
    , m_anotherInstanceRunning(false)
    , m_paused(false)
    , m_singleStep(false)
    , m_previousCounter(0)
    , m_currentCounter(0)
    , m_counterFrequency(1)
    , m_dt(0.0f)
    , m_fps(0.0f)
    , m_frameStartTime(0.0)
    , m_timeScaledDt(0.0f)
    , m_counterSource(platform::ReadPerformanceCounter)
    , m_advancedRendering(false)
    , m_waterReflections(false)
    , m_fxaa(false)
    , m_depthOfField(false)
    , m_shadows(false)
    , m_lighting(false)
    , m_rimLighting(false)
    , m_worldParticles(false)
    , m_mouseControls(false)
    , m_enemyOutlines(false)
    , m_turnOrderGui(false)
    , m_alwaysShowHp(false)
    , m_mapDetails(false)
    , m_battleTimer(false)
    , m_onlineOnlyBuild(false)
    , m_releaseRules(false)
    , m_freeCamera(false)
    , m_shadowTargetScale(0.0f)
    , m_zoomCurrent(0.0f)
    , m_zoomTarget(0.0f)
    , m_gameZone(0)
    , m_battleWon(false)
    , m_battleLost(false)
    , m_endBattleTimer(0.0f)
    , m_endBattleDelay(0.0f)
    , m_matchStarted(false)
    , m_multiplayerMatch(false)
    , m_matchmaking(false)
    , m_draftArena(false)
    , m_extremeArena(false)
    , m_cancelMatchmakingDelay(0.0f)
    , m_turnTimeLeft(0.0f)
    , m_placementTimeLeft(0.0f)
    , m_rememberAccount(false)
    , m_tokenRefreshCountdown(3600.0f)
    , m_tokenClaimPercent(0)
    , m_viewerIndex(0)
    , m_viewerRecordCount(0)
    , m_viewerAdvanceTimer(0.0f)
    , m_viewerAdvanceInterval(0.0f)
    , m_viewerRecording(false)
    , m_viewerClock(0.0f)
    , m_displayClock(0.0f)
    , m_itemManager(nullptr)
    , m_skillDatabase(nullptr)
    , m_renderer(nullptr)
    , m_camera(nullptr)
    , m_perspective(false)
    , m_mainDeferredRenderingTarget(-1)
    , m_mainDeferredRenderingPositionToTarget(-1)
    , m_depthOfFieldFocusTarget(-1)
    , m_depthOfFieldOutOfFocusTarget(-1)
    , m_shadowTarget(-1)
    , m_refractionMaskTarget(-1)
    , m_reflectionTarget(-1)
    , m_reflectionBlurTarget(-1)
    , m_refractionTarget(-1)
    , m_fxaaTarget(-1)
    , m_backgroundTextures {}
    , m_lumexBuddyDatabase(nullptr)
    , m_instanceRenderer(nullptr)
{
    m_battleRandom = RandomUInt32;
    RegisterMatchHandlers();
}

TeskGame::~TeskGame()
{
    DestroyViewerModel();
    ShutdownCollectionDatabase();
}

bool TeskGame::Init(Settings* settings)
{
    // 1. Store the settings record.
    m_settings = settings;

    // 2. The window manager; the game hears of sizes and close requests and takes the window's input.
    m_windowManager = new WindowManager(this, settings);
    m_windowManager->m_installInputCallbacks = InstallInputCallbacks;

    // 3. GLFW.
    if (!WindowManager::StartWindowSystem()) {
        return false;
    }
    // 4. Window hints: a 3.3 core, forward-compatible context, created hidden.
    WindowManager::SetWindowHints();
    // 5. The window.
    if (!m_windowManager->CreateMainWindow()) {
        glfwTerminate();
        return false;
    }
    // 6. Callbacks, centring, current context, swap interval, first Resize; a size the render targets
    // can't hold goes back to the default.
    m_windowManager->InstallCallbacks(m_windowManager->m_window);
    int largestWidth = 0, largestHeight = 0;
    LargestWindowSize(kShadowTargetScale, &largestWidth, &largestHeight);
    m_windowManager->FitToRenderTargets(largestWidth, largestHeight);
    // 7. Full screen: a second window on the primary monitor at its resolution.
    if (settings->m_fullScreen) {
        m_windowManager->EnterFullScreen();
    }

    // 8. Timers and start-up state.
    StartFrameTimers();
    // 9. Renderer, GLEW and shader programs.
    CreateRenderer();
    // 10. Camera and its presets.
    CreateCamera();
    // 11. Projection settings.
    CreateProjection();
    // 12. The ten named render targets.
    CreateRenderTargets(false);
    // 13. The light record and the light offset.
    CreateLight();
    // 14. Audio system: the software mixer on the sound device, unless a test has chosen another.
    StartAudioSystem(*settings);
    // 15. Instanced renderer: lighting, rim lighting and shadows on; its three programs.
    CreateInstanceRenderer();
    // 16. Particle system.
    CreateParticleSystem();
    // 17. String list and action timeline.
    CreateActionEventTimeline();
    // 18. Projectiles.
    CreateProjectileManager();
    // 19. World objects.
    CreateWorldObjects();
    // 20. Tile manager.
    CreateTileManager();
    // 21. Character manager.
    CreateCharacterManager();
    LinkTilezonesToLevelLoading();
    // 22. Queue of charged actions.
    CreateActionQueue();
    // 23. Item store, linked to the world objects.
    CreateItemStore();
    // 24. Skill database; the bursts it builds go to the particle system.
    m_skillDatabase = new SkillDatabase(m_particleSystem);
    // 25. Trails.
    CreateTrailManager();
    // 26. Floating texts.
    CreateFloatingTextManager();
    // 27. Scene sequencer.
    CreateSceneSequencer();
    // 28. Dialog box.
    CreateDialogBox();
    // 29. GUI context and fonts, and the menus' first state.
    StartGui();
    // 30. Frame-time graphs.
    InitFrameGraphs();
    // 31. Options and the game object's defaults: switches, starting map and clocks, the login state,
    // the match connection.
    ApplyStartupOptions(*settings);
    InitLoginState(*settings);
    InitMatchConnection(*settings);
    // 32. Modes.
    m_gameMode = GAME_MODE__FRONT_END;
    m_gameSounds = GetAudioGameSoundSink();
    SetGameState(GAME_STATE__BATTLE);
    SetCameraMode(CAMERA_MODE__FOLLOW_CHARACTER);
    // 33. Audio options.
    ApplyAudioOptions(*settings);
    // 34. Collection database and viewer model.
    StartCollectionViewer();
    // 35. Background textures.
    LoadBackgroundTextures();
    // 36. GUI images, map-editor panel, dialog images, skills, item types and item tables.
    LoadGuiImages();
    LayoutMapEditorPanel();
    m_worldParticleTimer = 0.0f;
    m_worldParticleInterval = 0.075f;
    m_tileManager->ImportMapInfo(m_mapName);   // the current map's, once the GUI can load its image
    m_dialogBox->LoadImages();
    m_skillDatabase->Build();
    m_itemManager->RegisterItemTypes();
    BuildItemTables();
    // 37. The first screen: FrontEnd main menu.
    ShowFirstScreen();

    // 38. Online-only build: debug options off, release rules on, no free camera. The single-player
    // setting keeps the debug options of settings.ini and flies the free camera.
    if (m_onlineOnlyBuild) {
        settings->m_debugRendering = false;
        settings->m_debugControls = false;
        m_releaseRules = true;
        m_freeCamera = false;
    } else {
        m_releaseRules = false;
        m_freeCamera = true;
    }

    // 39. Show the window and reset the timer.
    glfwShowWindow(m_windowManager->m_window);
    glfwSetTime(0.0);
    return true;
}

void TeskGame::Shutdown()
{
    TeskGame* game = g_game;
    if (!game) {
        return;
    }

    // 1. Match connection.
    game->m_messageHandler.StopConnection();
    // 2. GUI pages and images.
    game->RemoveGuiPage(GUI_PAGE__NONE);
    game->ReleaseGuiImages();
    // 3. Character manager.
    game->DestroyCharacterManager();
    // 4. Queue of charged actions, item store, skill database, tile manager.
    game->DestroyActionQueue();
    game->DestroyItemStore();
    delete game->m_skillDatabase;
    game->m_skillDatabase = nullptr;
    game->DestroyTileManager();
    // 5. Floating texts, scene sequencer, dialog box, string list, action timeline.
    game->DestroyFloatingTextManager();
    game->DestroySceneSequencer();
    game->DestroyDialogBox();
    game->DestroyActionEventTimeline();
    // 6. Projectiles, trails, particles, world objects, instanced renderer.
    game->DestroyProjectileManager();
    game->DestroyTrailManager();
    game->DestroyParticleSystem();
    game->DestroyWorldObjects();
    game->DestroyInstanceRenderer();
    // 7. Camera, projection settings and light record; the renderer (and the GPU timer's queries).
    game->DestroyRenderer();
    // 8. The viewer model and the GUI drawing layer (their textures and buffers need the context), GLFW
    // and the window manager.
    game->DestroyViewerModel();
    game->DestroyGuiCanvas();
    glfwTerminate();
    delete game->m_windowManager;
    game->m_windowManager = nullptr;
    // 9. The collection database, and last the game object. The settings record belongs to the
    // program entry.
    game->ShutdownCollectionDatabase();
    delete game;
    g_game = nullptr;
    // 10. The audio manager lives on, but its output stops: no sound thread outlasts the game.
    AudioManager::GetInstance()->CloseOutput();
}

void TeskGame::OnWindowResized(int width, int height)
{
    Resize(width, height);
}

void TeskGame::OnWindowCloseRequested()
{
    m_quitRequested = true;
}

void TeskGame::InitFrameGraphs()
{
    m_frameTimeGraph.Init(PERF_GRAPH_STYLE__FPS, "Frame Time");
    m_cpuTimeGraph.Init(PERF_GRAPH_STYLE__MS, "CPU Time");
    m_gpuTimeGraph.Init(PERF_GRAPH_STYLE__MS, "GPU Time");
    m_gpuTimer.Init();
}

void TeskGame::ApplyStartupOptions(const Settings& settings)
{
    m_onlineOnlyBuild = buildsettings::g_onlineOnlyBuild; // before the item tables: the open-beta grant reads it
    m_advancedRendering = settings.m_advancedRendering;
    m_waterReflections = settings.m_waterReflections;
    m_fxaa = settings.m_fxaa;
    m_depthOfField = settings.m_depthOfField;
    m_shadows = settings.m_shadows;
    m_lighting = settings.m_lighting;
    m_rimLighting = settings.m_rimLighting;
    m_worldParticles = settings.m_worldParticles;
    m_regionName = "region11";
    m_mapName = "map2";
    m_gameZone = 1;
    m_cancelMatchmakingDelay = 20.0f;
    m_turnTimeLeft = 45.0f;
    m_placementTimeLeft = 60.0f;
}

void TeskGame::PollWindow()
{
    if (m_windowManager) {
        m_windowManager->PollJoysticks();
    }
}

void TeskGame::Resize(int width, int height)
{
    m_windowWidth = width;
    m_windowHeight = height;
    if (m_windowManager) {
        m_windowManager->m_windowWidth = width;
        m_windowManager->m_windowHeight = height;
        m_windowManager->m_minimised = width == 0 || height == 0;
    }
    // Projection and render targets follow the size once the renderer exists (not yet during the
    // first call from Init).
    if (m_renderer) {
        m_renderer->m_width = width;
        m_renderer->m_height = height;
    }
    if (m_projection) {
        m_projection->viewportX = 0;
        m_projection->viewportY = 0;
        m_projection->width = width;
        m_projection->height = height;
        m_projection->fieldOfView = 60.0f;
        m_projection->aspect = height > 0 ? static_cast<float>(width) / height : m_projection->aspect;
    }
    if (m_renderer) {
        CreateRenderTargets(true);
    }
    // Open GUI pages are laid out again for the new size.
    const std::vector<int> openPages = m_openGuiPages;
    for (int page : openPages) {
        BuildGuiPage(page);
    }
}

void TeskGame::SaveOptions()
{
    if (!m_settings) {
        return;
    }
    Settings& s = *m_settings;
    s.m_advancedRendering = m_advancedRendering;
    s.m_shadows = m_shadows;
    s.m_lighting = m_lighting;
    s.m_rimLighting = m_rimLighting;
    s.m_waterReflections = m_waterReflections;
    s.m_depthOfField = m_depthOfField;
    s.m_fxaa = m_fxaa;
    const AudioManager* audio = AudioManager::GetInstance();
    s.m_allAudioEnabled = audio->m_allAudioEnabled;
    s.m_musicEnabled = audio->m_musicEnabled;
    s.m_musicVolume = audio->m_musicVolume;
    s.m_soundEffectsEnabled = audio->m_soundEffectsEnabled;
    s.m_soundVolume = audio->m_soundEffectsVolume;
    s.m_ambientEnabled = audio->m_foleyEnabled;
    s.m_ambientVolume = audio->m_foleyVolume;
    s.m_worldParticles = m_worldParticles;
    s.m_turnOrderGui = m_turnOrderGui;
    s.m_alwaysShowHp = m_alwaysShowHp;
    s.m_mapDetails = m_mapDetails;
    s.m_battleTimer = m_battleTimer;
    // MouseControls keeps the value read: the game turns mouse controls on at start (and the editor
    // turns them off) whatever the option says, and the options menu shows that row greyed.
    s.m_enemyOutlines = m_enemyOutlines;
    s.m_rememberAccount = m_rememberAccount;
    s.m_username = m_username;
    s.m_password = m_password;
}

void TeskGame::ApplySavedOptions()
{
    // 1. The menu and HUD state.
    ResetGuiState();
    // 2. Gameplay options.
    if (!m_settings) {
        return;
    }
    m_turnOrderGui = m_settings->m_turnOrderGui;
    m_mapDetails = m_settings->m_mapDetails;
    m_battleTimer = m_settings->m_battleTimer;
    m_alwaysShowHp = m_settings->m_alwaysShowHp;
    m_enemyOutlines = m_settings->m_enemyOutlines;
}

bool TeskGame::LoadGuiImage(const std::string& path, int& imageHandle)
{
    return LoadGuiImageOrReport(m_guiImageLoader, path, imageHandle);
}
