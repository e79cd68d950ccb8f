/*
 * Drives real message boxes and file dialogs, whose calls block the test's thread until the dialog
 * ends. The answer therefore has to be arranged beforehand: a helper thread finds the box and
 * presses a button, or a posted WM_CLOSE stays in the queue until the dialog's message loop
 * delivers it. The tests then check the result, the loop's waiting state or the FileDialogState
 * passed in.
 */
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <chrono>
#include <thread>
#include <string>

#include "platform/text.h"
#include "ui_fixture.h"

namespace {

struct Owner : ui::Form {
    Owner() : ui::Form("Тильвар: владелец", 200, 100) {}
};

class DialogsTest : public UiTest {
protected:
    void SetUp() override { realize(owner); }
    Owner owner;
    std::unique_ptr<ui::Dialogs> dialogs = platform::win32::makeDialogs(*loop, kTitle);
};

struct Answer {
    const char* name;
    int button;
    bool yes;
};

class QuestionTest : public DialogsTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(QuestionTest, TheAnswerIsTrueForYesOnly) {
    BoxAnswerer answerer(kTitle, GetParam().button);
    EXPECT_EQ(dialogs->question("Удалить базу «Склад»?"), GetParam().yes);
    EXPECT_EQ(answerer.text(), "Удалить базу «Склад»?");
    EXPECT_FALSE(loop->waiting());
}

INSTANTIATE_TEST_SUITE_P(Answers, QuestionTest,
                         ::testing::Values(Answer{"yes", IDYES, true}, Answer{"no", IDNO, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogsTest, ABoxCountsAsAWait) {
    bool waitingInside = false;
    owner.onCloseRequest = [&] { waitingInside = loop->waiting(); };
    // Posted, not sent: a sent message would run the handler at once, before error() has begun to
    // wait.
    PostMessageW(hwndOf(owner), WM_CLOSE, 0, 0);
    BoxAnswerer answerer(kTitle, IDOK);
    dialogs->error("Ошибка");
    EXPECT_TRUE(waitingInside);
    EXPECT_EQ(answerer.text(), "Ошибка");
}

// Types a name into the next file dialog and presses OK, or cancels it.
class FileDialogAnswerer {
public:
    explicit FileDialogAnswerer(std::wstring name) : name_(std::move(name)) {
        thread_ = std::thread([this] {
            // 500 tries 20 ms apart give the dialog about ten seconds to appear; after that the
            // thread gives up, so the join in the destructor can end.
            for (int tries = 0; tries < 500; ++tries) {
                if (const HWND dialog = findOwnBox()) {
                    if (name_.empty()) {
                        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                    } else {
                        // The file name field is a combo box or a plain edit, depending on the
                        // dialog's style; the message to an absent id has no effect.
                        SendDlgItemMessageW(dialog, cmb13, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name_.c_str()));
                        SendDlgItemMessageW(dialog, edt1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name_.c_str()));
                        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                    }
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~FileDialogAnswerer() { thread_.join(); }

private:
    std::wstring name_;
    std::thread thread_;
};

std::string tempFolder() {
    wchar_t path[MAX_PATH];
    GetTempPathW(MAX_PATH, path);
    return platform::narrow(path);
}

TEST_F(DialogsTest, SaveReturnsTheChosenPathWithTheDefaultExtension) {
    ui::FileDialogState state{tempFolder(), "", "Списки баз|*.ib", "ib"};
    std::string chosen;
    {
        // The inner block joins the helper thread before the results are checked.
        FileDialogAnswerer answerer(L"Список баз");
        chosen = dialogs->saveFile(state);
    }
    EXPECT_EQ(chosen, tempFolder() + "Список баз.ib");
    EXPECT_EQ(state.fileName, chosen);
}

TEST_F(DialogsTest, CancelReturnsNothingAndKeepsTheState) {
    ui::FileDialogState state{tempFolder(), "прежний.ib", "*.ib|*.ib", "ib"};
    // The odd start value shows that openFile really returned an empty string.
    std::string chosen = "?";
    {
        FileDialogAnswerer answerer(L"");
        chosen = dialogs->openFile(state);
    }
    EXPECT_EQ(chosen, "");
    EXPECT_EQ(state.fileName, "прежний.ib");
}

TEST_F(DialogsTest, ACloseRequestEndsAFileDialog) {
    owner.onCloseRequest = [&] { if (loop->waiting()) loop->requestClose(); };
    PostMessageW(hwndOf(owner), WM_CLOSE, 0, 0);
    ui::FileDialogState state{tempFolder(), "", "*.ib|*.ib", "ib"};
    // No helper answers here: the posted WM_CLOSE reaches the handler while the dialog waits, and
    // requestClose() makes saveFile leave by throwing ui::Closing.
    EXPECT_THROW(dialogs->saveFile(state), ui::Closing);
}

}  // namespace
