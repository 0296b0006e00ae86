// Round trips of the client's HTTP layer to the local backend on the loopback: the token route (a
// password grant) and the equipment of six characters (three owned Kobits, three recruits).
#include "LocalBackend.h"
#include "Networking/base/HttpClient.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The backend is configured with this credential and the token header sends it too, so the two
// must match.
const char* const kBenchCredential = "Basic bench-credential";

// One account, player1 with its password, which the password grant below uses.
LocalBackendOptions BenchAccounts()
{
    LocalBackendOptions options;
    options.accounts = {{"player1", "local-player-1"}};
    options.clientCredential = kBenchCredential;
    return options;
}

// Headers of the token request: the client credential, and a form-encoded body.
const Networking::Http::Header kTokenHeader {{"Authorization", kBenchCredential},
                                             {"Content-Type", "application/x-www-form-urlencoded"}};
const char* const kPasswordGrant = "grant_type=password&username=player1&password=local-player-1";

void BM_LocalBackendTokenRoundTrip(benchmark::State& state)
{
    LocalBackend backend(BenchAccounts());
    // If the backend cannot bind, the benchmark is skipped rather than timed.
    if (!backend.Start()) {
        state.SkipWithError("cannot bind the backend");
        return;
    }
    const std::string url = backend.BaseUrl() + "/iam/oauth/token";
    for (auto _ : state) {
        // Each iteration is a full HTTP POST to the token route, and any status other than 200
        // ends the run.
        const Networking::Http::Response r = Networking::Http::Post(url, kTokenHeader, kPasswordGrant);
        if (r.status_code != 200) {
            state.SkipWithError("the token route refused");
            return;
        }
        benchmark::DoNotOptimize(r.text.data());
    }
}
// Five repetitions, reporting only their aggregates.
BENCHMARK(BM_LocalBackendTokenRoundTrip)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LocalBackendGetEquipmentOfSix(benchmark::State& state)
{
    LocalBackend backend(BenchAccounts());
    if (!backend.Start()) {
        state.SkipWithError("cannot bind the backend");
        return;
    }
    const std::string base = backend.BaseUrl();
    // One token is fetched before timing. The 16 characters of the marker are skipped and the next
    // 40 are taken as the bearer token.
    const Networking::Http::Response token = Networking::Http::Post(base + "/iam/oauth/token", kTokenHeader, kPasswordGrant);
    const size_t at = token.text.find("\"access_token\":\"");
    if (at == std::string::npos) {
        state.SkipWithError("no token");
        return;
    }
    // The recruits are posted first, so the equipment request can name all six characters.
    const Networking::Http::Header header {{"Content-Type", "application/json"},
                                           {"Authorization", "Bearer " + token.text.substr(at + 16, 40)}};
    // Recruits first: three of the six options.
    Networking::Http::Post(base + "/accounts/update_recruit_characters", header,
                           R"({"userId":"player1","recruit1Id":"2000","recruit2Id":"2001","recruit3Id":"2002"})");
    // Three owned Kobit ids and the three recruit ids posted above.
    const std::string body =
        R"({"userId":"player1","kobitIds":["1000","1001","1002"],"recruitIds":["2000","2001","2002"]})";
    const std::string url = base + "/inventory/get_equipment";
    for (auto _ : state) {
        const Networking::Http::Response r = Networking::Http::Post(url, header, body);
        // A reply without the last recruit, 2002, counts as a refusal just like a non-200 status.
        if (r.status_code != 200 || r.text.find("\"kobitId\":\"2002\"") == std::string::npos) {
            state.SkipWithError("the equipment route refused");
            return;
        }
        benchmark::DoNotOptimize(r.text.data());
    }
}
// Five repetitions, reporting only their aggregates, as for the token route.
BENCHMARK(BM_LocalBackendGetEquipmentOfSix)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
