#pragma once
// Runs battle-history fetches on worker threads. A worker never touches game state: it posts its
// request number and document to a mutex-guarded mailbox that the main thread empties each frame.
// Every worker is joined by the destructor, so none outlives the object that owns the fetcher.

#include <rapidjson/fwd.h>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class BattleHistoryFetcher {
public:
    // Fetches one zero-based page; returns the parsed answer (a document without a value on failure,
    // or null, which counts the same). Runs on a worker thread.
    using FetchFunction = std::function<std::shared_ptr<rapidjson::Document>(int page)>;

    struct Answer {
        int request = 0;
        std::shared_ptr<rapidjson::Document> document;
    };

    BattleHistoryFetcher() = default;
    ~BattleHistoryFetcher();
    BattleHistoryFetcher(const BattleHistoryFetcher&) = delete;
    BattleHistoryFetcher& operator=(const BattleHistoryFetcher&) = delete;

    // Starts a worker that fetches page and posts the answer under request. Without a fetch
    // function the failed answer is posted at once. Throws std::system_error if no thread starts.
    void Start(int request, int page, const FetchFunction& fetch);
    // The answers posted since the last call, in arrival order (main thread).
    std::vector<Answer> TakeAnswers();
    // Joins the workers that have finished; the rest keep running.
    void ReapFinished();
    // Workers still fetching.
    int RunningCount();

private:
    struct Worker {
        std::thread thread;
        bool finished = false;   // guarded by m_mutex
    };
    void Post(Answer answer, Worker* worker);

    std::mutex m_mutex;
    std::vector<Answer> m_mailbox;
    std::vector<std::unique_ptr<Worker>> m_workers;
};
