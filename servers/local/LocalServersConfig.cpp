/*
 * Reads the accounts of multiplayer.ini and the client credential of settings.ini into the backend
 * options, and stops with a message at the first file INIReader cannot parse, the first section
 * missing a name or password, a list with no account, or an empty credential.
 */
#include "LocalServersConfig.h"

#include <INIReader.h>

bool ReadLocalServersConfig(const std::string& configDir, LocalBackendOptions& options, std::string& error)
{
    const std::string multiplayerPath = configDir + "/multiplayer.ini";
    const INIReader multiplayer(multiplayerPath);
    // A nonzero ParseError is either a file that could not be opened or the number of a bad line,
    // and both stop the read here.
    if (multiplayer.ParseError() != 0) {
        error = "cannot read " + multiplayerPath;
        return false;
    }
    // Sections in the order of their number: [Multiplayer1], [Multiplayer2], ...
    for (int n = 1; n < 100; ++n) {
        // Numbers are tried from 1 up, and the first missing one ends the list: with
        // [Multiplayer1] and [Multiplayer3] only one account is read, and at most 99 are read.
        const std::string section = "Multiplayer" + std::to_string(n);
        if (!multiplayer.HasSection(section)) {
            break;
        }
        LocalAccountOptions account {multiplayer.Get(section, "UserName", ""), multiplayer.Get(section, "UserPassword", "")};
        if (account.userName.empty() || account.password.empty()) {
            error = multiplayerPath + ": [" + section + "] needs a UserName and a UserPassword";
            return false;
        }
        options.accounts.push_back(std::move(account));
    }
    if (options.accounts.empty()) {
        error = multiplayerPath + " names no account";
        return false;
    }
    const std::string settingsPath = configDir + "/settings.ini";
    const INIReader settings(settingsPath);
    if (settings.ParseError() != 0) {
        error = "cannot read " + settingsPath;
        return false;
    }
    options.clientCredential = settings.Get("Online", "ClientCredential", "");
    if (options.clientCredential.empty()) {
        error = settingsPath + " has no [Online] ClientCredential";
        return false;
    }
    return true;
}
