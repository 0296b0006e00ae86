// The connect task's latency list: one UDP probe after another to 10 loopback responders, with the
// server-list parse in front.
#include "Networking/NetworkConnector.h"
#include "UdpEchoServer.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

void BM_ProbeTenLoopbackServers(benchmark::State& state)
{
    std::vector<UdpEchoServer> echoes(10);
    std::string list = "{\"servers\":[";
    for (size_t i = 0; i < echoes.size(); ++i) {
        if (!echoes[i].Start()) {
            state.SkipWithError("cannot bind a UDP responder");
            return;
        }
        list += i ? "," : "";
        list += std::string("{\"region\":\"r") + std::to_string(i) + "\",\"ip\":\"127.0.0.1\",\"port\":" +
                std::to_string(echoes[i].Port()) + "}";
    }
    list += "]}";
    Networking::NetworkConnector connector;
    for (auto _ : state) {
        std::ostringstream out;
        connector.MeasureServerLatencies(list, out);
        benchmark::DoNotOptimize(out.str());
    }
}
BENCHMARK(BM_ProbeTenLoopbackServers)->Unit(benchmark::kMillisecond);

} // namespace
