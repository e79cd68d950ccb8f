#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/background.h"
#include "platform/file_tree.h"
#include "platform/http.h"

namespace tilvar::updater {

// One file of the update location fetched into a local file on a worker
// thread, while the window's thread goes on handling messages.
class FileDownload {
public:
    enum class Result {
        Done,     // the whole body is in the local file
        Failed,   // the local file could not be made, or the transfer failed (Cancel during it too)
        Stopped,  // the transfer had ended well, but Cancel came before the report
    };

    FileDownload(platform::Http& http, platform::FileTree& files, platform::Background& background,
                 std::string url, std::string localPath);
    ~FileDownload();
    FileDownload(const FileDownload&) = delete;
    FileDownload& operator=(const FileDownload&) = delete;

    // `finished` runs on the window's thread once the worker has ended,
    // unless this object is gone by then.
    void start(std::function<void(Result)> finished);
    // Ends a running transfer at once; a report still to come says Failed
    // or Stopped.
    void cancel();
    bool running() const { return running_; }
    // The share of the announced length received so far; nothing when no
    // length was announced or after Cancel.
    std::optional<int> percent() const;

private:
    struct Shared {
        std::unique_ptr<platform::HttpTransfer> transfer;
        std::atomic<std::int64_t> received{0}, total{-1};
        std::atomic<bool> stop{false};
        Result result = Result::Failed;  // written by the worker before the report, read in it
        std::function<void(Result)> finished;  // window's thread only
    };

    platform::FileTree& files_;
    platform::Background& background_;
    const std::string url_, localPath_;
    std::shared_ptr<Shared> shared_;
    bool running_ = false;
};

}  // namespace tilvar::updater
