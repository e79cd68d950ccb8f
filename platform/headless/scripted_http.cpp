/*
 * Plays a download from answers stored by address. A transfer refers back to the ScriptedHttp that
 * made it, which must outlive it and logs its requests; cancelling is permanent for that transfer.
 */
#include "scripted_http.h"

#include <algorithm>

namespace platform::headless {

namespace {

class ScriptedTransfer final : public HttpTransfer {
public:
    explicit ScriptedTransfer(ScriptedHttp& http) : http_(http) {}

    bool get(const std::string& url, const std::function<bool(std::string_view)>& write,
             const std::function<void(std::int64_t, std::int64_t)>& progress) override {
        if (cancelled_) return false;
        http_.requested.push_back(url);
        const auto found = http_.answers.find(url);
        if (found == http_.answers.end() || !found->second.success) return false;
        // A copy, so callbacks may change the answers while the body is being read.
        const ScriptedHttp::Answer answer = found->second;
        const auto total = answer.announceLength ? static_cast<std::int64_t>(answer.body.size()) : -1;
        if (progress) progress(0, total);
        // Rounded down, so a remainder adds pieces: 10 bytes in 4 blocks gives five writes of 2.
        // The floor of 1 keeps the loop advancing when the body is shorter than the block count.
        const std::size_t piece = std::max<std::size_t>(1, answer.body.size() / std::max(answer.blocks, 1));
        for (std::size_t at = 0; at < answer.body.size(); at += piece) {
            const std::string_view block = std::string_view(answer.body).substr(at, piece);
            if (!write(block)) return false;
            if (progress) progress(static_cast<std::int64_t>(at + block.size()), total);
            if (at == 0 && answer.duringBody) answer.duringBody();
            if (cancelled_) return false;
        }
        return true;
    }

    void cancel() override { cancelled_ = true; }

private:
    ScriptedHttp& http_;
    bool cancelled_ = false;
};

}  // namespace

std::unique_ptr<HttpTransfer> ScriptedHttp::transfer() { return std::make_unique<ScriptedTransfer>(*this); }

}  // namespace platform::headless
