// The lobby's matchmaking apart from the sockets: who is paired with whom, what each connection is
// sent, and the match attribute that only the pair gets.
#include "LobbyMatchmaking.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace {

std::map<std::string, std::string> Fields(const LobbyFields& fields)
{
    return ParseLobbyFrame(LobbyFrame(fields));
}

// The frames sent to one connection, parsed.
std::vector<std::map<std::string, std::string>> To(int connection, const std::vector<LobbyMatchmaking::Outgoing>& out)
{
    std::vector<std::map<std::string, std::string>> frames;
    for (const auto& o : out) {
        if (o.connection == connection) {
            frames.push_back(ParseLobbyFrame(o.frame));
        }
    }
    return frames;
}

} // namespace

TEST(LobbyMatchmaking, PairsTwoOfOneModeAndTellsBothTheGameServerOnceBothAreReady)
{
    int next = 0;
    LobbyMatchmaking lobby("127.0.0.1", 50123, [&next] { return "m-" + std::to_string(++next); });
    for (int c : {1, 2, 3}) {
        const auto greeting = To(c, lobby.Opened(c));
        ASSERT_EQ(greeting.size(), 1u);
        EXPECT_EQ(greeting[0].at("type"), "connectNotif");
        EXPECT_EQ(greeting[0].at("lobbySessionID"), "session-" + std::to_string(c));
    }
    EXPECT_EQ(To(1, lobby.Received(1, Fields({{"type", "partyInfoRequest"}})))[0].at("code"), "11");
    EXPECT_EQ(To(1, lobby.Received(1, Fields({{"type", "partyCreateRequest"}})))[0].at("partyID"), "party-1");
    EXPECT_EQ(To(1, lobby.Received(1, Fields({{"type", "partyInfoRequest"}})))[0].at("partyID"), "party-1");

    // 1 waits; 2 asks for another mode and waits too; 3 asks for 1's mode and is paired with it.
    EXPECT_EQ(lobby.Received(1, Fields({{"type", "startMatchmakingRequest"}, {"gameMode", "extreme_arena"}})).size(), 1u);
    EXPECT_EQ(lobby.Received(2, Fields({{"type", "startMatchmakingRequest"}, {"gameMode", "draft_arena"}})).size(), 1u);
    EXPECT_EQ(lobby.Waiting(), 2u);
    const auto paired = lobby.Received(3, Fields({{"type", "startMatchmakingRequest"}, {"gameMode", "extreme_arena"}}));
    EXPECT_EQ(lobby.Waiting(), 1u);
    for (int c : {1, 3}) {
        const auto frames = To(c, paired);
        ASSERT_FALSE(frames.empty()) << c;
        EXPECT_EQ(frames.back().at("type"), "matchmakingNotif");
        EXPECT_EQ(frames.back().at("matchId"), "m-1");
    }
    EXPECT_TRUE(To(2, paired).empty());

    // A confirmation naming another match is refused and announces nothing.
    const auto wrong = lobby.Received(1, Fields({{"type", "setReadyConsentRequest"}, {"matchId", "m-9"}}));
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(To(1, wrong)[0].at("code"), "20");
    EXPECT_TRUE(To(1, lobby.Received(1, Fields({{"type", "setReadyConsentRequest"}, {"matchId", "m-1"}})))[0].at("code") == "0");
    const auto ready = lobby.Received(3, Fields({{"type", "setReadyConsentRequest"}, {"matchId", "m-1"}}));
    for (int c : {1, 3}) {
        const auto frames = To(c, ready);
        ASSERT_FALSE(frames.empty()) << c;
        EXPECT_EQ(frames.back().at("type"), "dsNotif");
        EXPECT_EQ(frames.back().at("ip"), "127.0.0.1");
        EXPECT_EQ(frames.back().at("port"), "50123");
        EXPECT_EQ(frames.back().at("customAttribute"), "m-1");
    }
    EXPECT_TRUE(To(2, ready).empty());

    // A connection that has gone waits for nobody; a frame of an unknown connection changes nothing.
    lobby.Closed(2);
    EXPECT_EQ(lobby.Waiting(), 0u);
    EXPECT_TRUE(lobby.Received(2, Fields({{"type", "partyInfoRequest"}})).empty());
    EXPECT_TRUE(lobby.Received(1, Fields({{"gameMode", "x"}})).empty());
    EXPECT_EQ(lobby.Connections(), 2u);
}

TEST(LobbyMatchmaking, MatchAttributesAreRandomAndNotCounted)
{
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = RandomMatchId();
        EXPECT_TRUE(std::regex_match(id, std::regex("match-[0-9a-f]{32}"))) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);

    // The lobby's own pairs get such an attribute, a new one per pair.
    LobbyMatchmaking lobby("127.0.0.1", 1);
    std::vector<std::string> attributes;
    for (int pair = 0; pair < 2; ++pair) {
        const int a = 2 * pair + 1;
        const int b = a + 1;
        lobby.Opened(a);
        lobby.Opened(b);
        lobby.Received(a, Fields({{"type", "startMatchmakingRequest"}, {"gameMode", "m"}}));
        const auto paired = lobby.Received(b, Fields({{"type", "startMatchmakingRequest"}, {"gameMode", "m"}}));
        attributes.push_back(To(a, paired).back().at("matchId"));
        EXPECT_EQ(To(b, paired).back().at("matchId"), attributes.back());
    }
    EXPECT_NE(attributes[0], attributes[1]);
    EXPECT_TRUE(std::regex_match(attributes[0], std::regex("match-[0-9a-f]{32}"))) << attributes[0];
}
