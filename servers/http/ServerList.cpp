/*
 * Builds the server-list body as compact JSON with rapidjson's Writer and installs it as a fixed
 * GET reply. Strings are passed with their lengths, so the writer escapes their content and an
 * embedded NUL does not cut them short.
 */
#include "ServerList.h"

#include "HttpServer.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

std::string ServerListJson(const std::vector<ServerListEntry>& servers)
{
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    writer.StartObject();
    writer.Key("servers");
    writer.StartArray();
    for (const auto& server : servers) {
        writer.StartObject();
        writer.Key("region");
        writer.String(server.region.c_str(), static_cast<rapidjson::SizeType>(server.region.size()));
        writer.Key("ip");
        writer.String(server.ip.c_str(), static_cast<rapidjson::SizeType>(server.ip.size()));
        writer.Key("port");
        writer.Int(server.port);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return text.GetString();
}

// The body is serialized once, here; changing the vector afterwards leaves the served reply as it
// was until this is called again.
void AddServerListRoute(HttpServer& server, const std::vector<ServerListEntry>& servers, const std::string& path)
{
    HttpReply reply;
    reply.headers = { { "Content-Type", "application/json" } };
    reply.body = ServerListJson(servers);
    server.SetReply("GET", path, reply);
}
