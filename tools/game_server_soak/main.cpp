// A soak of a running game server: pings of a joined player, whole matches (two joins, both streams,
// both loaded, a Win, both streams closed) and requests with a huge user id, with the server's resident
// memory read from /proc before and after each run of them.
//   orvane_game_server_soak --address 127.0.0.1:PORT --pid PID --token-a T --token-b T
//                           [--user-a player1] [--user-b player2] [--pings 10000] [--joins 20000]
//                           [--big 100] [--big-bytes 3145728]
// The tokens are the two accounts' access tokens as the server's backend knows them. One line per run:
//   soak: <run> rss <kilobytes before> -> <kilobytes after> kB (<seconds> s)
#include "MatchClue.h"
#include "service.grpc.pb.h"

#include <grpcpp/grpcpp.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

namespace {

// The RSS is the number after "VmRSS:" in /proc/<pid>/status, in kilobytes; atol skips the spaces
// before it. The result is -1 when the file cannot be read or has no such line.
long RssKilobytes(const std::string& pid)
{
    std::ifstream status("/proc/" + pid + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

// Each account has its own channel and stub. nextId gives its requests ids 1, 2, 3 and so on.
struct Player {
    std::string user;
    std::string token;
    std::shared_ptr<grpc::Channel> channel;
    std::unique_ptr<Lumex::Playing::Stub> stub;
    uint32_t nextId = 0;

    Player(const std::string& address, std::string u, std::string t) : user(std::move(u)), token(std::move(t))
    {
        grpc::ChannelArguments args;
        // Keeps the two players' channels from sharing subchannels through gRPC's global pool. The
        // 8 MiB send limit leaves room for the default 3 MiB user id.
        args.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
        args.SetInt(GRPC_ARG_MAX_SEND_MESSAGE_LENGTH, 8 * 1024 * 1024);
        channel = grpc::CreateCustomChannel(address, grpc::InsecureChannelCredentials(), args);
        stub = Lumex::Playing::NewStub(channel);
    }

    Lumex::Request New()
    {
        Lumex::Request request;
        request.set_request_id(++nextId);
        request.set_user_id(user);
        return request;
    }

    // Only the RPC status counts; callers that need the reply's contents pass a response and check
    // it themselves. Each call gets a 10 s deadline.
    bool Send(const Lumex::Request& request, Lumex::Response* response = nullptr)
    {
        Lumex::Response ignored;
        grpc::ClientContext context;
        context.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(10));
        return stub->ProcessRequest(&context, request, response ? response : &ignored).ok();
    }

    // A join counts only when the RPC succeeds and the reply's return code is 0.
    bool Join(const std::string& attribute)
    {
        Lumex::Request request = New();
        request.mutable_join_game()->set_client_access_token(token);
        request.mutable_join_game()->set_custom_attribute(attribute);
        Lumex::Response response;
        return Send(request, &response) && response.join_game().return_code() == 0;
    }
};

// A server-streaming subscription to the player's notifications. The user id goes both in the
// metadata and in the request, and the stream has a 30 s deadline.
struct Stream {
    grpc::ClientContext context;
    std::unique_ptr<grpc::ClientReader<Lumex::Notification>> reader;

    Stream(Player& player)
    {
        context.AddMetadata("user-id", player.user);
        context.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(30));
        Lumex::NotificationSubscribeRequest subscribe;
        subscribe.set_user_id(player.user);
        reader = player.stub->ProcessNotification(&context, subscribe);
    }
    ~Stream()
    {
        // Cancelling first lets Finish return without waiting for the server to end the stream.
        context.TryCancel();
        reader->Finish();
    }
    // The next notification of this case (the ones before it are skipped); false when the stream ends.
    bool Until(Lumex::Notification::DataCase wanted, Lumex::Notification* kept = nullptr)
    {
        Lumex::Notification n;
        while (reader->Read(&n)) {
            if (n.data_case() == wanted) {
                if (kept) {
                    *kept = n;
                }
                return true;
            }
        }
        return false;
    }
};

// Both join a match of their own, play it to a Win of a and close their streams.
bool PlayMatch(Player& a, Player& b, const std::string& attribute)
{
    // Both players use the same attribute, and the streams are opened only after both joins
    // succeed.
    if (!a.Join(attribute) || !b.Join(attribute)) {
        return false;
    }
    Stream sa(a);
    Stream sb(b);
    // Player a's Init is kept for its team id and random-number clue, which the Win needs.
    Lumex::Notification init;
    if (!sa.Until(Lumex::Notification::kInit, &init) || !sb.Until(Lumex::Notification::kInit)) {
        return false;
    }
    // The results of the loading-complete sends are ignored; the StartGame wait below is what
    // checks them.
    for (Player* p : {&a, &b}) {
        Lumex::Request loaded = p->New();
        loaded.mutable_loadingcomplete();
        p->Send(loaded);
    }
    if (!sa.Until(Lumex::Notification::kStartGame) || !sb.Until(Lumex::Notification::kStartGame)) {
        return false;
    }
    Lumex::Request win = a.New();
    // The Win names the other of teams 1 and 2: team 2 when a is on team 1, otherwise team 1.
    win.mutable_win()->set_team_id(init.init().team_id() == 1 ? 2 : 1);
    win.mutable_win()->set_randomnumberanswer(Networking::RandomNumberAnswer(init.init().randomnumberclue()));
    a.Send(win);
    // On return, sb and then sa are destroyed, which cancels and finishes both streams.
    return sa.Until(Lumex::Notification::kEndMatch) && sb.Until(Lumex::Notification::kEndMatch);
}

int Usage()
{
    std::cerr << "usage: orvane_game_server_soak --address 127.0.0.1:PORT --pid PID --token-a T --token-b T"
                 " [--user-a NAME] [--user-b NAME] [--pings N] [--joins N] [--big N] [--big-bytes N]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string address;
    std::string pid;
    std::string userA = "player1";
    std::string userB = "player2";
    std::string tokenA;
    std::string tokenB;
    long pings = 10000;
    long joins = 20000;
    long big = 100;
    long bigBytes = 3 * 1024 * 1024;
    // Arguments are read as flag-value pairs, and any unknown flag exits with usage.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const std::string value = argv[i + 1];
        if (arg == "--address") {
            address = value;
        } else if (arg == "--pid") {
            pid = value;
        } else if (arg == "--user-a") {
            userA = value;
        } else if (arg == "--user-b") {
            userB = value;
        } else if (arg == "--token-a") {
            tokenA = value;
        } else if (arg == "--token-b") {
            tokenB = value;
        } else if (arg == "--pings") {
            pings = std::atol(value.c_str());
        } else if (arg == "--joins") {
            joins = std::atol(value.c_str());
        } else if (arg == "--big") {
            big = std::atol(value.c_str());
        } else if (arg == "--big-bytes") {
            bigBytes = std::atol(value.c_str());
        } else {
            return Usage();
        }
    }
    // An even argc leaves a final flag without a value, which the loop never read.
    if (argc % 2 == 0 || address.empty() || pid.empty() || tokenA.empty() || tokenB.empty()) {
        return Usage();
    }
    Player a(address, userA, tokenA);
    Player b(address, userB, tokenB);
    // Runs one body between two RSS readings and prints one line, with FAILED appended when the
    // body returned false.
    auto run = [&pid](const char* name, auto body) {
        const long before = RssKilobytes(pid);
        const auto start = std::chrono::steady_clock::now();
        const bool ok = body();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::cout << "soak: " << name << " rss " << before << " -> " << RssKilobytes(pid) << " kB (" << seconds << " s)"
                  << (ok ? "" : " FAILED") << std::endl;
        return ok;
    };
    bool ok = run("pings", [&] {
        if (!a.Join("soak-pings")) {
            return false;
        }
        for (long i = 0; i < pings; ++i) {
            Lumex::Request ping = a.New();
            ping.mutable_client_ping();
            if (!a.Send(ping)) {
                return false;
            }
        }
        return true;
    });
    ok = run("joins", [&] {
        // Each match takes two joins, so --joins 20000 plays 10000 matches.
        for (long i = 0; i < joins / 2; ++i) {
            if (!PlayMatch(a, b, "soak-" + std::to_string(i))) {
                std::cerr << "match " << i << " did not play through" << std::endl;
                return false;
            }
        }
        // ok is placed after run, so this run still happens when an earlier one failed.
        return true;
    }) && ok;
    ok = run("big user ids", [&] {
        Lumex::Request ping = a.New();
        ping.set_user_id(std::string(static_cast<size_t>(bigBytes), 'u'));
        ping.mutable_client_ping();
        for (long i = 0; i < big; ++i) {
            // The send results are ignored, so this run never reports a failure itself; only the
            // RSS line shows its effect.
            a.Send(ping); // refused: nobody joined under that name
        }
        return true;
    }) && ok;
    // Exits 1 if any run failed and 0 otherwise; bad arguments returned 2 earlier.
    return ok ? 0 : 1;
}
