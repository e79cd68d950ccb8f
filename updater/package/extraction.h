#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/signature.h"
#include "platform/file_tree.h"
#include "updater/package/zip_reader.h"

namespace tilvar::updater::package {

// What the window hears while an archive is extracted.
class ExtractionEvents {
public:
    virtual ~ExtractionEvents() = default;
    // Before each file, with its full destination path.
    virtual void fileStarting(const std::string& destinationPath) = 0;
    // Within the current file; returning false cancels the extraction.
    virtual bool fileProgress(int percent) = 0;
    // Of all selected files, by unpacked size.
    virtual void totalProgress(int percent) = 0;
};

enum class ExtractionOutcome { Done, Cancelled, Damaged, WriteFailed };

struct Extraction {
    ExtractionOutcome outcome = ExtractionOutcome::Done;
    // Destination paths in the order written; a bare name that occurs twice
    // in the archive occurs twice here, and the later file is the one on disk.
    std::vector<std::string> extractedFiles;
};

// Extracts every file whose bare name contains a dot straight into
// `destination` (no trailing separator) under that bare name, replacing what
// is there and keeping the stored attributes. A damaged archive or a name
// that is not a plain file name is found before anything is written, except
// data that fails its CRC, found as it is unpacked.
Extraction extractArchive(std::string_view archive, const std::string& destination, platform::FileTree& files,
                          ExtractionEvents& events, const ZipLimits& limits = {});

// The update's extraction: only an archive signed by `publicKey` for the
// offered `version` is extracted; any other is Damaged with nothing written.
Extraction extractSignedUpdate(std::string_view archive, std::string_view version, std::string_view publicKey,
                               platform::SignatureCheck& check, const std::string& destination,
                               platform::FileTree& files, ExtractionEvents& events);

}  // namespace tilvar::updater::package
