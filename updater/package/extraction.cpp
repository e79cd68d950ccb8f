/*
 * Unpacks the wanted files of an update archive into one folder in two passes. The first reads the
 * whole directory, picks the entries and adds up their sizes; the second creates, fills and
 * finishes one file at a time while reporting progress. The first failure or cancellation ends the
 * work, and files already written stay. For a signed update, the signature is checked before the
 * directory is parsed.
 */
#include "updater/package/extraction.h"

#include "updater/package/file_names.h"
#include "updater/package/signed_archive.h"

namespace tilvar::updater::package {

namespace {

int percentOf(std::uint64_t done, std::uint64_t total) {
    // A total of zero counts as complete, which also avoids dividing by zero; 1 of 3 bytes gives
    // 33.
    return total == 0 ? 100 : static_cast<int>(done * 100 / total);
}

}  // namespace

Extraction extractArchive(std::string_view archive, const std::string& destination, platform::FileTree& files,
                          ExtractionEvents& events, const ZipLimits& limits) {
    Extraction result;
    std::vector<ZipEntry> selected;
    std::uint64_t totalSize = 0;
    try {
        for (ZipEntry& entry : readZipDirectory(archive, limits)) {
            // Skipped entries are left out before the name check, so they neither fail the archive
            // nor count towards the total.
            if (entry.isFolder || !isSelected(bareName(entry.name))) continue;
            if (!isPlainFileName(bareName(entry.name))) throw DamagedArchive("not a plain file name");
            totalSize += entry.size;
            selected.push_back(std::move(entry));
        }
    } catch (const DamagedArchive&) {
        result.outcome = ExtractionOutcome::Damaged;
        return result;
    }

    std::uint64_t doneSize = 0;
    for (const ZipEntry& entry : selected) {
        const std::string path = destination + "\\" + std::string(bareName(entry.name));
        // Recorded before the file is created, so after a failure the list's last path may be
        // missing or incomplete on disk.
        result.extractedFiles.push_back(path);
        events.fileStarting(path);
        if (!events.fileProgress(0)) {
            result.outcome = ExtractionOutcome::Cancelled;
            return result;
        }
        const std::unique_ptr<platform::OutputFile> writer = files.create(path);
        if (!writer) {
            result.outcome = ExtractionOutcome::WriteFailed;
            return result;
        }
        std::uint64_t fileDone = 0;
        bool cancelled = false, writeFailed = false;
        try {
            // The sink can stop for two reasons but readZipEntry only returns false, so the two
            // flags tell them apart.
            readZipEntry(archive, entry, [&](std::string_view piece) {
                if (!writer->write(piece)) {
                    writeFailed = true;
                    return false;
                }
                fileDone += piece.size();
                events.totalProgress(percentOf(doneSize + fileDone, totalSize));
                cancelled = !events.fileProgress(percentOf(fileDone, entry.size));
                return !cancelled;
            });
        } catch (const DamagedArchive&) {
            result.outcome = ExtractionOutcome::Damaged;
            return result;
        }
        if (cancelled || writeFailed) {
            result.outcome = cancelled ? ExtractionOutcome::Cancelled : ExtractionOutcome::WriteFailed;
            return result;
        }
        if (!writer->finish(entry.attributes)) {
            result.outcome = ExtractionOutcome::WriteFailed;
            return result;
        }
        // Added only once the file is finished, because fileDone already counts its bytes during
        // unpacking.
        doneSize += entry.size;
        events.totalProgress(percentOf(doneSize, totalSize));
    }
    return result;
}

Extraction extractSignedUpdate(std::string_view archive, std::string_view version, std::string_view publicKey,
                               platform::SignatureCheck& check, const std::string& destination,
                               platform::FileTree& files, ExtractionEvents& events) {
    if (!isSignedUpdate(archive, version, publicKey, check)) return {ExtractionOutcome::Damaged, {}};
    return extractArchive(archive, destination, files, events);
}

}  // namespace tilvar::updater::package
