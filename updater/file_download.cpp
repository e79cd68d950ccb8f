#include "updater/file_download.h"

#include <algorithm>

namespace tilvar::updater {

FileDownload::FileDownload(platform::Http& http, platform::FileTree& files, platform::Background& background,
                           std::string url, std::string localPath)
    : files_(files),
      background_(background),
      url_(std::move(url)),
      localPath_(std::move(localPath)),
      shared_(std::make_shared<Shared>()) {
    shared_->transfer = http.transfer();
}

FileDownload::~FileDownload() {
    // The worker may outlive us; it must neither report nor keep the line busy.
    shared_->finished = nullptr;
    if (running_) shared_->transfer->cancel();
}

void FileDownload::start(std::function<void(Result)> finished) {
    shared_->finished = std::move(finished);
    running_ = true;
    // The file is made on the worker as well, so that a slow disk does not
    // hold the window; the worker owns it until the transfer has ended.
    background_.run(
        [shared = shared_, &files = files_, url = url_, path = localPath_] {
            // Told to stop before it began: it ends without a word.
            if (shared->stop) {
                shared->result = Result::Stopped;
                return;
            }
            auto file = files.create(path);
            if (!file) return;
            const bool ok = shared->transfer->get(
                url, [&](std::string_view block) { return file->write(block); },
                [&](std::int64_t received, std::int64_t total) {
                    shared->total = total;
                    shared->received = received;
                });
            shared->result = !ok ? Result::Failed : shared->stop ? Result::Stopped : Result::Done;
        },
        [this, shared = shared_] {
            if (!shared->finished) return;
            running_ = false;
            auto finished = std::move(shared->finished);
            finished(shared->result);
        });
}

void FileDownload::cancel() {
    shared_->stop = true;
    shared_->transfer->cancel();
}

std::optional<int> FileDownload::percent() const {
    const std::int64_t total = shared_->total, received = shared_->received;
    if (shared_->stop || total <= 0) return std::nullopt;
    return static_cast<int>(std::min(received, total) * 100 / total);
}

}  // namespace tilvar::updater
