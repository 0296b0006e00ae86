// The token wallet: a balance reply of 1,000 transactions parsed once and applied (balance, the kept
// transactions document, the wallet pages laid out again and the pending claim asked), as one frame's
// per-frame pass does it.
#include "game/TeskGame.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <iostream>
#include <sstream>
#include <string>

namespace {

std::string BalanceReplyOf(int transactions)
{
    std::string text = R"({"lumexBalance": 1234.5, "numTotalTransactions": )" + std::to_string(transactions) +
                       R"(, "transactions": [)";
    for (int i = 0; i < transactions; ++i) {
        text += (i ? ", " : "") + std::string(R"({"transactionId": "tx-)") + std::to_string(100000 + i) +
                R"(", "transactionAmount": )" + std::to_string(i % 97) + R"(.25, "startBalance": )" +
                std::to_string(1000 + i) + R"(.5, "endBalance": )" + std::to_string(1001 + i) +
                R"(.75, "transactionType": ")" + (i % 3 ? "MATCH_REWARD" : "CLAIM") +
                R"(", "transactionDate": "2024-05-)" + std::to_string(10 + i % 18) + R"(T12:34:56Z"})";
    }
    return text + "]}";
}

void BM_LumexBalanceReply1000(benchmark::State& state)
{
    TeskGame game;
    game.m_windowWidth = 1920;
    game.m_windowHeight = 1080;
    game.m_transactionsOpen = true;
    game.m_walletFade.visible = true;
    game.m_walletAddress = "0xWallet";
    Networking::Http::Response response;
    response.status_code = 200;
    response.text = BalanceReplyOf(1000);
    // The console lines of the pending-claim request go nowhere; its slot stays busy after the first.
    std::ostringstream quiet;
    std::streambuf* console = std::cout.rdbuf(quiet.rdbuf());
    for (auto _ : state) {
        game.ApplyLumexBalanceReply(response);
        benchmark::DoNotOptimize(game.m_transactionsDocument.get());
        state.PauseTiming();
        quiet.str(std::string());
        state.ResumeTiming();
    }
    std::cout.rdbuf(console);
    const auto& document = game.m_transactionsDocument;
    if (!document || !document->IsObject() || (*document)["transactions"].Size() != 1000 ||
        game.m_lumexBalance != 1234.5f) {
        state.SkipWithError("the reply was not applied");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(response.text.size()));
}
BENCHMARK(BM_LumexBalanceReply1000)->Unit(benchmark::kMicrosecond);

} // namespace
