// The maker's tool refuses what the updater could not use.
#include "package_fixture.h"

namespace package_test {
namespace {

// Each refused case differs in one thing from the full command that succeeds near the end of this
// test, so a refusal can be put down to that one thing.
TEST(PublishTool, RefusesWhatTheUpdaterCouldNotInstallOrOffer) {
    TempFolder folder;
    const std::string tool = TILVAR_PUBLISH;
    writeBytes(folder / "files/Tilvar.exe", "program");
    writeBytes(folder / "nodot/README", "no dot: never extracted");
    writeBytes(folder / "news.txt", "");
    // The euro sign has a place in Windows-1251 and the snowman has none, so it is the snowman
    // that must get this file refused.
    writeBytes(folder / "latin.txt", "€ but also ☃");
    runIn(folder.path(), tool + " keygen key");
    const struct {
        const char* what;
        std::string arguments;
    } cases[] = {
        {"a third version part", "files 1.1.1 news.txt out --key key/update.pem"},
        {"a version that is no number", "files 1.x news.txt out --key key/update.pem"},
        {"a version part over 65535", "files 1.65536 news.txt out --key key/update.pem"},
        {"a file name without a dot", "nodot 1.1 news.txt out --key key/update.pem"},
        {"news beyond Windows-1251", "files 1.1 latin.txt out --key key/update.pem"},
        {"no key", "files 1.1 news.txt out"},
        {"an archive name with a folder", "files 1.1 news.txt out --key key/update.pem --archive a/b.zip"},
    };
    for (const auto& c : cases) {
        const std::string line = "cd '" + folder.path().string() + "' && " + tool + " make " + c.arguments + " 2>/dev/null";
        EXPECT_NE(std::system(line.c_str()), 0) << c.what;
        // The cases share one output folder, so the make that succeeds has to come after them: a
        // version.new left by it would fail this check.
        EXPECT_FALSE(fs::exists(folder / "out/version.new")) << c.what;
    }
    EXPECT_NE(std::system(("cd '" + folder.path().string() + "' && " + tool + " keygen key 2>/dev/null").c_str()), 0)
        << "an existing key is never replaced";
    runIn(folder.path(), tool + " make files 1.1 news.txt out --key key/update.pem");
    // news.txt is empty, which leaves just the version line with its CRLF.
    EXPECT_EQ(readBytes(folder / "out/version.new"), "1.1\r\n");
    EXPECT_EQ(fs::status(folder / "key/update.pem").permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
}

}  // namespace
}  // namespace package_test
