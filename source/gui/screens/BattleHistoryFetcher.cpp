/*
 * Keeps a list of Worker records and a mailbox of answers, both under one mutex; each worker runs
 * one fetch on its own thread. Start registers a worker and launches its thread, and the thread
 * posts its answer and marks itself finished in one locked step. TakeAnswers drains the mailbox,
 * and ReapFinished joins the finished workers outside the lock. A fetch that throws or returns
 * null still posts an answer, holding an empty document.
 */
#include "gui/screens/BattleHistoryFetcher.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <iterator>

BattleHistoryFetcher::~BattleHistoryFetcher()
{
    // The fetch has its own time-outs; waiting here is what keeps a worker from outliving its owner.
    std::vector<std::unique_ptr<Worker>> workers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Workers are moved out and joined after the lock is released: a running worker needs
        // m_mutex to post, so joining while holding it would deadlock.
        workers.swap(m_workers);
    }
    for (auto& worker : workers) {
        if (worker->thread.joinable()) {
            worker->thread.join();
        }
    }
}

void BattleHistoryFetcher::Start(int request, int page, const FetchFunction& fetch)
{
    // Reaping first keeps finished threads from piling up across many Starts.
    ReapFinished();
    if (!fetch) {
        // No worker exists here, so nullptr tells Post there is none to mark.
        Post(Answer {request, std::make_shared<rapidjson::Document>()}, nullptr);
        return;
    }
    auto worker = std::make_unique<Worker>();
    Worker* raw = worker.get();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The worker is listed before its thread starts, so the raw pointer the thread holds
        // already belongs to m_workers when Post marks it.
        m_workers.push_back(std::move(worker));
    }
    try {
        // fetch is captured by copy, so the caller's function object may go away once Start
        // returns.
        raw->thread = std::thread([this, raw, request, page, fetch]() {
            std::shared_ptr<rapidjson::Document> document;
            try {
                document = fetch(page);
            } catch (...) {
                document.reset();   // a throwing fetch is a failed fetch
            }
            if (!document) {
                document = std::make_shared<rapidjson::Document>();
            }
            Post(Answer {request, std::move(document)}, raw);
        });
    } catch (...) {
        // When the thread cannot start, the entry added above is removed before the exception goes
        // on, so no threadless worker stays listed.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_workers.erase(std::remove_if(m_workers.begin(), m_workers.end(),
                                       [raw](const auto& w) { return w.get() == raw; }),
                        m_workers.end());
        throw;
    }
}

void BattleHistoryFetcher::Post(Answer answer, Worker* worker)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mailbox.push_back(std::move(answer));
    if (worker) {
        // Marking finished under the same lock as the mailbox push means a worker seen as finished
        // has always posted.
        worker->finished = true;
    }
}

std::vector<BattleHistoryFetcher::Answer> BattleHistoryFetcher::TakeAnswers()
{
    std::vector<Answer> answers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        answers.swap(m_mailbox);
    }
    ReapFinished();
    return answers;
}

void BattleHistoryFetcher::ReapFinished()
{
    std::vector<std::unique_ptr<Worker>> done;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // stable_partition keeps running workers first, in their order; the finished tail is moved
        // out and joined after unlocking.
        auto split = std::stable_partition(m_workers.begin(), m_workers.end(),
                                           [](const auto& w) { return !w->finished; });
        std::move(split, m_workers.end(), std::back_inserter(done));
        m_workers.erase(split, m_workers.end());
    }
    for (auto& worker : done) {
        if (worker->thread.joinable()) {
            worker->thread.join();   // it has posted; only its return is left
        }
    }
}

int BattleHistoryFetcher::RunningCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(std::count_if(m_workers.begin(), m_workers.end(),
                                          [](const auto& w) { return !w->finished; }));
}
