#pragma once
// Both configuration files in one record: media/config/settings.ini (window and debug, read only) and
// media/config/options.ini (graphics, audio, gameplay and the remembered account, rewritten whole).

#include <string>

class Settings {
public:
    Settings();

    // Paths are relative to the working folder (the executable's folder at run time).
    void ReadSettings(const std::string& path = "media/config/settings.ini");
    void ReadOptions(const std::string& path = "media/config/options.ini");
    void WriteOptions(const std::string& path = "media/config/options.ini") const;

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

    static const char* const kDefaultUsername;
    static const char* const kDefaultPassword;
    static const char* const kDefaultBackendUrl;
    static const char* const kDefaultClientCredential;
};
