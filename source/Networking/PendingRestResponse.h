#pragma once
// One REST endpoint's slot in the game object: empty, pending (its request runs on a task of its
// own) or ready (the response waits for the next per-frame pass). Main thread only.

#include "Networking/base/HttpClient.h"

#include <chrono>
#include <exception>
#include <future>
#include <utility>

class PendingRestResponse {
public:
    bool IsEmpty() const { return !m_future.valid(); }

    // Never waits: true once the exchange has ended.
    bool IsReady() const
    {
        return m_future.valid() && m_future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

    void Start(std::future<Networking::Http::Response> future) { m_future = std::move(future); }

    // Takes the arrived response and empties the slot. A task that failed comes back as a response
    // without an HTTP answer (status 0) carrying the failure's text.
    Networking::Http::Response Take()
    {
        try {
            return m_future.get();
        } catch (const std::exception& error) {
            Networking::Http::Response response;
            response.error = error.what();
            response.failure = Networking::Http::TransportFailure::Unreachable;
            return response;
        }
    }

    // The whole exchange is bounded by this; tests shorten it.
    long m_timeoutMs = Networking::Http::kDefaultTimeoutMs;

private:
    std::future<Networking::Http::Response> m_future;
};
