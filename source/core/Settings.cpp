#include "core/Settings.h"

#include <INIReader.h>

#include <fstream>
#include <iostream>

const char* const Settings::kDefaultUsername = "Enter Username";
// The text the login field shows until the player types a password.
const char* const Settings::kDefaultPassword = "Qavim Egtyqnnn";
// The local servers of tests/servers/ (the backend and the platform share one).
const char* const Settings::kDefaultBackendUrl = "http://127.0.0.1:8180";
// The client credential the local platform accepts; a deployment sets its own in settings.ini.
const char* const Settings::kDefaultClientCredential =
    "Basic b3J2YW5lLWxvY2FsLWNsaWVudDpsb2NhbC1wbGF5LXNlY3JldC1vZi10aGUtbG9vcGJhY2stcGxhdGZvcm0tc3Y=";

namespace {

const char* TrueFalse(bool value)
{
    return value ? "True" : "False";
}

// Parses the file; prints the "Can't load" line and returns null when it can't be opened, in which
// case every field of the file takes its default. A file with syntax errors is still used.
bool OpenIni(const std::string& path, INIReader& reader)
{
    if (reader.ParseError() == -1) {
        std::cout << "Can't load '" << path << "'" << std::endl;
        return false;
    }
    return true;
}

} // namespace

Settings::Settings()
    : m_advancedRendering(false)
    , m_shadows(true)
    , m_lighting(true)
    , m_rimLighting(true)
    , m_waterReflections(true)
    , m_depthOfField(true)
    , m_fxaa(true)
    , m_allAudioEnabled(false)
    , m_musicEnabled(true)
    , m_musicVolume(50.0f)
    , m_soundEffectsEnabled(true)
    , m_soundVolume(50.0f)
    , m_ambientEnabled(true)
    , m_ambientVolume(50.0f)
    , m_reloadAudioDefinitions(false)
    , m_worldParticles(false)
    , m_turnOrderGui(false)
    , m_alwaysShowHp(false)
    , m_mapDetails(true)
    , m_battleTimer(true)
    , m_mouseControls(false)
    , m_enemyOutlines(false)
    , m_rememberAccount(false)
    , m_windowWidth(800)
    , m_windowHeight(800)
    , m_vsync(false)
    , m_fullScreen(false)
    , m_debugRendering(false)
    , m_debugControls(false)
    , m_backendUrl(kDefaultBackendUrl)
    , m_clientCredential(kDefaultClientCredential)
{
}

void Settings::ReadSettings(const std::string& path)
{
    INIReader reader(path);
    OpenIni(path, reader);
    // A reader that failed to open answers every key with its default.
    m_windowWidth = static_cast<int>(reader.GetInteger("Graphics", "WindowWidth", 800));
    m_windowHeight = static_cast<int>(reader.GetInteger("Graphics", "WindowHeight", 800));
    m_vsync = reader.GetBoolean("Graphics", "VSync", false);
    m_fullScreen = reader.GetBoolean("Graphics", "FullScreen", false);
    m_debugRendering = reader.GetBoolean("Debug", "DebugRendering", false);
    m_debugControls = reader.GetBoolean("Debug", "DebugControls", false);
    m_version = reader.GetString("Debug", "Version", "1.0");
    m_backendUrl = reader.GetString("Online", "BackendUrl", kDefaultBackendUrl);
    m_clientCredential = reader.GetString("Online", "ClientCredential", kDefaultClientCredential);
}

