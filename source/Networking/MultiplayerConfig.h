#pragma once
// The multiplayer settings of "media/config/multiplayer.ini": addresses of the platform service, the
// server list and the lobby, the test account of the chosen local player and the keep-alive period.
// One process-wide record, loaded on first use; the login screen reloads it for player 1 or 2.

#include <cstdint>
#include <string>

class INIReader;

class MultiplayerConfig {
public:
    // The record, loaded from section "Multiplayer1" on the first call. When that load fails the
    // error propagates and the next call tries again.
    static MultiplayerConfig& GetInstance();

    // Fills the record from the file: mode 2 reads "Multiplayer2", any other mode "Multiplayer1".
    // Throws std::runtime_error when the file can't be opened or a string key is missing or empty
    // (keys read before the failing one are already stored).
    void Load(int mode);

    // The value of key in the mode's section; throws when it is missing or empty.
    static std::string GetRequiredString(const INIReader& reader, const std::string& key, int mode);

    std::string m_userName;
    std::string m_userPassword;
    std::string m_deviceId;
    std::string m_localServerName;
    std::string m_urlClientBase;
    std::string m_serverListUrl; // UrlClientBase followed directly by IpPortListUrl
    std::string m_webSocketHost;
    std::string m_urlClientLoginPart;
    std::string m_urlClientDeviceIdLoginPart;
    std::string m_gameMode;
    std::string m_gameModeDraft;
    int64_t m_clientPingPeriodMs = 0;
};
