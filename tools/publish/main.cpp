// The maker's tool: makes the key pair update archives are signed with, and
// an update location (the signed archive and "version.new") from a folder of
// files.
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "platform/openssl/openssl_signature.h"
#include "platform/text.h"
#include "tools/publish/zip_writer.h"
#include "updater/package/file_names.h"
#include "updater/package/signed_archive.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: tilvar-publish keygen DIR\n"
    "         writes DIR/update.pem (the private key: keep it out of any repository)\n"
    "         and DIR/update.pub (the public key the build embeds)\n"
    "       tilvar-publish make SOURCE_FOLDER VERSION NEWS_FILE OUT_FOLDER --key PRIVATE.pem [--archive NAME]\n"
    "         writes OUT_FOLDER/NAME (default Tilvar.zip) with the files of SOURCE_FOLDER, signed\n"
    "         for VERSION (major.minor), and OUT_FOLDER/version.new with VERSION and the\n"
    "         lines of NEWS_FILE (UTF-8; an empty file gives no news)\n";

// Marks errors in the command line itself: main answers them with the usage text and exit code 2,
// and other failures with code 1.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The flush belongs to the check: a full disk may show only when buffered bytes go out, and
    // the stream's destructor would swallow that error.
    if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

std::string toHex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    // The unsigned type keeps bytes from 0x80 up from becoming negative indexes; 0xE9 gives "e9".
    for (const unsigned char c : bytes) hex += {kDigits[c >> 4], kDigits[c & 0xF]};
    return hex;
}

int keygen(const fs::path& folder) {
    const fs::path privatePath = folder / "update.pem", publicPath = folder / "update.pub";
    // Either file alone is enough to refuse, and the check comes before anything is created,
    // because writeFile truncates what it opens.
    if (fs::exists(privatePath) || fs::exists(publicPath))
        throw std::runtime_error(folder.string() + " already holds a key; a new pair would orphan every installed copy");
    fs::create_directories(folder);
    const platform::openssl::KeyPair pair = platform::openssl::makeKeyPair();
    // Made readable by its owner alone, never for a moment by others.
    const mode_t oldMask = umask(077);
    writeFile(privatePath, pair.privatePem);
    // Restored before the public key is written, so that update.pub gets the usual permissions.
    umask(oldMask);
    writeFile(publicPath, toHex(pair.publicKey) + "\n");
    std::cout << "private key: " << privatePath.string() << "\npublic key:  " << publicPath.string()
              << "\nbuild with -DTILVAR_UPDATE_PUBLIC_KEY=" << fs::absolute(publicPath).string() << "\n";
    return 0;
}

// Two decimal numbers joined by one dot, as the updater reads the offer.
bool isVersion(const std::string& version) {
    // Splits at the first dot, so "1.6.2" fails because its second part, "6.2", is not all digits.
    // The digit checks run before std::stoul, which would throw on an empty part; five digits at
    // most also keep it from overflowing. The numeric limit then catches what the length lets
    // through, such as 70000.
    const std::size_t dot = version.find('.');
    const auto digits = [](std::string_view part) {
        return !part.empty() && part.size() <= 5 && std::all_of(part.begin(), part.end(), [](char c) {
            return c >= '0' && c <= '9';
        });
    };
    return dot != std::string::npos && digits(std::string_view(version).substr(0, dot)) &&
           digits(std::string_view(version).substr(dot + 1)) && std::stoul(version.substr(0, dot)) <= 65535 &&
           std::stoul(version.substr(dot + 1)) <= 65535;
}

// "version.new": the version, then the news lines, in Windows-1251 with CR LF.
std::string versionFile(const std::string& version, const std::string& news) {
    std::string text = version + "\r\n";
    std::istringstream lines(news);
    for (std::string line; std::getline(lines, line);) {
        // News saved with CR LF leaves a CR at the end of each line, which would otherwise be
        // doubled in the output.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        text += line + "\r\n";
    }
    const std::optional<std::string> bytes = platform::toCp1251(text);
    if (!bytes) throw std::runtime_error("the news holds characters Windows-1251 has no place for");
    return *bytes;
}