void Settings::ReadOptions(const std::string& path)
{
    INIReader reader(path);
    OpenIni(path, reader);
    m_advancedRendering = reader.GetBoolean("Graphics", "AdvancedRendering", false);
    m_shadows = reader.GetBoolean("Graphics", "Shadows", true);
    m_lighting = reader.GetBoolean("Graphics", "Lighting", true);
    m_rimLighting = reader.GetBoolean("Graphics", "RimLighting", true);
    m_waterReflections = reader.GetBoolean("Graphics", "WaterReflections", true);
    m_depthOfField = reader.GetBoolean("Graphics", "DepthOfField", true);
    m_fxaa = reader.GetBoolean("Graphics", "FXAA", true);

    m_allAudioEnabled = reader.GetBoolean("Audio", "AllAudioEnabled", false);
    m_musicEnabled = reader.GetBoolean("Audio", "MusicEnabled", true);
    m_musicVolume = static_cast<float>(reader.GetReal("Audio", "MusicVolume", 50.0));
    m_soundEffectsEnabled = reader.GetBoolean("Audio", "SoundEffectsEnabled", true);
    m_soundVolume = static_cast<float>(reader.GetReal("Audio", "SoundVolume", 50.0));
    m_ambientEnabled = reader.GetBoolean("Audio", "AmbientEnabled", true);
    m_ambientVolume = static_cast<float>(reader.GetReal("Audio", "AmbientVolume", 50.0));
    m_reloadAudioDefinitions = reader.GetBoolean("Audio", "ReloadAudioDefinitionsBeforePlayingSound", false);

    m_worldParticles = reader.GetBoolean("Gameplay", "WorldParticles", false);
    m_turnOrderGui = reader.GetBoolean("Gameplay", "TurnOrderGUI", false);
    m_alwaysShowHp = reader.GetBoolean("Gameplay", "AlwaysShowHP", false);
    m_mapDetails = reader.GetBoolean("Gameplay", "MapDetails", true);
    m_battleTimer = reader.GetBoolean("Gameplay", "BattleTimer", true);
    m_mouseControls = reader.GetBoolean("Gameplay", "MouseControls", false);
    m_enemyOutlines = reader.GetBoolean("Gameplay", "EnemyOutlines", false);

    m_rememberAccount = reader.GetBoolean("Online", "RememberAccount", false);
    m_username = reader.GetString("Online", "Username", kDefaultUsername);
    // Older files may still hold a password here; it is taken into memory and the next save drops it.
    m_password = reader.GetString("Online", "Password", kDefaultPassword);
}

void Settings::WriteOptions(const std::string& path) const
{
    std::ofstream file(path, std::ios::out | std::ios::trunc);
    if (!file.is_open()) {
        return;
    }
    file << "[Graphics]\n"
         << "AdvancedRendering=" << TrueFalse(m_advancedRendering) << "\n"
         << "Shadows=" << TrueFalse(m_shadows) << "\n"
         << "Lighting=" << TrueFalse(m_lighting) << "\n"
         << "RimLighting=" << TrueFalse(m_rimLighting) << "\n"
         << "WaterReflections=" << TrueFalse(m_waterReflections) << "\n"
         << "DepthOfField=" << TrueFalse(m_depthOfField) << "\n"
         << "FXAA=" << TrueFalse(m_fxaa) << "\n"
         << "\n"
         << "[Audio]\n"
         << "AllAudioEnabled=" << TrueFalse(m_allAudioEnabled) << "\n"
         << "MusicEnabled=" << TrueFalse(m_musicEnabled) << "\n"
         << "MusicVolume=" << m_musicVolume << "\n"
         << "SoundEffectsEnabled=" << TrueFalse(m_soundEffectsEnabled) << "\n"
         << "SoundVolume=" << m_soundVolume << "\n"
         << "AmbientEnabled=" << TrueFalse(m_ambientEnabled) << "\n"
         << "AmbientVolume=" << m_ambientVolume << "\n"
         << "ReloadAudioDefinitionsBeforePlayingSound=" << TrueFalse(m_reloadAudioDefinitions) << "\n"
         << "\n"
         << "[Gameplay]\n"
         << "WorldParticles=" << TrueFalse(m_worldParticles) << "\n"
         << "TurnOrderGUI=" << TrueFalse(m_turnOrderGui) << "\n"
         << "AlwaysShowHP=" << TrueFalse(m_alwaysShowHp) << "\n"
         << "MapDetails=" << TrueFalse(m_mapDetails) << "\n"
         << "BattleTimer=" << TrueFalse(m_battleTimer) << "\n"
         << "MouseControls=" << TrueFalse(m_mouseControls) << "\n"
         << "EnemyOutlines=" << TrueFalse(m_enemyOutlines) << "\n"
         << "\n"
         << "[Online]\n"
         << "RememberAccount=" << TrueFalse(m_rememberAccount) << "\n"
         << "Username=" << m_username << "\n"
         // The key stays so the layout is unchanged, but the password never goes to disk in the clear.
         << "Password=" << "\n";
}
