/*
 * Reads the backend's game-server list text into GameServerEntry values in list order. An element
 * without a string region, a string ip and an integer port is skipped; the rest of the list is
 * still read. Only text that does not parse throws. Each entry also records whether its region can
 * go unescaped into the latency list.
 */
#include "Networking/ServerListReader.h"

#include "Networking/base/Utils.h"

namespace Networking {

namespace {

// Walks the stored length rather than stopping at a zero byte, so an embedded NUL (below 0x20)
// also marks the region as not plain. For example, "eu-west" passes and "eu\"west" fails at the
// quote.
bool IsPlainRegion(const rapidjson::Value& region)
{
    const char* text = region.GetString();
    for (rapidjson::SizeType i = 0; i < region.GetStringLength(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\' || c < 0x20 || c == 0x7f) {
            return false;
        }
    }
    return true;
}

} // namespace

std::vector<GameServerEntry> ReadServerList(const std::string& text)
{
    std::vector<GameServerEntry> entries;
    const rapidjson::Document document = Utils::ParseJson(text);
    if (!document.IsObject()) {
        return entries;
    }
    const auto servers = document.FindMember("servers");
    if (servers == document.MemberEnd() || !servers->value.IsArray()) {
        return entries;
    }
    for (const auto& server : servers->value.GetArray()) {
        if (!server.IsObject()) {
            continue;
        }
        const auto region = server.FindMember("region");
        const auto ip = server.FindMember("ip");
        const auto port = server.FindMember("port");
        if (region == server.MemberEnd() || ip == server.MemberEnd() || port == server.MemberEnd() ||
            !region->value.IsString() || !ip->value.IsString() || !port->value.IsInt()) {
            continue;
        }
        GameServerEntry entry;
        entry.region.assign(region->value.GetString(), region->value.GetStringLength());
        entry.ip.assign(ip->value.GetString(), ip->value.GetStringLength());
        entry.port = port->value.GetInt();
        entry.plainRegion = IsPlainRegion(region->value);
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace Networking