// The modification time of the archive's files: the moment it is made.
std::pair<std::uint16_t, std::uint16_t> dosNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // DOS years count from 1980 and tm_year from 1900, hence the 80; tm_mon starts at 0, hence the
    // 1. The year sits above 4 bits of month and 5 of day.
    const auto date = static_cast<std::uint16_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    // Only 5 bits remain for the seconds, so they are stored halved and an odd second is lost:
    // 13:45:30 becomes 13 << 11 | 45 << 5 | 15, or 28079.
    const auto time = static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    return {date, time};
}

// Builds, signs and checks the archive entirely in memory; the output folder is not touched until
// the check has passed. The version and archive name are tested first, so a bad argument is
// reported before any file is read.
int make(const fs::path& source, const std::string& version, const fs::path& newsFile, const fs::path& out,
         const fs::path& keyFile, const std::string& archiveName) {
    if (!isVersion(version)) throw UsageError("VERSION must be two numbers joined by a dot, such as 1.6");
    if (!tilvar::updater::package::isPlainFileName(archiveName)) throw UsageError("NAME must be a plain file name");
    std::vector<publish::ZipInput> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        // Subfolders are skipped silently and not descended into, whereas a regular file with an
        // unsuitable name stops the whole run.
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        if (!tilvar::updater::package::isSelected(name) || !tilvar::updater::package::isPlainFileName(name))
            throw std::runtime_error(name + ": the updater installs only plain file names with a dot");
        files.push_back({name, readFile(entry.path())});
    }
    if (files.empty()) throw std::runtime_error(source.string() + " holds no files");
    // Directory iteration has no defined order; sorting makes the order of entries depend on the
    // names alone.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.name < b.name; });

    const std::string privatePem = readFile(keyFile);
    const auto [date, time] = dosNow();
    const std::optional<std::string> covered =
        tilvar::updater::package::coveredPartOf(publish::makeZip(files, date, time));
    // The version goes into the signed message along with the archive's covered part, so the same
    // version must be given again when the signature is checked below.
    const std::string signature =
        platform::openssl::sign(privatePem, tilvar::updater::package::signedMessage(version, *covered));
    const std::string archive = tilvar::updater::package::appendSignature(*covered, signature);
    platform::openssl::OpenSslSignatureCheck check;
    // The public key is derived from the private key just used. This proves the archive against
    // its own pair, not that a given build embeds that public key.
    if (!tilvar::updater::package::isSignedUpdate(archive, version, platform::openssl::publicKeyOf(privatePem), check))
        throw std::runtime_error("the archive just made does not verify");

    fs::create_directories(out);
    writeFile(out / archiveName, archive);
    // Written after the archive, so a failure to write the archive leaves no new version.new
    // announcing it.
    writeFile(out / "version.new", versionFile(version, readFile(newsFile)));
    std::cout << "wrote " << (out / archiveName).string() << " (" << files.size() << " files, " << archive.size()
              << " bytes) and " << (out / "version.new").string() << " for version " << version << "\n";
    return 0;
}

// Options may stand anywhere after "make", and a repeated one takes its last value. An option
// without a value, such as a trailing --key, counts as positional; four folders and values
// followed by a bare --key therefore make five positionals and end in the usage error.
int run(std::vector<std::string> args) {
    if (args.size() == 2 && args[0] == "keygen") return keygen(args[1]);
    if (!args.empty() && args[0] == "make") {
        std::string key, archiveName = "Tilvar.zip";
        std::vector<std::string> positional;
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--key" && i + 1 < args.size())
                key = args[++i];
            else if (args[i] == "--archive" && i + 1 < args.size())
                archiveName = args[++i];
            else
                positional.push_back(args[i]);
        }
        if (positional.size() == 4 && !key.empty())
            return make(positional[0], positional[1], positional[2], positional[3], key, archiveName);
    }
    throw UsageError("");
}

}  // namespace

// The UsageError handler must come before the std::exception one, which would otherwise catch it
// too and return 1 without the usage text. Exceptions thrown anywhere below run end here as a
// message and an exit code.
int main(int argc, char** argv) {
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        if (*error.what()) std::cerr << "tilvar-publish: " << error.what() << "\n";
        std::cerr << kUsage;
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "tilvar-publish: " << error.what() << "\n";
        return 1;
    }
}
