#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_tree.h"
#include "platform/session.h"
#include "platform/shell.h"
#include "platform/signature.h"
#include "updater/update_steps.h"

namespace tilvar::updater {

// The steps after the download over the update package: the signed archive
// extracted into the update directory, the extracted files installed all or
// nothing into the main program's folder, and the new main program started.
class PackageInstaller : public UpdateInstaller {
public:
    static constexpr int kCloseWaitMs = 3000;  // how long the main program gets to end

    PackageInstaller(platform::FileTree& files, platform::SignatureCheck& check, std::string_view publicKey,
                     platform::Session& session, platform::Shell& shell);

    StepOutcome extract(const UpdateTarget& target, StepProgress& progress) override;
    StepOutcome install(const UpdateTarget& target, StepProgress& progress) override;
    void startNewVersion(const UpdateTarget& target) override;

    // What the last extraction wrote, in its order.
    const std::vector<std::string>& extractedFiles() const { return extracted_; }

private:
    void removeUpdateDir(const UpdateTarget& target);

    platform::FileTree& files_;
    platform::SignatureCheck& check_;
    const std::string publicKey_;
    platform::Session& session_;
    platform::Shell& shell_;
    std::vector<std::string> extracted_;
};

}  // namespace tilvar::updater
