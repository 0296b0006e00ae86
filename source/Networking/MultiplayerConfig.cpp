#include "Networking/MultiplayerConfig.h"

#include "Networking/NetworkingConstants.h"

#include <INIReader.h>

#include <iostream>
#include <stdexcept>

namespace {

const char* SectionOf(int mode)
{
    return mode == 2 ? Networking::kMultiplayerSection2 : Networking::kMultiplayerSection1;
}

MultiplayerConfig LoadFirstRecord()
{
    MultiplayerConfig config;
    config.Load(1);
    return config;
}

} // namespace

MultiplayerConfig& MultiplayerConfig::GetInstance()
{
    // A throwing initialiser leaves the static unbuilt, so the next call loads the file again.
    static MultiplayerConfig instance = LoadFirstRecord();
    return instance;
}

std::string MultiplayerConfig::GetRequiredString(const INIReader& reader, const std::string& key, int mode)
{
    std::string value = reader.Get(SectionOf(mode), key, "");
    if (!value.empty()) {
        return value;
    }
    // Names the file and the section too: an empty or missing file otherwise reads as a bare key name.
    const std::string message = "Param " + key + " value is empty in [" + SectionOf(mode) + "] of " +
                                Networking::kMultiplayerConfigPath + "\n";
    std::cerr << message << std::endl;
    throw std::runtime_error(message);
}

void MultiplayerConfig::Load(int mode)
{
    const std::string path = Networking::kMultiplayerConfigPath;
    INIReader reader(path);
    // A positive result names the first malformed line; what was read is still used.
    if (reader.ParseError() < 0) {
        std::cerr << "Cannot load " << path << std::endl;
        throw std::runtime_error("Cannot load " + path);
    }

    // Each value is stored as soon as it is read. The password is never echoed anywhere.
    m_userName = GetRequiredString(reader, "UserName", mode);
    m_userPassword = GetRequiredString(reader, "UserPassword", mode);
    m_deviceId = GetRequiredString(reader, "DeviceId", mode);
    m_localServerName = GetRequiredString(reader, "LocalServerName", mode);
    m_urlClientBase = GetRequiredString(reader, "UrlClientBase", mode);
    m_serverListUrl = m_urlClientBase + GetRequiredString(reader, "IpPortListUrl", mode);
    m_webSocketHost = GetRequiredString(reader, "WebSocketHost", mode);
    m_urlClientLoginPart = GetRequiredString(reader, "UrlClientLoginPart", mode);
    m_urlClientDeviceIdLoginPart = GetRequiredString(reader, "UrlClientDeviceIdLoginPart", mode);
    m_gameMode = GetRequiredString(reader, "GameMode", mode);
    m_gameModeDraft = GetRequiredString(reader, "GameModeDraft", mode);

    // The period is read the way a 32-bit INI integer is: strtol base 0, so "0x3" is 3 and "5s" is 5.
    const auto seconds = static_cast<int32_t>(reader.GetInteger(SectionOf(mode), "ClientPingPeriodInSeconds", 1));
    m_clientPingPeriodMs = static_cast<int64_t>(seconds) * 1000;
}
