// One client of a match, played from a script (see MatchDriver.h), for the two-process tests and for
// playing a match by hand against it:
//
//   orvane_match_driver --client DIR --user NAME (--token TOKEN | --password PASSWORD) --script FILE
//                       --results FILE [--media DIR] [--server-list URL] [--lobby URL] [--backend URL]
//                       [--screenshots DIR] [--turn-seconds S] [--placement-seconds S]
//                       [--window PIXELS] [--frame-ms MS] [--max-frames N] [--wall-seconds S]
//                       [--render full|light] [--steps-per-frame N] [--pointer-lock FILE]
//                       [--result FILE] [--single-player SEED] [--first-password PASSWORD] [--secrets FILE]
//                       [--roster-equip on]
//
// --roster-equip on makes the newcomer equip its first weapon on the party roster before the match.
// --first-password makes the newcomer's first login try type that password; once it is refused, its own.
// --secrets names the file the tokens it held are written to at the main menu after a match played.
// --single-player makes the newcomer (--password) play map2 against the computer instead of a match, as
// the single-player build does (its online-only flag cleared before Init); SEED goes to srand when the
// placement screen opens. A newcomer's options.ini switches the turn queue on.
// --result names the file the match's result is written to at its end (MatchDriver.h).
// With --password the player is a newcomer who logs in, recruits and finds the match by itself through
// the window's callbacks (MatchDriver.h); its backend then also answers the search and the internet
// check, and drivers that share a display name one --pointer-lock file.
//
// DIR becomes the client's folder: media/ with config/ copied from --media (the build's media by
// default) and everything else linked, save/ of its own, and runtime/ (0700) as its XDG_RUNTIME_DIR, so two
// drivers never share a lock, a save or options. --server-list, --lobby and --backend go into its
// multiplayer.ini (both sections) and settings.ini; every address not given points at a port the driver
// holds closed, never at the shipped local servers' ports. The window is --window pixels square (256),
// and unless --render full the shadow, reflection, depth-of-field and anti-aliasing passes are off and the
// window has one sample a pixel instead of the game's eight (support/WindowSamples.h). While
// no key is held the game takes --steps-per-frame of its own steps (match, online, update; 10) for each
// frame of its loop, the one it draws (four times as many while the other side plays its turn or the own
// side's action plays out); a click's wait for the game to hover its control or tile is taken in undrawn
// steps, as are the steps between the press, the release and the pointer's freeing of a click on a
// control or away from one, and in a match, while the other side plays its turn, a frame comes at most
// every 500 ms. Besides those only the frames the driver reads back or photographs are drawn: drawing is what
// a software renderer spends its time on. Exit code: 0 after the match ended, 1 when the
// window could not be made, 2 for a bad command line or script, 3 at the frame limit, 4 at the wall-clock
// limit, 5 when a newcomer's control lay outside the window or a gesture never took.

#include "MatchDriver.h"

#include "core/BuildSettings.h"
#include "core/ProgramEntry.h"
#include "support/TestSupport.h"
#include "support/WindowSamples.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

int Usage(const char* program, const std::string& problem)
{
    std::cerr << program << ": " << problem << "\n"
              << "usage: " << program
              << " --client DIR --user NAME (--token TOKEN | --password PASSWORD) --script FILE --results FILE"
                 " [--media DIR] [--server-list URL] [--lobby URL] [--backend URL] [--screenshots DIR]"
                 " [--turn-seconds S] [--placement-seconds S] [--window PIXELS] [--frame-ms MS] [--max-frames N]"
                  " [--wall-seconds S] [--render full|light] [--steps-per-frame N] [--pointer-lock FILE]"
                 " [--result FILE] [--single-player SEED] [--first-password PASSWORD] [--secrets FILE]"
                 " [--roster-equip on]\n";
    return 2;
}

bool ToNumber(const std::string& text, double low, double high, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && value >= low && value <= high;
}

