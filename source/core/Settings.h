#pragma once
// Both configuration files in one record: media/config/settings.ini (window and debug, read only) and
// media/config/options.ini (graphics, audio, gameplay and the remembered account, rewritten whole).

#include <string>

class Settings {
public:
    Settings();

    static const char* const kSettingsPath;
    static const char* const kOptionsPath;
    // Largest window width or height: 16384, the texture size of common GL 3.3 drivers, over the
    // shadow target's scale of 2. Init narrows it to what the driver at hand allows.
    static constexpr int kMaxWindowSize = 8192;
    static constexpr int kDefaultWindowSize = 800;

    // Paths are relative to the working folder (the executable's folder at run time). A value the
    // game can't use takes its default with one "WARNING: " line naming file, key, value and default.
    // A UTF-16 file is read as text. Lines holding control bytes are skipped with one line for the
    // file and the others read; options.ini is then first kept aside as options.ini.bad.
    void ReadSettings(const std::string& path = kSettingsPath);
    void ReadOptions(const std::string& path = kOptionsPath);
    // Writes through a temporary file renamed over the old one; false, with an error line and the
    // old file kept, when that fails. The user name is written only with RememberAccount set.
    bool WriteOptions(const std::string& path = kOptionsPath) const;

    // Graphics (options.ini)
    bool m_advancedRendering;
    bool m_shadows;
    bool m_lighting;
    bool m_rimLighting;
    bool m_waterReflections;
    bool m_depthOfField;
    bool m_fxaa;
    // Audio (options.ini)
    bool m_allAudioEnabled;
    bool m_musicEnabled;
    float m_musicVolume;
    bool m_soundEffectsEnabled;
    float m_soundVolume;
    bool m_ambientEnabled;
    float m_ambientVolume;
    bool m_reloadAudioDefinitions;
    // Gameplay (options.ini)
    bool m_worldParticles;
    bool m_turnOrderGui;
    bool m_alwaysShowHp;
    bool m_mapDetails;
    bool m_battleTimer;
    bool m_mouseControls;
    bool m_enemyOutlines;
    // Online (options.ini)
    bool m_rememberAccount;
    std::string m_username;
    std::string m_password;   // held in memory only: never written to options.ini
    // Graphics and debug (settings.ini)
    int m_windowWidth;
    int m_windowHeight;
    bool m_vsync;
    bool m_fullScreen;
    bool m_debugRendering;
    bool m_debugControls;
    std::string m_version;
    // Online (settings.ini)
    std::string m_backendUrl;        // REST backend base address
    std::string m_clientCredential;  // "Authorization" value of the platform's token request
    std::string m_searchServiceUrl;  // base address of the battle-history search service
    // Network (settings.ini): host:port of the match connection's internet check
    std::string m_internetCheckAddress;

    static const char* const kDefaultUsername;
    static const char* const kDefaultPassword;
    static const char* const kDefaultBackendUrl;
    static const char* const kDefaultClientCredential;
    static const char* const kDefaultSearchServiceUrl;
};
