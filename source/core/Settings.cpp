#include "core/Settings.h"

#include <INIReader.h>

#include "core/Printable.h"
#include "platform/InternetCheck.h"
#include "platform/Platform.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

const char* const Settings::kDefaultUsername = "Enter Username";
// The text the login field shows until the player types a password.
const char* const Settings::kDefaultPassword = "Qavim Egtyqnnn";
// The local servers of servers/ (the backend and the platform share one).
const char* const Settings::kDefaultBackendUrl = "http://127.0.0.1:8180";
const char* const Settings::kDefaultSearchServiceUrl = "http://127.0.0.1:8180";
// The client credential the local platform accepts; a deployment sets its own in settings.ini.
const char* const Settings::kDefaultClientCredential =
    "Basic b3J2YW5lLWxvY2FsLWNsaWVudDpsb2NhbC1wbGF5LXNlY3JldC1vZi10aGUtbG9vcGJhY2stcGxhdGZvcm0tc3Y=";

const char* const Settings::kSettingsPath = "media/config/settings.ini";
const char* const Settings::kOptionsPath = "media/config/options.ini";

namespace {

const char* TrueFalse(bool value)
{
    return value ? "True" : "False";
}

// Control bytes other than tab, line and page breaks never occur in a line of text.
bool IsTextLine(const std::string& bytes, size_t begin, size_t end)
{
    for (size_t i = begin; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if ((c < 0x20 && c != '\t' && c != '\v' && c != '\f' && c != '\r') || c == 0x7F) {
            return false;
        }
    }
    return true;
}

void AppendUtf8(std::string& out, uint32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// A file an editor saved as UTF-16 (with its byte-order mark, or without one when the first two
// characters are plain ASCII) comes back as UTF-8; false for any other file.
bool DecodeUtf16(const std::string& bytes, std::string& text)
{
    if (bytes.size() < 4) {
        return false;
    }
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    bool bigEndian = false;
    size_t at = 0;
    if (byte(0) == 0xFF && byte(1) == 0xFE) {
        at = 2;
    } else if (byte(0) == 0xFE && byte(1) == 0xFF) {
        bigEndian = true;
        at = 2;
    } else if (byte(0) != 0 && byte(1) == 0 && byte(2) != 0 && byte(3) == 0) {
    } else if (byte(0) == 0 && byte(1) != 0 && byte(2) == 0 && byte(3) != 0) {
        bigEndian = true;
    } else {
        return false;
    }
    const auto unit = [&](size_t i) {
        return bigEndian ? static_cast<uint32_t>(byte(i) << 8 | byte(i + 1))
                         : static_cast<uint32_t>(byte(i + 1) << 8 | byte(i));
    };
    text.clear();
    for (; at + 1 < bytes.size(); at += 2) {
        uint32_t codePoint = unit(at);
        if (codePoint >= 0xD800 && codePoint < 0xDC00 && at + 3 < bytes.size() && unit(at + 2) >= 0xDC00 &&
            unit(at + 2) < 0xE000) {
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
            at += 2;
        } else if (codePoint >= 0xD800 && codePoint < 0xE000) {
            codePoint = 0xFFFD; // half of a pair
        }
        AppendUtf8(text, codePoint);
    }
    return true;
}

std::string Lower(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// One configuration file, read with the INI reader. Each getter gives the key's value when the game
// can use it; a key that is absent takes its default quietly, one the game can't use takes it with a
// warning line. A file that can't be opened answers every key with its default. A line holding
// control bytes is skipped with one warning for the file, the others are read; a file the game
// writes is then first kept aside whole (path + ".bad"), so nothing of it is lost when the game
// saves its readable values.
class ConfigFile {
public:
    ConfigFile(const std::string& path, bool keepDamagedCopy)
        : m_path(path)
    {
        std::error_code ec;
        std::ifstream in(path, std::ios::binary);
        if (!in.is_open() || std::filesystem::is_directory(path, ec)) {
            std::cout << "Can't load '" << path << "'" << std::endl;
            return;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string text;
        if (DecodeUtf16(bytes, text)) {
            std::cout << "WARNING: '" << path << "' is UTF-16 text; it is read as such (a save writes it as UTF-8)."
                      << std::endl;
        } else {
            text = bytes;
        }
        // Lines with control bytes go; the rest is read as it stands.
        std::string kept;
        kept.reserve(text.size());
        std::vector<int> skipped;
        int line = 1;
        for (size_t begin = 0; begin < text.size(); ++line) {
            size_t end = text.find('\n', begin);
            end = end == std::string::npos ? text.size() : end;
            if (IsTextLine(text, begin, end)) {
                kept.append(text, begin, end - begin);
            } else {
                skipped.push_back(line);
            }
            kept += '\n';
            begin = end + 1;
        }
        if (!skipped.empty()) {
            ReportSkipped(bytes, skipped, keepDamagedCopy);
        }
        // A file with syntax errors is still used: every key that parsed counts.
        m_reader = std::make_unique<INIReader>(kept.data(), kept.size());
    }

    bool GetBoolean(const char* section, const char* key, bool fallback) const
    {
        std::string value;
        if (!Find(section, key, value)) {
            return fallback;
        }
        const std::string lower = Lower(value);
        if (lower == "true" || lower == "yes" || lower == "on" || lower == "1") {
            return true;
        }
        if (lower == "false" || lower == "no" || lower == "off" || lower == "0") {
            return false;
        }
        Reject(section, key, value, "True or False", TrueFalse(fallback));
        return fallback;
    }

    int GetInteger(const char* section, const char* key, int fallback, int min, int max) const
    {
        std::string value;
        if (!Find(section, key, value)) {
            return fallback;
        }
        // Decimal or 0x hexadecimal, as the INI reader's own integer getter takes them.
        errno = 0;
        char* end = nullptr;
        const long number = std::strtol(value.c_str(), &end, 0);
        if (end == value.c_str() || *end != '\0' || errno == ERANGE || number < min || number > max) {
            Reject(section, key, value,
                   "a whole number from " + std::to_string(min) + " to " + std::to_string(max),
                   std::to_string(fallback));
            return fallback;
        }
        return static_cast<int>(number);
    }

    float GetReal(const char* section, const char* key, float fallback, float min, float max) const
    {
        std::string value;
        if (!Find(section, key, value)) {
            return fallback;
        }
        char* end = nullptr;
        const double number = std::strtod(value.c_str(), &end);
        if (end == value.c_str() || *end != '\0' || !std::isfinite(number) || number < min || number > max) {
            std::ostringstream range;
            range << "a number from " << min << " to " << max;
            std::ostringstream shown;
            shown << fallback;
            Reject(section, key, value, range.str(), shown.str());
            return fallback;
        }
        return static_cast<float>(number);
    }

    // Any text; empty takes the default. Never printed, so secrets may be read this way.
    std::string GetString(const char* section, const char* key, const std::string& fallback) const
    {
        return m_reader ? m_reader->GetString(section, key, fallback) : fallback;
    }

    // An http:// or https:// address with a host part.
    std::string GetAddress(const char* section, const char* key, const std::string& fallback) const
    {
        const std::string value = GetString(section, key, fallback);
        const std::string lower = Lower(value);
        for (const char* scheme : {"http://", "https://"}) {
            const size_t length = std::strlen(scheme);
            if (lower.compare(0, length, scheme) == 0 && value.size() > length && value[length] != '/') {
                return value;
            }
        }
        Reject(section, key, value, "an http:// or https:// address", fallback);
        return fallback;
    }

    // A host (name or address) and a port from 1 to 65535, joined by a colon.
    std::string GetHostPort(const char* section, const char* key, const std::string& fallback) const
    {
        const std::string value = GetString(section, key, fallback);
        std::string host;
        int port = 0;
        if (platform::SplitHostPort(value, host, port)) {
            return value;
        }
        Reject(section, key, value, "a host:port", fallback);
        return fallback;
    }

private:
    // True when the key is in the file; an empty value counts, as the game can't use it either.
    bool Find(const char* section, const char* key, std::string& value) const
    {
        if (!m_reader || !m_reader->HasValue(section, key)) {
            return false;
        }
        value = m_reader->Get(section, key, "");
        return true;
    }

    void Reject(const char* section, const char* key, const std::string& value, const std::string& accepted,
                const std::string& fallback) const
    {
        std::cout << "WARNING: " << m_path << " [" << section << "] " << key << "=" << Printable(value)
                  << " is not " << accepted << "; using the default " << fallback << "." << std::endl;
    }

    void ReportSkipped(const std::string& bytes, const std::vector<int>& skipped, bool keepDamagedCopy) const
    {
        std::ostringstream lines;
        for (size_t i = 0; i < skipped.size() && i < 5; ++i) {
            lines << (i == 0 ? "" : ", ") << skipped[i];
        }
        if (skipped.size() > 5) {
            lines << ", ...";
        }
        std::cout << "WARNING: '" << m_path << "' has " << skipped.size()
                  << (skipped.size() == 1 ? " line that is" : " lines that are") << " not text (line"
                  << (skipped.size() == 1 ? " " : "s ") << lines.str() << "); "
                  << (skipped.size() == 1 ? "it is" : "they are") << " skipped and the other values read";
        if (keepDamagedCopy) {
            const std::string copy = m_path + ".bad";
            std::string error;
            if (platform::WriteFileReplacing(copy, bytes, error)) {
                std::cout << "; the file as it was is kept as '" << copy << "'";
            } else {
                std::cout << "; it could not be kept aside (" << error << ")";
            }
        }
        std::cout << "." << std::endl;
    }

    std::string m_path;
    std::unique_ptr<INIReader> m_reader;
};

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
    , m_searchServiceUrl(kDefaultSearchServiceUrl)
    , m_internetCheckAddress(platform::kDefaultInternetCheckAddress)
{
}

void Settings::ReadSettings(const std::string& path)
{
    const ConfigFile file(path, false);
    m_windowWidth = file.GetInteger("Graphics", "WindowWidth", kDefaultWindowSize, 1, kMaxWindowSize);
    m_windowHeight = file.GetInteger("Graphics", "WindowHeight", kDefaultWindowSize, 1, kMaxWindowSize);
    m_vsync = file.GetBoolean("Graphics", "VSync", false);
    m_fullScreen = file.GetBoolean("Graphics", "FullScreen", false);
    m_debugRendering = file.GetBoolean("Debug", "DebugRendering", false);
    m_debugControls = file.GetBoolean("Debug", "DebugControls", false);
    m_version = file.GetString("Debug", "Version", "1.0");
    m_backendUrl = file.GetAddress("Online", "BackendUrl", kDefaultBackendUrl);
    m_clientCredential = file.GetString("Online", "ClientCredential", kDefaultClientCredential);
    m_searchServiceUrl = file.GetAddress("Online", "SearchServiceUrl", kDefaultSearchServiceUrl);
    m_internetCheckAddress = file.GetHostPort("Network", "InternetCheckAddress", platform::kDefaultInternetCheckAddress);
}

void Settings::ReadOptions(const std::string& path)
{
    const ConfigFile file(path, true);
    m_advancedRendering = file.GetBoolean("Graphics", "AdvancedRendering", false);
    m_shadows = file.GetBoolean("Graphics", "Shadows", true);
    m_lighting = file.GetBoolean("Graphics", "Lighting", true);
    m_rimLighting = file.GetBoolean("Graphics", "RimLighting", true);
    m_waterReflections = file.GetBoolean("Graphics", "WaterReflections", true);
    m_depthOfField = file.GetBoolean("Graphics", "DepthOfField", true);
    m_fxaa = file.GetBoolean("Graphics", "FXAA", true);

    // Volumes are percentages, as the audio manager takes them.
    m_allAudioEnabled = file.GetBoolean("Audio", "AllAudioEnabled", false);
    m_musicEnabled = file.GetBoolean("Audio", "MusicEnabled", true);
    m_musicVolume = file.GetReal("Audio", "MusicVolume", 50.0f, 0.0f, 100.0f);
    m_soundEffectsEnabled = file.GetBoolean("Audio", "SoundEffectsEnabled", true);
    m_soundVolume = file.GetReal("Audio", "SoundVolume", 50.0f, 0.0f, 100.0f);
    m_ambientEnabled = file.GetBoolean("Audio", "AmbientEnabled", true);
    m_ambientVolume = file.GetReal("Audio", "AmbientVolume", 50.0f, 0.0f, 100.0f);
    m_reloadAudioDefinitions = file.GetBoolean("Audio", "ReloadAudioDefinitionsBeforePlayingSound", false);

    m_worldParticles = file.GetBoolean("Gameplay", "WorldParticles", false);
    m_turnOrderGui = file.GetBoolean("Gameplay", "TurnOrderGUI", false);
    m_alwaysShowHp = file.GetBoolean("Gameplay", "AlwaysShowHP", false);
    m_mapDetails = file.GetBoolean("Gameplay", "MapDetails", true);
    m_battleTimer = file.GetBoolean("Gameplay", "BattleTimer", true);
    m_mouseControls = file.GetBoolean("Gameplay", "MouseControls", false);
    m_enemyOutlines = file.GetBoolean("Gameplay", "EnemyOutlines", false);

    m_rememberAccount = file.GetBoolean("Online", "RememberAccount", false);
    m_username = file.GetString("Online", "Username", kDefaultUsername);
    // Older files may still hold a password here; it is taken into memory and the next save drops it.
    m_password = file.GetString("Online", "Password", kDefaultPassword);
}

bool Settings::WriteOptions(const std::string& path) const
{
    std::ostringstream file;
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
         // The account is remembered only when the player asked for it.
         << "Username=" << (m_rememberAccount ? m_username : std::string()) << "\n"
         // The key stays so the layout is unchanged, but the password never goes to disk in the clear.
         << "Password=" << "\n";
    std::string error;
    if (!platform::WriteFileReplacing(path, file.str(), error)) {
        std::cout << "[ERROR] Could not save the options to '" << path << "' (" << error
                  << "); the previous file is kept." << std::endl;
        return false;
    }
    return true;
}