// Replaces (or appends) key=value in the section of an INI text.
// A port of 127.0.0.1 this process holds closed while it runs: the addresses the client is not given.
const testsupport::ClosedPort& ClosedPortOfThisProcess()
{
    static const testsupport::ClosedPort closed;
    return closed;
}

std::string SetIniValue(const std::string& text, const std::string& section, const std::string& key,
                        const std::string& value)
{
    std::istringstream in(text);
    std::ostringstream out;
    std::string line;
    bool inSection = false;
    bool done = false;
    bool sectionSeen = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            if (inSection && !done) {
                out << key << "=" << value << "\n";
                done = true;
            }
            inSection = line.rfind("[" + section + "]", 0) == 0;
            sectionSeen = sectionSeen || inSection;
        } else if (inSection && line.rfind(key + "=", 0) == 0) {
            if (!done) {
                out << key << "=" << value << "\n";
                done = true;
            }
            continue;
        }
        out << line << "\n";
    }
    if (!done) {
        if (!sectionSeen) {
            out << "[" << section << "]\n";
        }
        out << key << "=" << value << "\n";
    }
    return out.str();
}

bool PrepareClientFolder(const fs::path& client, const fs::path& media, std::string& error)
{
    std::error_code ec;
    fs::create_directories(client / "media", ec);
    fs::create_directories(client / "save", ec);
    fs::create_directories(client / "runtime", ec);
    // The runtime folder holds the single-instance lock: the user's own, as the start script makes it.
    fs::permissions(client / "runtime", fs::perms::owner_all, fs::perm_options::replace, ec);
    if (ec) {
        error = "cannot create " + client.string() + ": " + ec.message();
        return false;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(media, ec)) {
        const fs::path name = entry.path().filename();
        const fs::path into = client / "media" / name;
        if (fs::exists(fs::symlink_status(into))) {
            continue;
        }
        if (name == "config") {
            fs::copy(entry.path(), into, fs::copy_options::recursive, ec);
        } else {
            fs::create_symlink(fs::absolute(entry.path()), into, ec);
        }
        if (ec) {
            error = "cannot set up " + into.string() + ": " + ec.message();
            return false;
        }
    }
    if (ec) {
        error = "cannot read " + media.string() + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::map<std::string, std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        if (key.rfind("--", 0) != 0 || i + 1 >= argc) {
            return Usage(argv[0], "expected --name value pairs, got '" + key + "'");
        }
        args[key.substr(2)] = argv[++i];
    }
    for (const char* required : {"client", "user", "script", "results"}) {
        if (!args.count(required)) {
            return Usage(argv[0], std::string("--") + required + " is missing");
        }
    }
    if (args.count("token") == args.count("password")) {
        return Usage(argv[0], "one of --token and --password is needed");
    }
    if (args.count("single-player") && !args.count("password")) {
        return Usage(argv[0], "--single-player is a newcomer's: it needs --password");
    }
    const std::map<std::string, std::pair<double, double>> numbers = {
        {"turn-seconds", {1.0, 600.0}},  {"placement-seconds", {1.0, 600.0}}, {"window", {200.0, 2000.0}},
        {"frame-ms", {1.0, 1000.0}},     {"max-frames", {1.0, 10000000.0}},   {"wall-seconds", {1.0, 86400.0}},
        {"steps-per-frame", {1.0, 16.0}}, {"single-player", {0.0, 4294967295.0}},
    };
    std::map<std::string, double> value;
    for (const auto& [key, text] : args) {
        if (numbers.count(key)) {
            double v = 0.0;
            if (!ToNumber(text, numbers.at(key).first, numbers.at(key).second, v)) {
                return Usage(argv[0], "--" + key + " is out of range: " + text);
            }
            value[key] = v;
        } else if (key != "client" && key != "user" && key != "token" && key != "script" && key != "results" &&
                   key != "media" && key != "server-list" && key != "lobby" && key != "backend" &&
                   key != "screenshots" && key != "render" && key != "password" && key != "pointer-lock" &&
                   key != "result" && key != "first-password" && key != "secrets" && key != "roster-equip") {
            return Usage(argv[0], "unknown option --" + key);
        }
    }

    std::vector<matchdriver::Command> commands;
    std::string error;
    const std::string script = testsupport::ReadFile(args["script"]);
    if (script.empty() || !matchdriver::ParseScript(script, commands, error)) {
        return Usage(argv[0], "script " + args["script"] + ": " + (error.empty() ? "empty or unreadable" : error));
    }

    const fs::path client = fs::absolute(args["client"]);
    const fs::path media = args.count("media") ? fs::path(args["media"]) : fs::path(testsupport::BuildDir()) / "media";
    if (!PrepareClientFolder(client, media, error)) {
        std::cerr << error << std::endl;
        return 2;
    }
    // The client's own settings: its window, its servers.
    const fs::path config = client / "media/config";
    std::string multiplayer = testsupport::ReadFile((config / "multiplayer.ini").string());
    for (const char* section : {"Multiplayer1", "Multiplayer2"}) {
        // Without a list or a lobby given, their shipped addresses would be the machine's local servers.
        multiplayer = SetIniValue(multiplayer, section, "UrlClientBase", ClosedPortOfThisProcess().Url("http"));
        multiplayer = SetIniValue(multiplayer, section, "WebSocketHost", ClosedPortOfThisProcess().Url("ws") + "/lobby");
        if (args.count("server-list")) {
            const std::string url = args["server-list"];
            const size_t path = url.find('/', url.find("://") == std::string::npos ? 0 : url.find("://") + 3);
            multiplayer = SetIniValue(multiplayer, section, "UrlClientBase", url.substr(0, path));
            multiplayer = SetIniValue(multiplayer, section, "IpPortListUrl",
                                      path == std::string::npos ? "/" : url.substr(path));
        }
        if (args.count("lobby")) {
            multiplayer = SetIniValue(multiplayer, section, "WebSocketHost", args["lobby"]);
        }
    }
    testsupport::WriteFile((config / "multiplayer.ini").string(), multiplayer);
    std::string settings = testsupport::ReadFile((config / "settings.ini").string());
    const int window = static_cast<int>(value.count("window") ? value["window"] : 256.0);
    settings = SetIniValue(settings, "Graphics", "WindowWidth", std::to_string(window));
    settings = SetIniValue(settings, "Graphics", "WindowHeight", std::to_string(window));
    // A newcomer's backend is the local one: it also answers the search and the internet check. Any other
    // address the client would find in the copied settings (the shipped local servers' ports) goes to a
    // port this process holds closed instead: a game or servers running on the machine are never reached.
    const testsupport::ClosedPort& closed = ClosedPortOfThisProcess();
    settings = SetIniValue(settings, "Online", "BackendUrl", args.count("backend") ? args["backend"] : closed.Url());
    if (args.count("backend") && args.count("password")) {
        const std::string& url = args["backend"];
        const size_t host = url.find("://") == std::string::npos ? 0 : url.find("://") + 3;
        settings = SetIniValue(settings, "Online", "SearchServiceUrl", url);
        settings = SetIniValue(settings, "Network", "InternetCheckAddress", url.substr(host, url.find('/', host) - host));
    } else {
        settings = SetIniValue(settings, "Online", "SearchServiceUrl", closed.Url());
        settings = SetIniValue(settings, "Network", "InternetCheckAddress", closed.HostPort());
    }
    testsupport::WriteFile((config / "settings.ini").string(), settings);
    // The costly passes (shadows, reflections, depth of field, anti-aliasing) stay off unless asked for:
    // two clients under a software renderer share the machine.
    testsupport::SetGameWindowMultisampled(args["render"] == "full");
    if (args["render"] != "full") {
        std::string options = testsupport::ReadFile((config / "options.ini").string());
        for (const char* key : {"Shadows", "WaterReflections", "DepthOfField", "FXAA", "AdvancedRendering"}) {
            options = SetIniValue(options, "Graphics", key, "False");
        }
        testsupport::WriteFile((config / "options.ini").string(), options);
    }
    if (args.count("password")) {
        // A newcomer's turn queue: it draws only with this option (shipped off).
        const std::string options = testsupport::ReadFile((config / "options.ini").string());
        testsupport::WriteFile((config / "options.ini").string(), SetIniValue(options, "Gameplay", "TurnOrderGUI", "True"));
    }

    matchdriver::DriverSettings driverSettings;
    driverSettings.user = args["user"];
    driverSettings.token = args["token"];
    driverSettings.password = args["password"];
    if (args.count("first-password")) {
        if (!args.count("password")) {
            return Usage(argv[0], "--first-password is a newcomer's: it needs --password");
        }
        driverSettings.firstPassword = args["first-password"];
    }
    if (args.count("roster-equip")) {
        if (args["roster-equip"] != "on" || !args.count("password")) {
            return Usage(argv[0], "--roster-equip takes on, for a newcomer (--password)");
        }
        driverSettings.rosterEquip = true;
    }
    if (args.count("secrets")) {
        driverSettings.secretsPath = fs::absolute(args["secrets"]).string();
    }
    if (args.count("result")) {
        driverSettings.resultPath = fs::absolute(args["result"]).string();
    }
    if (args.count("pointer-lock")) {
        driverSettings.pointerLock = fs::absolute(args["pointer-lock"]).string();
    }
    driverSettings.resultsPath = fs::absolute(args["results"]).string();
    if (args.count("screenshots")) {
        fs::create_directories(args["screenshots"]);
        driverSettings.screenshotDir = fs::absolute(args["screenshots"]).string();
    }
    if (value.count("turn-seconds")) {
        driverSettings.turnSeconds = static_cast<float>(value["turn-seconds"]);
    }
    if (value.count("placement-seconds")) {
        driverSettings.placementSeconds = static_cast<float>(value["placement-seconds"]);
    }
    if (value.count("frame-ms")) {
        driverSettings.frameMs = static_cast<int>(value["frame-ms"]);
    }
    if (value.count("max-frames")) {
        driverSettings.maxFrames = static_cast<int>(value["max-frames"]);
    }
    if (value.count("steps-per-frame")) {
        driverSettings.stepsPerDrawnFrame = static_cast<int>(value["steps-per-frame"]);
    }
    if (value.count("wall-seconds")) {
        driverSettings.wallSeconds = value["wall-seconds"];
    }
    if (value.count("single-player")) {
        driverSettings.singlePlayer = true;
        driverSettings.seed = static_cast<unsigned>(value["single-player"]);
        // As the single-player build is made: the flag is read during Init.
        buildsettings::g_onlineOnlyBuild = false;
    }

    // The lock of the single-instance guard goes to the client's own runtime folder.
    setenv("XDG_RUNTIME_DIR", (client / "runtime").c_str(), 1);
    testsupport::KeepGraphicsDriverLoaded();
    std::error_code ec;
    fs::current_path(client, ec);
    if (ec) {
        std::cerr << "cannot enter " << client << ": " << ec.message() << std::endl;
        return 2;
    }
    int exitCode = 1;
    {
        matchdriver::MatchDriver driver(driverSettings, std::move(commands));
        const int code = testsupport::RunGame([&driver](TeskGame& game, int frame) { driver.Step(game, frame); });
        exitCode = code != 0 ? 1 : driver.ExitCode();
    }
    // The driver ends here, without the sanitizers' leak check: after a match that check's own scan of
    // the threads crashed in this process again and again ("Tracer caught signal 11"), failing runs whose
    // match had passed. Memory errors are still reported as they happen, and the game's leaks are checked
    // by the in-process tests.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
