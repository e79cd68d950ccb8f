#include <exception>
#include <string>
#include <vector>

#include "app/settings/settings_file.h"
#include "cli/commands.h"
#include "platform/text.h"
#include "platform/win32/backends.h"

namespace {

// The settings file is only read here; what it could not do goes to
// standard error.
class SettingsMessages : public tilvar::SettingsFailures {
public:
    explicit SettingsMessages(tilvar::cli::Messages& messages) : messages_(messages) {}
    void cannotRead(const std::string& why) override { messages_.tell(why); }
    void cannotWrite(const std::string& text) override { messages_.tell(text); }

private:
    tilvar::cli::Messages& messages_;
};

}  // namespace

// The composition root of TilvarCmd.exe: the real system behind every
// service, and no window.
int wmain(int argc, wchar_t** argv) {
    using namespace platform::win32;
    using namespace tilvar::cli;
    auto console = makeConsole();
    Messages messages(*console);
    try {
        std::vector<std::string> arguments;
        for (int i = 1; i < argc; ++i) arguments.push_back(platform::narrow(argv[i]));
        Invocation invocation;
        try {
            invocation = parseArguments(arguments);
        } catch (const ArgumentError& error) {
            messages.tell(error.what());
            messages.tell("Справка: TilvarCmd /?");
            return kBadArguments;
        }
        if (invocation.command == CommandName::Help) {
            console->write(platform::Console::Stream::Output, helpText());
            return kDone;
        }

        auto registry = makeRegistry();
        auto accounts = makeAccounts();
        auto files = makeFiles();
        auto textRules = makeTextRules();
        auto fileStore = makeFileStore();
        auto protection = makeDataProtection();
        auto processes = makeProcesses();
        auto hiveFiles = makeHiveFiles();
        SettingsMessages settingsMessages(messages);
        // Tilvar.INI beside the programs: the console program shares the
        // window's settings whatever its own name.
        const tilvar::SettingsFile settingsFile(*fileStore, settingsMessages,
                                                platform::folderOf(files->executablePath()) + "Tilvar.INI");
        // Settings that cannot be read stop the run: defaults in their place
        // would rename and move entries the options keep.
        const tilvar::SettingsValues stored = settingsFile.read();
        auto fileTree = makeFileTree();
        auto journals = makeJournalFiles();
        tilvar::UndoRecords undoRecords(*fileTree, *journals);
        CommandSystem system{*registry,  *accounts,  *files,     *textRules,     *fileStore,
                             *protection, *processes, *console, hiveFiles.get(), &undoRecords};
        return runCommand(invocation, system, stored);
    } catch (const std::exception& error) {
        messages.tell(error.what());
        return kSystemError;
    }
}
