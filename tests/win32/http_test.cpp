// The WinHTTP client against the update location stand-in of
// tests/wine/http_client.sh (a loopback server); skipped without it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/text.h"
#include "platform/win32/backends.h"

namespace {

using Clock = std::chrono::steady_clock;

// As the test script puts it on the server: "Новое" in Windows-1251.
const std::string kVersionFile = "1.1\r\n\xcd\xee\xe2\xee\xe5\r\n";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (base_.empty()) GTEST_SKIP() << "no update server (run tests/wine/http_client.sh)";
    }

    // How the server answers NAME from now on; empty for plainly.
    void rule(const std::string& name, const std::string& text) {
        ASSERT_TRUE(files_->create(root_ + "\\" + name + ".rule")->write(text));
    }
    std::string log() { return files_->read(log_).value_or(""); }
    void clearLog() { files_->create(log_); }

    struct Got {
        bool ok = false;
        std::string body;
        std::vector<std::pair<std::int64_t, std::int64_t>> progress;
        double seconds = 0;
    };
    Got get(const std::string& name, int silenceMs = platform::win32::kHttpSilenceMs,
            platform::HttpTransfer* transfer = nullptr) {
        const auto http = platform::win32::makeHttp(silenceMs);
        std::unique_ptr<platform::HttpTransfer> own;
        if (!transfer) {
            own = http->transfer();
            transfer = own.get();
        }
        Got got;
        const auto started = Clock::now();
        got.ok = transfer->get(
            base_ + "/" + name,
            [&](std::string_view block) {
                got.body.append(block);
                return true;
            },
            [&](std::int64_t received, std::int64_t total) { got.progress.emplace_back(received, total); });
        got.seconds = std::chrono::duration<double>(Clock::now() - started).count();
        return got;
    }

    const std::string base_ = environment("TILVAR_HTTP_BASE");
    const std::string root_ = environment("TILVAR_HTTP_ROOT");
    const std::string log_ = environment("TILVAR_HTTP_LOG");
    const std::unique_ptr<platform::FileTree> files_ = platform::win32::makeFileTree();
};

TEST_F(HttpTest, SendsExactlyTheUpdatersRequest) {
    rule("version.new", "");
    clearLog();
    const Got got = get("version.new");
    ASSERT_TRUE(got.ok);
    EXPECT_EQ(got.body, kVersionFile);
    const std::string port = base_.substr(base_.rfind(':') + 1, base_.find('/', 7) - base_.rfind(':') - 1);
    // The three headers of the updater and the Host line HTTP/1.1 requires,
    // in WinHTTP's order; no Connection, cookie or authentication line.
    EXPECT_EQ(log(),
              "GET /update/version.new HTTP/1.1\r\n"
              "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
              "Host: 127.0.0.1:" + port + "\r\n"
              "Accept: text/html, */*\r\n"
              "Content-Type: text/html\r\n"
              "\r\n");
}

// Redirects are not followed and count as failures, as does any status
// other than a success.
TEST_F(HttpTest, ErrorsAndRedirectsFail) {
    for (const char* status : {"404", "302", "500"}) {
        SCOPED_TRACE(status);
        rule("version.new", std::string("status ") + status);
        clearLog();
        EXPECT_FALSE(get("version.new").ok);
        const std::string requests = log();
        EXPECT_EQ(requests.find("GET "), requests.rfind("GET ")) << "one request, nothing followed";
    }
    rule("version.new", "");
    EXPECT_FALSE(get("missing.zip").ok);
}

TEST_F(HttpTest, BodyWithoutALengthArrivesWhole) {
    rule("version.new", "no-length");
    const Got got = get("version.new");
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.body, kVersionFile);
    ASSERT_FALSE(got.progress.empty());
    EXPECT_EQ(got.progress.back().second, -1) << "no length announced";
    rule("version.new", "");
}

// A server that accepts and never answers, or goes silent inside the body,
// ends the transfer once the silence has lasted the client's time-out.
TEST_F(HttpTest, SilentServerTimesOut) {
    for (const char* how : {"stall", "stall-body 1000"}) {
        SCOPED_TRACE(how);
        rule("big.zip", how);
        const Got got = get("big.zip", 2000);
        EXPECT_FALSE(got.ok);
        EXPECT_GE(got.seconds, 1.5);
        EXPECT_LT(got.seconds, 10.0);
    }
    rule("big.zip", "");
}

TEST_F(HttpTest, LargeArchiveProgressRisesSteadily) {
    rule("big.zip", "");
    const Got got = get("big.zip");
    ASSERT_TRUE(got.ok);
    const std::int64_t size = 50 << 20;
    EXPECT_EQ(static_cast<std::int64_t>(got.body.size()), size);
    ASSERT_GT(got.progress.size(), 50u);
    EXPECT_EQ(got.progress.front(), std::make_pair(std::int64_t{0}, size));
    EXPECT_EQ(got.progress.back(), std::make_pair(size, size));
    for (std::size_t i = 1; i < got.progress.size(); ++i) {
        EXPECT_GE(got.progress[i].first, got.progress[i - 1].first);
        EXPECT_LE(got.progress[i].first - got.progress[i - 1].first, size / 50) << "no jump over 2%";
    }
}

// Cancel from another thread ends a running transfer at once.
TEST_F(HttpTest, CancelEndsARunningTransfer) {
    rule("big.zip", "slow 65536 100");
    const auto http = platform::win32::makeHttp();
    const auto transfer = http->transfer();
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        transfer->cancel();
    });
    const Got got = get("big.zip", platform::win32::kHttpSilenceMs, transfer.get());
    canceller.join();
    EXPECT_FALSE(got.ok);
    EXPECT_GT(got.body.size(), 0u) << "it was running";
    EXPECT_LT(got.seconds, 3.0);
    EXPECT_FALSE(get("big.zip", platform::win32::kHttpSilenceMs, transfer.get()).ok) << "cancelled for good";
    rule("big.zip", "");
}

}  // namespace
