#pragma once
#include <memory>
#include <string>

#include "platform/accounts.h"
#include "platform/background.h"
#include "platform/clipboard.h"
#include "platform/console.h"
#include "platform/date_time.h"
#include "platform/file_store.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "platform/hive_files.h"
#include "platform/http.h"
#include "platform/journal_files.h"
#include "platform/processes.h"
#include "platform/protection.h"
#include "platform/registry.h"
#include "platform/session.h"
#include "platform/shell.h"
#include "platform/signature.h"
#include "platform/text_rules.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/loop.h"
#include "platform/ui/toolkit.h"

// The real Windows implementations, for the programs' composition roots.
// This header itself stays free of <windows.h>.
namespace platform::win32 {

std::unique_ptr<Registry> makeRegistry();
std::unique_ptr<Accounts> makeAccounts();
std::unique_ptr<Files> makeFiles();
std::unique_ptr<Shell> makeShell();
std::unique_ptr<TextRules> makeTextRules();
std::unique_ptr<FileStore> makeFileStore();
std::unique_ptr<DataProtection> makeDataProtection();
std::unique_ptr<Clipboard> makeClipboard();
std::unique_ptr<Processes> makeProcesses();
std::unique_ptr<Background> makeBackground();
std::unique_ptr<DateTimeFormats> makeDateTimeFormats();
std::unique_ptr<HiveFiles> makeHiveFiles();
std::unique_ptr<SignatureCheck> makeSignatureCheck();  // CNG
std::unique_ptr<FileTree> makeFileTree();
std::unique_ptr<JournalFiles> makeJournalFiles();
std::unique_ptr<Session> makeSession();
std::unique_ptr<VersionInfo> makeVersionInfo();
// WinHTTP. A transfer fails once the server has been silent for
// `silenceMs`: while connecting, before its answer and within the body.
inline constexpr int kHttpSilenceMs = 30000;
std::unique_ptr<Http> makeHttp(int silenceMs = kHttpSilenceMs);
std::unique_ptr<Console> makeConsole();

// The form library on real windows. The loop is the program's one message
// loop: `run` pumps until the main form has closed.
class Win32Loop : public ui::Loop {
public:
    virtual int run(ui::Form& mainForm) = 0;

    // Held around a message box or common dialog: the box counts as a wait,
    // a close request ends it, and `end` then throws ui::Closing.
    class ModalScope {
    public:
        explicit ModalScope(Win32Loop& loop) : loop_(loop), depth_(loop) {}
        void end() const { loop_.throwIfClosing(); }

    private:
        Win32Loop& loop_;
        Depth depth_;
    };
};
std::unique_ptr<Win32Loop> makeLoop();
std::unique_ptr<ui::Toolkit> makeToolkit(Win32Loop& loop, const std::string& applicationTitle);
std::unique_ptr<ui::Dialogs> makeDialogs(Win32Loop& loop, const std::string& applicationTitle);

}  // namespace platform::win32
