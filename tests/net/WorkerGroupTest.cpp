#include "net/WorkerGroup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "net/HttpGet.h"
#include "support/LoopbackHttpServer.h"

namespace feedcaster {
namespace {

using testing::HttpResponse;
using testing::LoopbackHttpServer;

// Limits under which a stalled request would hold its worker for an hour: only a stop ends it.
HttpLimits PatientLimits() {
    HttpLimits limits;
    limits.connectTimeout = std::chrono::hours(1);
    limits.stallTimeout = std::chrono::hours(1);
    limits.totalTimeout = std::chrono::hours(1);
    return limits;
}

// Runs `context` until it has nothing pending, after waiting (with a limit only against a hung
// test) for something to arrive.
void RunUntilIdle(const Glib::RefPtr<Glib::MainContext>& context) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!context->pending() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    while (context->pending()) {
        context->iteration(false);
    }
}

TEST(WorkerGroup, GoingStopsARequestThatWouldHangAndJoinsItsWorker) {
    // Each server answers nothing: one holds the connection before any byte, one stalls in the
    // body. The test ends only because the group's stop abandons the request.
    struct StallCase {
        const char* what;
        testing::ScriptedResponse response;
    };
    const std::string head = "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n";
    testing::ScriptedResponse silent = HttpResponse(200, "late");
    silent.pauseBeforeSend = std::chrono::hours(1);
    testing::ScriptedResponse stalled{head + "partial"};
    stalled.stallAfter = stalled.bytes.size();
    const StallCase cases[] = {{"no answer", silent}, {"a body that stops", stalled}};
    for (const StallCase& c : cases) {
        LoopbackHttpServer server;
        server.Serve("/slow", c.response);
        std::atomic<bool> finished = false;
        std::optional<std::string> body = std::string("not run");
        {
            WorkerGroup workers;
            ASSERT_TRUE(workers.Start([&](std::stop_token stop) {
                HttpLimits limits = PatientLimits();
                limits.stop = std::move(stop);
                body = HttpGetBody("Test", *MakeHttpEndpoint(false, server.hostAndPort(), "/slow"),
                                   limits);
                finished = true;
                return WorkerGroup::Result();
            }));
            ASSERT_TRUE(server.WaitForRequests(1)) << c.what;
        }
        // Joined: the worker has ended, with a failed transfer.
        EXPECT_TRUE(finished) << c.what;
        EXPECT_EQ(body, std::nullopt) << c.what;
    }
}

TEST(WorkerGroup, DeliversOnTheContextThreadWhileTheGroupLives) {
    auto context = Glib::MainContext::create();
    std::thread::id workedOn;
    std::thread::id deliveredOn;
    WorkerGroup workers;
    ASSERT_TRUE(workers.Start(
        [&](std::stop_token) -> WorkerGroup::Result {
            workedOn = std::this_thread::get_id();
            return [&] { deliveredOn = std::this_thread::get_id(); };
        },
        context));
    RunUntilIdle(context);
    EXPECT_NE(workedOn, std::this_thread::get_id());
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
}

TEST(WorkerGroup, DropsAResultThatArrivesAfterTheGroupHasGone) {
    auto context = Glib::MainContext::create();
    bool ran = false;
    std::weak_ptr<int> held;
    {
        WorkerGroup workers;
        auto owned = std::make_shared<int>(1);
        held = owned;
        ASSERT_TRUE(workers.Start(
            [&, owned = std::move(owned)](std::stop_token) mutable -> WorkerGroup::Result {
                return [&, owned = std::exchange(owned, {})] { ran = true; };
            },
            context));
        // The result waits in the context, not yet run, when the group goes.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!context->pending() && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(context->pending());
    }
    RunUntilIdle(context);
    EXPECT_FALSE(ran);
    // Dropped, it is still released, on the context's thread.
    EXPECT_TRUE(held.expired());
}

}  // namespace
}  // namespace feedcaster
