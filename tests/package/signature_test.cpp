// Signed update archives made by the maker's tool, and the ways a changed
// one is refused before anything is written.
#include <random>

#include "package_fixture.h"
#include "platform/openssl/openssl_signature.h"
#include "updater/package/signed_archive.h"

namespace package_test {
namespace {

using platform::openssl::OpenSslSignatureCheck;
using tilvar::updater::package::extractSignedUpdate;
using tilvar::updater::package::ExtractionOutcome;

// Reads two digits at a time: "04ff" gives the two bytes 04 and FF. A lone last character, such as
// a newline after the digits, is left out.
std::string hexToBytes(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// Two key pairs and three update locations made by the tool: 1.1 and 1.0
// signed by the maker's key, 1.1 signed by another key.
class SignedUpdates : public ::testing::Test {
protected:
    // Runs once for the whole suite, as the key pairs and archives serve every test. The keys must
    // exist before the makes that sign with them.
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        const std::string tool = TILVAR_PUBLISH;
        writeBytes(*folder_ / "files/Tilvar.exe", std::string(40000, 'x') + "the new program");
        writeBytes(*folder_ / "files/Tovrik.new", "the new updater");
        writeBytes(*folder_ / "files/Tilvar.rtf", "{\\rtf1 help}");
        writeBytes(*folder_ / "news.txt", "Сохранение быстрее\nНовые ключи\n");
        runIn(folder_->path(), tool + " keygen maker && " + tool + " keygen other");
        runIn(folder_->path(), tool + " make files 1.1 news.txt site --key maker/update.pem");
        runIn(folder_->path(), tool + " make files 1.0 news.txt old --key maker/update.pem");
        runIn(folder_->path(), tool + " make files 1.1 news.txt forged --key other/update.pem");
        // The tool writes the public key as hex text, while the signature check takes the raw
        // bytes.
        key_ = hexToBytes(readBytes(*folder_ / "maker/update.pub"));
    }
    static void TearDownTestSuite() { delete folder_; }

    // The updater's whole check-and-extract step, counting what it wrote.
    static bool refusedUnwritten(const std::string& archive, const std::string& version) {
        // A fresh file tree and recorder for each call, so that nothing written or heard in one
        // attempt can count in the next.
        UpdateFolderFiles files;
        RecordingEvents events;
        OpenSslSignatureCheck check;
        const auto result = extractSignedUpdate(archive, version, key_, check, kUpdateFolder, files, events);
        // All three must hold: an archive refused for a reason other than Damaged, or refused
        // after a file was started, counts as not refused.
        return result.outcome == ExtractionOutcome::Damaged && files.created.empty() && events.started.empty();
    }

    // Static because the suite's setup is static and fills them before any test object exists.
    static inline TempFolder* folder_ = nullptr;
    static inline std::string key_;
};

TEST_F(SignedUpdates, TheToolsArchiveVerifiesAndExtracts) {
    EXPECT_EQ(key_.size(), 65u);
    // The UTF-8 news comes out in Windows-1251 after the version line, each LF turned into CRLF;
    // its first letter, for one, becomes the single byte D1.
    EXPECT_EQ(readBytes(*folder_ / "site/version.new"),
              "1.1\r\n\xD1\xEE\xF5\xF0\xE0\xED\xE5\xED\xE8\xE5 \xE1\xFB\xF1\xF2\xF0\xE5\xE5\r\n"
              "\xCD\xEE\xE2\xFB\xE5 \xEA\xEB\xFE\xF7\xE8\r\n");
    UpdateFolderFiles files;
    RecordingEvents events;
    OpenSslSignatureCheck check;
    const auto result = extractSignedUpdate(readBytes(*folder_ / "site/Tilvar.zip"), "1.1", key_, check,
                                            kUpdateFolder, files, events);
    ASSERT_EQ(result.outcome, ExtractionOutcome::Done);
    EXPECT_EQ(files.files.at(std::string(kUpdateFolder) + "\\Tovrik.new"), "the new updater");
    // Three files went in, so anything extra extracted beside them, such as a signature, would
    // show here.
    EXPECT_EQ(files.files.size(), 3u);
}

// The signature must leave the archive a plain zip for other programs. unzip ends with a nonzero
// code even for a warning, and runIn fails on that.
TEST_F(SignedUpdates, UnzipReadsTheSignedArchive) {
    const fs::path out = *folder_ / "unzipped";
    runIn(folder_->path(), std::string(TILVAR_UNZIP) + " -qq -o site/Tilvar.zip -d unzipped");
    EXPECT_EQ(readBytes(out / "Tovrik.new"), "the new updater");
}

// The campaign: every changed archive is refused with nothing written.
TEST_F(SignedUpdates, EveryChangeIsRefusedBeforeAnyWrite) {
    const std::string archive = readBytes(*folder_ / "site/Tilvar.zip");
    // The fixed seed repeats the same changes on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20261221);
    int flipped = 0, truncated = 0, extended = 0;
    for (int i = 0; i < 1000; ++i) {
        std::string changed = archive;
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, archive.size() - 1)(random);
        // The mask is never 0, which would leave the archive unchanged and rightly accepted: 50
        // hex with mask 01 becomes 51.
        changed[at] ^= static_cast<char>(std::uniform_int_distribution<int>(1, 255)(random));
        flipped += refusedUnwritten(changed, "1.1");
    }
    // Covers every shorter length from the empty archive to one byte short. The full length is
    // left out because that archive is valid.
    for (std::size_t length = 0; length < archive.size(); ++length)
        truncated += refusedUnwritten(archive.substr(0, length), "1.1");
    // The zero byte needs the counted constructor, since a "\0" literal would convert to an empty
    // string. PK 05 06 opens a zip's end record, and the doubled archive ends in a complete zip,
    // so a reader that searches from the back meets something plausible in both.
    const std::vector<std::string> tails = {std::string(1, '\0'), "\n", " ", "PK\x05\x06", archive, std::string(4096, 'A')};
    for (const std::string& tail : tails) extended += refusedUnwritten(archive + tail, "1.1");
    // Each refusal added 1, so on failure the numbers show how many changed archives got through.
    EXPECT_EQ(flipped, 1000);
    EXPECT_EQ(truncated, static_cast<int>(archive.size()));
    EXPECT_EQ(extended, static_cast<int>(tails.size()));
    // This archive is well formed and its version matches; what sets it apart is the key that
    // signed it.
    EXPECT_TRUE(refusedUnwritten(readBytes(*folder_ / "forged/Tilvar.zip"), "1.1")) << "another key";
    // The old archive is genuine and signed by the right key, so the refusal must come from the
    // version asked for. "1.10" and "1.1 " stand close to a real version, and the empty one names
    // none.
    for (const char* version : {"1.2", "1.10", "1.1 ", "2.0", ""})
        EXPECT_TRUE(refusedUnwritten(readBytes(*folder_ / "old/Tilvar.zip"), version)) << "1.0 offered as " << version;
    EXPECT_TRUE(refusedUnwritten(readBytes(*folder_ / "site/Tilvar.zip"), "1.0")) << "1.1 offered as 1.0";
    std::cout << "[ figures  ] archive of " << archive.size() << " bytes: flipped bytes refused " << flipped
              << "/1000, truncations refused " << truncated << "/" << archive.size() << ", extensions refused "
              << extended << "/" << tails.size() << "\n";
}

TEST(OpenSslSignatureCheck, RefusesMisshapenInput) {
    const auto pair = platform::openssl::makeKeyPair();
    const std::string signature = platform::openssl::sign(pair.privatePem, "message");
    OpenSslSignatureCheck check;
    // The untouched input has to pass first; otherwise the refusals below would prove nothing.
    EXPECT_TRUE(check.verify(pair.publicKey, "message", signature));
    std::string offCurve = pair.publicKey;
    // Changes one bit in the last of the 65 bytes. The length stays right, so the refusal must
    // come from the key's value.
    offCurve[64] ^= 1;
    EXPECT_FALSE(check.verify(offCurve, "message", signature));
    EXPECT_FALSE(check.verify(pair.publicKey.substr(1), "message", signature));
    EXPECT_FALSE(check.verify(pair.publicKey, "message", signature.substr(0, 63)));
    // This signature and the next have the full 64 bytes, so a check of length alone would let
    // them through.
    EXPECT_FALSE(check.verify(pair.publicKey, "message", std::string(64, '\0')));
    EXPECT_FALSE(check.verify(pair.publicKey, "message", std::string(64, '\xFF')));
}

}  // namespace
}  // namespace package_test
