// Server replies through ParseJson: a document or JsonParseException, nothing else; the reply
// handlers' member reads; the lobby's standing from what a ranking and statistics reply hold; and the
// log's redaction of the same text.
#include "Networking/Leaderboard.h"
#include "Networking/base/Utils.h"
#include "RefusalReason.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const rapidjson::Document document = Networking::Utils::ParseJson(text);
        for (const char* name : {"gameVersion", "access_token", "address", "walletId"}) {
            try {
                (void)Networking::Utils::GetStringMember(document, name);
            } catch (const std::runtime_error&) {
            }
        }
        // The party's replies: lists of objects with string and integer members, and an object of counts.
        for (const char* list : {"data", "recruits", "inventory", "consumables", "kobits", "consumableCosts",
                                 "usersStats", "transactions", "battleHistory"}) {
            try {
                const rapidjson::Value& elements = Networking::Utils::GetArrayMember(document, list);
                for (const rapidjson::Value& element : elements.GetArray()) {
                    for (const char* name : {"kobitId", "name", "itemId", "recruitName", "consumableId", "filepath",
                                             "descriptions", "userId", "clientId"}) {
                        try {
                            (void)Networking::Utils::GetStringMember(element, name);
                        } catch (const std::runtime_error&) {
                        }
                    }
                    for (const char* name : {"recruitKobitId", "quantity", "kobitClass", "cost", "point", "numWins_Draft"}) {
                        try {
                            (void)Networking::Utils::GetIntMember(element, name);
                            (void)Networking::Utils::GetNumberMember(element, name);
                        } catch (const std::runtime_error&) {
                        }
                    }
                }
            } catch (const std::runtime_error&) {
            }
        }
        try {
            (void)Networking::Utils::GetIntMember(Networking::Utils::GetObjectMember(document, "petsOwned"), "numCat");
        } catch (const std::runtime_error&) {
        }
        // The standing: any rank and player count give a tier and a page start without overflow.
        try {
            const int rank = Networking::Utils::GetIntMember(Networking::Utils::GetObjectMember(document, "allTime"), "rank");
            const int total = Networking::Utils::GetIntMember(document, "totalUsers");
            (void)GetRankingTier(GetRankPercentile(rank, total));
            (void)GetLeaderboardStart(GetLeaderboardPageUp(total, rank), rank);
            (void)GetLeaderboardPageDown(total);
        } catch (const std::runtime_error&) {
        }
        for (const char* name : {"lumexBalance", "claimAmount", "eloScore"}) {
            try {
                (void)Networking::Utils::GetNumberMember(document, name);
            } catch (const std::runtime_error&) {
            }
        }
    } catch (const Networking::Utils::JsonParseException& error) {
        // The error quotes the reply: as one printable line, whatever the reply held.
        if (!IsPrintableReason(error.what())) {
            std::abort();
        }
    }
    (void)Networking::Utils::RedactSecrets(text);
    return 0;
}
