#include "TeskGame.h"

#include "AudioManager/AudioManager.h"
#include "AudioManager/SoftwareSoundSystem.h"
#include "core/Camera.h"
#include "core/GameSoundSink.h"
#include "core/GuiImageLoader.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/WindowManager.h"
#include "items/ItemManager.h"
#include "skills/SkillDatabase.h"
#include "gui/GuiCanvas.h"
#include "platform/Platform.h"
#include "render/Backdrops.h"
#include "render/GlLoader.h"
#include "render/InstanceRenderer.h"
#include "render/ParticleSystem.h"
#include "render/Renderer.h"
#include "scene/DialogBox.h"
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

    // 2. The window manager.
    m_windowManager = new WindowManager(this, settings);

    // 3. GLFW.
    if (!glfwInit()) {
        std::printf("[ERROR] The window system could not be started: %s\n", WindowSystemErrorText().c_str());
        std::fflush(stdout);
        return false;
    }

    // 4. Window hints: a 3.3 core, forward-compatible context, created hidden.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, 8);
    glfwWindowHint(GLFW_RED_BITS, 8);
    glfwWindowHint(GLFW_GREEN_BITS, 8);
    glfwWindowHint(GLFW_BLUE_BITS, 8);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);

    // 5. The window.
    m_windowManager->m_title = "Orvane";
    m_windowManager->m_window = glfwCreateWindow(m_windowManager->m_windowWidth, m_windowManager->m_windowHeight,
                                                 m_windowManager->m_title.c_str(), nullptr, nullptr);
    if (!m_windowManager->m_window) {
        std::printf("[ERROR] The game window (%d x %d, OpenGL 3.3 core) could not be created: %s\n",
                    m_windowManager->m_windowWidth, m_windowManager->m_windowHeight, WindowSystemErrorText().c_str());
        std::fflush(stdout);
        glfwTerminate();
        return false;
    }

    // 6. Callbacks, centring, current context, swap interval, first Resize; a size the render targets
    // can't hold goes back to the default.
    m_windowManager->InstallCallbacks(m_windowManager->m_window);
    int largestWidth = 0, largestHeight = 0;
    LargestWindowSize(kShadowTargetScale, &largestWidth, &largestHeight);
    m_windowManager->FitToRenderTargets(largestWidth, largestHeight);

    // 7. Full screen: a second window on the primary monitor at its resolution, sharing the first's
    // context objects; the configured size stays the windowed size.
    if (settings->m_fullScreen) {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        if (mode) {
            GLFWwindow* fullScreen =
                glfwCreateWindow(mode->width, mode->height, "Tesk", monitor, m_windowManager->m_window);
            if (fullScreen) {
                m_windowManager->m_windowedWidth = m_windowManager->m_windowWidth;
                m_windowManager->m_windowedHeight = m_windowManager->m_windowHeight;
                m_windowManager->m_windowWidth = mode->width;
                m_windowManager->m_windowHeight = mode->height;
                m_windowManager->m_title = "Tesk";
                m_windowManager->InstallCallbacks(fullScreen);
                glfwDestroyWindow(m_windowManager->m_window);
                m_windowManager->m_window = fullScreen;
            } else {
                // The first window, its size and title stay as they are.
                std::printf("WARNING: The full-screen window could not be created (%s); the game stays in a "
                            "window.\n", WindowSystemErrorText().c_str());
                std::fflush(stdout);
            }
        }
    }

    // 8. Timers and start-up state.
    m_previousCounter = m_counterSource();
    m_currentCounter = m_counterSource();
    m_counterFrequency = platform::PerformanceFrequency();
    m_dt = 0.0f;
    m_timeScaledDt = 0.0f;
    m_worldHold = WorldHold {true, 0.0f, 0.0f};
    m_mouseControls = true;
    m_enemyOutlines = false;
    m_windowWidth = m_windowManager->m_windowWidth;
    m_windowHeight = m_windowManager->m_windowHeight;

    // 9. Renderer, GLEW and shader programs.
    m_renderer = new Renderer(m_windowWidth, m_windowHeight, 0.1f, 10000.0f);
    m_renderer->m_perspective = &m_perspective;
    if (InitGlExtensionLoader()) {
        m_renderer->LoadShaders();
    }

    // 10. Camera and its presets.
    m_camera = new Camera(m_renderer);
    m_camera->m_distance = 10.0f;
    m_camera->m_minDistance = 5.0f;
    m_camera->m_maxDistance = 40.0f;
    m_camera->m_moveEasing = LinearTween;
    m_camera->m_moveActive = false;
    m_cameraPresets[0] = glm::vec3(14.0f, 14.0f, 16.0f);
    m_cameraPresets[1] = glm::vec3(8.0f, 6.5f, 10.0f);
    m_cameraPresets[2] = glm::vec3(26.0f, 9.0f, 12.0f);
    m_zoomCurrent = 10.0f;
    m_zoomTarget = 10.0f;
    m_camera->LookAt(glm::vec3(14.0f, 14.0f, 16.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    StoreCameraInAllModeSlots();

    // 11. Projection settings.
    m_projection = new ProjectionSettings();
    m_projection->viewportX = 0;
    m_projection->viewportY = 0;
    m_projection->width = m_windowWidth;
    m_projection->height = m_windowHeight;
    m_projection->fieldOfView = 60.0f;
    m_projection->aspect = m_windowHeight > 0 ? static_cast<float>(m_windowWidth) / m_windowHeight : 1.0f;
    m_shadowTargetScale = kShadowTargetScale;

    // 12. The ten named render targets.
    CreateRenderTargets(false);

    // 13. The light record and the light offset.
    m_light = new Light();
    m_light->Reset();
    m_lightOffset = glm::vec3(-48.0f, 33.0f, -24.0f);
    // The per-frame light placement keeps the light where it is until a map is centred.
    m_currentLightOffset = m_light->position - m_lightFocus;

    // 14. Audio system: the software mixer on the sound device, unless a test has chosen another.
    AudioManager* audioManager = AudioManager::GetInstance();
    if (!audioManager->m_systemFactory) {
        audioManager->m_systemFactory = CreateSoftwareSoundSystem;
    }
    audioManager->StartUp(settings->m_reloadAudioDefinitions);

    // 15. Instanced renderer: lighting, rim lighting and shadows on; its three programs. Without the GL
    // extension loader it runs without a GPU.
    m_instanceRenderer = new InstanceRenderer(m_renderer, m_camera);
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
    m_itemManager = new ItemManager();
    LinkItemStoreToWorldObjects();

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
    // 29. GUI context and fonts; the game answers the panel fades' questions.
    InitGuiContext();
    m_panelFadeHooks = this;
    m_shopPopupOpen = false;
    m_debugMenuOpen = false;
    m_debugMenuSelection = 0;
    m_debugMenuCount = 1;
    m_debugInfo = false;
    m_debugGraphs = false;
    m_selectedRosterIndex = 0;
    m_cursorWidth = 40.0f;
    m_cursorHeight = 24.0f;

    // 30. Frame-time graphs.
    m_frameTimeGraph.Init(PERF_GRAPH_STYLE__FPS, "Frame Time");
    m_cpuTimeGraph.Init(PERF_GRAPH_STYLE__MS, "CPU Time");
    m_gpuTimeGraph.Init(PERF_GRAPH_STYLE__MS, "GPU Time");
    m_gpuTimer.Init();

    // 31. Options and the game object's defaults.
    m_onlineOnlyBuild = true;   // set before the item tables: the open-beta grant reads it
    m_advancedRendering = settings->m_advancedRendering;
    m_waterReflections = settings->m_waterReflections;
    m_fxaa = settings->m_fxaa;
    m_depthOfField = settings->m_depthOfField;
    m_shadows = settings->m_shadows;
    m_lighting = settings->m_lighting;
    m_rimLighting = settings->m_rimLighting;
    m_worldParticles = settings->m_worldParticles;
    m_regionName = "region11";
    m_mapName = "map2";
    m_gameZone = 1;
    m_tokenRefreshCountdown = 3600.0f;
    m_tokenClaimPercent = 50;
    m_rankingText = "Unranked";
    m_rememberAccount = settings->m_rememberAccount;
    m_username = settings->m_username;
    m_password = settings->m_password;
    m_accessToken.clear();
    m_refreshToken.clear();
    m_platformUserId.clear();
    m_walletAddress.clear();
    m_loginStatus = LOGIN_STATUS__NONE;
    m_loginInProgress = false;
    m_versionAccepted = false;
    m_backendUrl = settings->m_backendUrl;
    while (!m_backendUrl.empty() && m_backendUrl.back() == '/') {
        m_backendUrl.pop_back(); // paths are appended with their own '/'
    }
    m_clientCredential = settings->m_clientCredential;
    m_cancelMatchmakingDelay = 20.0f;
    m_turnTimeLeft = 45.0f;
    m_placementTimeLeft = 60.0f;
    InitMatchConnection(*settings);

    // 32. Modes.
    m_gameMode = GAME_MODE__FRONT_END;
    m_gameSounds = GetAudioGameSoundSink();
    SetGameState(GAME_STATE__BATTLE);
    SetCameraMode(CAMERA_MODE__FOLLOW_CHARACTER);

    // 33. Audio options.
    AudioManager* audio = AudioManager::GetInstance();
    audio->SetAllAudioEnabled(settings->m_allAudioEnabled);
    audio->SetMusicEnabled(settings->m_musicEnabled);
    audio->SetMusicVolume(settings->m_musicVolume);
    audio->SetSoundEffectsEnabled(settings->m_soundEffectsEnabled);
    audio->SetSoundEffectsVolume(settings->m_soundVolume);
    audio->SetFoleyEnabled(settings->m_ambientEnabled);
    audio->SetFoleyVolume(settings->m_ambientVolume);
    m_musicChannel = ChannelHandle {};
    m_musicSound = SoundHandle {};
    m_musicFadeActive = false;
    m_musicFadeIn = false;
    m_musicFadeLevel = 0.0f;
    m_musicFadeElapsed = 0.0f;
    m_musicFadeDuration = 1.0f;

    // 34. Collection database and viewer model.
    InitCollectionDatabase();
    CreateViewerModel();
    m_viewerIndex = 0;
    m_viewerRecordCount = 10000;
    m_viewerAdvanceTimer = 0.0f;
    m_viewerAdvanceInterval = 0.125f;

    // 35. Background textures.
    for (int i = 0; i < kBackgroundTextureCount; ++i) {
        m_backgroundTextures[i] =
            m_renderer->LoadTexture(std::string(kBackgroundTextureFolder) + kBackgroundTextureNames[i]);
    }
    // 36. GUI images, map-editor panel, dialog images, skills, item types and item tables.
    LoadGuiImages();
    m_tileManager->ImportMapInfo(m_mapName);   // the current map's, once the GUI can load its image
    m_dialogBox->LoadImages();
    m_skillDatabase->Build();
    m_itemManager->RegisterItemTypes();
    BuildItemTables();

    // 37. The first screen: FrontEnd main menu.
    m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
    if (m_gameMode == GAME_MODE__FRONT_END) {
        // The main menu waits (held by the fade update) until it is entered; the login panel shows,
        // with the version check behind it.
        SetMainMenuPanelVisible(true, false);
        StartLoginScreen();
        PlayExplorationMusic();
    }
    m_backgroundColours[0] = glm::vec4(0.1f, 0.2f, 0.3f, 1.0f);
    m_backgroundColours[1] = glm::vec4(0.5f, 0.6f, 0.7f, 1.0f);
    m_backgroundColours[2] = glm::vec4(0.1f, 0.2f, 0.3f, 1.0f);
    m_backgroundColours[3] = glm::vec4(0.5f, 0.6f, 0.7f, 1.0f);

    // 38. Online-only build: debug options off, release rules on, no free camera.
    settings->m_debugRendering = false;
    settings->m_debugControls = false;
    m_releaseRules = true;
    m_freeCamera = false;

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
    if (game->m_itemManager) {
        game->m_itemManager->Destroy();
        delete game->m_itemManager;
        game->m_itemManager = nullptr;
        game->LinkItemStoreToWorldObjects();
    }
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
    if (game->m_instanceRenderer) {
        game->m_instanceRenderer->Release();
        delete game->m_instanceRenderer;
        game->m_instanceRenderer = nullptr;
    }

    // 7. Camera, projection settings and light record; the renderer (and the GPU timer's queries).
    game->m_gpuTimer.Release();
    delete game->m_camera;
    game->m_camera = nullptr;
    delete game->m_projection;
    game->m_projection = nullptr;
    delete game->m_light;
    game->m_light = nullptr;
    if (game->m_renderer) {
        game->m_renderer->Release();
        delete game->m_renderer;
        game->m_renderer = nullptr;
    }

    // 8. The GUI drawing layer and the viewer model (their textures and buffers need the context), GLFW
    // and the window manager.
    game->DestroyViewerModel();
    delete game->m_guiCanvas;
    game->m_guiCanvas = nullptr;
    game->m_guiImageLoader = nullptr;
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
    s.m_mouseControls = m_mouseControls;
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
