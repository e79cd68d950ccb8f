#include <exception>
#include <string>
#include <vector>

#include "app/settings/settings_file.h"
#include "cli/commands.h"
#include "platform/text.h"
#include "platform/win32/backends.h"

namespace {

// The settings file is only read here; what it would tell goes to
// standard error, and nothing is ever asked: every question is answered
// no, every file or folder dialog cancelled.
class ConsoleDialogs : public ui::Dialogs {
public:
    explicit ConsoleDialogs(tilvar::cli::Messages& messages) : messages_(messages) {}
    void message(const std::string& text) override { messages_.tell(text); }
    bool question(const std::string& text) override {
        messages_.tell(text);
        return false;
    }
    void error(const std::string& text) override { messages_.tell(text); }
    std::string saveFile(ui::FileDialogState&) override { return {}; }
    std::string openFile(ui::FileDialogState&) override { return {}; }
    std::string chooseFolder(const std::string&, const std::string&) override { return {}; }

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
        ConsoleDialogs dialogs(messages);
        // Tilvar.INI beside the programs: the console program shares the
        // window's settings whatever its own name.
        const tilvar::SettingsFile settingsFile(*fileStore, dialogs,
                                                platform::folderOf(files->executablePath()) + "Tilvar.INI");
        const tilvar::SettingsValues stored = settingsFile.readAtStartUp();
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
