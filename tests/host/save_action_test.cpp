/*
 * Runs the Save command, which writes the marked entries of the shown account and the matching
 * entries of the other ticked accounts to a list file. An entry matches when its path or its title
 * equals a marked one, letter case aside. The new file is built as a replacement and takes the old
 * one's place at the end, so an error, a refusal or an exit on the way leaves the old file as it
 * was. Afterwards the window returns to the account shown before, with its marks set again. Panels
 * block the command, so the user's steps are queued before save() in the order they will be
 * needed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/actions/list_file.h"
#include "app_fixture.h"

namespace {

using namespace tilvar;
using namespace tilvar::testing;

constexpr const char* kBuhSid = "S-1-5-21-7-1001";
constexpr const char* kKadrySid = "S-1-5-21-7-1002";
constexpr const char* kOut = "C:\\out\\Bases.ib";

std::string golden(const std::string& name) {
    // Binary mode keeps the CR LF pairs as they are, which a byte-for-byte comparison needs. A
    // file that can't be opened gives an empty string and so fails the comparison.
    std::ifstream in(std::string(TILVAR_GOLDEN_DIR) + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// admin runs the program; Бухгалтер's hive is loaded; kadry's is not.
struct Office : Machine {
    Office() {
        addAccount("admin", "S-1-5-21-7-500", true);
        addAccount("Бухгалтер", kBuhSid, true);
        addAccount("kadry", kKadrySid, false);
        title(Hive::CurrentUser, "", "C:\\1C\\Бухгалтерия\\", "Бухгалтерия 2026");
        title(Hive::CurrentUser, "", "\\\\srv\\1c\\Склад\\", "Склад");
        title(Hive::CurrentUser, "", "C:\\1C\\ЗП\\", "Зарплата");
        const std::string buh = std::string(kBuhSid) + "\\";
        title(Hive::Users, buh, "D:\\Базы\\Бух\\", "Бухгалтерия 2026");
        title(Hive::Users, buh, "C:\\x\\", "Другое");
        start();
    }
    MainWindow& w() { return *window; }
    // Rows: Бухгалтерия 2026, Зарплата, Склад.
    void mark(std::initializer_list<int> rows) {
        for (int row : rows) w().infobaseList.userToggle(row);
    }
    // The user ticks these rows of the users panel besides the shown account, then OK.
    void acceptUsers(std::vector<int> tick) {
        // The step runs later, when the command waits in the users panel, so the rows are captured
        // by value. The shown account is already ticked, and naming its row here unticks it.
        loop.then([this, tick] {
            EXPECT_TRUE(w().usersPanel.visible());
            for (int row : tick) {
                w().usersPanel.accountList.userSelect(row);
                w().usersPanel.accountList.userToggle(row);
            }
            w().usersPanel.okButton.userClick();
        });
    }
    std::string reportSentence;
    std::vector<std::vector<std::string>> reportRows;
    void readReport() {
        // Has to be queued after acceptUsers, because the report panel comes up last. The texts
        // are copied before OK closes the panel.
        loop.then([this] {
            reportSentence = w().reportPanel.sentence.text();
            const ui::Grid& grid = w().reportPanel.rows;
            // Row 0 of the grid holds the column headings.
            for (int row = 1; row < grid.rowCount(); ++row)
                reportRows.push_back({grid.cell(row, 0), grid.cell(row, 1), grid.cell(row, 2)});
            w().reportPanel.okButton.userClick();
        });
    }
    void save() { choose(Command::Save); }
    std::vector<int> marks() {
        std::vector<int> out;
        for (int row = 0; row < w().infobaseList.count(); ++row) out.push_back(w().infobaseList.checked(row) ? 1 : 0);
        return out;
    }
};

TEST(Save, WritesTheMarkedEntriesAndTheirMatchesByteForByte) {
    Office m;
    // Marks Бухгалтерия 2026 and Склад. Бухгалтер has the first title under another path, so that
    // entry is saved too, while his "Другое" matches nothing; this makes 3 entries in 2 sections.
    m.mark({0, 2});
    m.acceptUsers({1});
    m.dialogs.fileNames = {kOut};
    m.readReport();
    m.save();
    EXPECT_EQ(m.fileStore.files[kOut], golden("two_sections.ib"));
    EXPECT_EQ(m.reportSentence, "Сохранены сведения о 3 информационных базах");
    EXPECT_EQ(m.reportRows, (std::vector<std::vector<std::string>>{
                                {"admin", "Бухгалтерия 2026", "C:\\1C\\Бухгалтерия\\"},
                                {"admin", "Склад", "\\\\srv\\1c\\Склад\\"},
                                {"Бухгалтер", "Бухгалтерия 2026", "D:\\Базы\\Бух\\"}}));
    // Back on the account shown before, with the marked paths marked again.
    EXPECT_EQ(m.w().accountSelector.current(), 0);
    EXPECT_EQ(m.marks(), (std::vector<int>{1, 0, 1}));
    // The count covers the shown account, so it says 2 although 3 entries were saved.
    EXPECT_EQ(m.w().statusLine.text(), "Всего информационных баз: 3 , помечено: 2");
    EXPECT_TRUE(m.w().enabled());
    EXPECT_TRUE(m.loop.scriptDone());
    ASSERT_EQ(m.dialogs.dialogsShown.size(), 1u);
    EXPECT_EQ(m.dialogs.dialogsShown[0].filter, "*.ib|*.ib");
    EXPECT_EQ(m.dialogs.dialogsShown[0].defaultExt, "ibs");
    EXPECT_EQ(m.dialogs.dialogsShown[0].fileName, "Bases.ib");
}

TEST(Save, AccountWithoutMatchesGetsItsHeaderOnlyAndAnEmptyListNothing) {
    Office m;
    m.registry.removeKey(Hive::Users, std::string(kBuhSid) + "\\" + kTitles);
    // The key is created again empty: the account can be read but has no entries at all, and then
    // it gets no header either.
    m.registry.createKey(Hive::Users, std::string(kBuhSid) + "\\" + kTitles);
    m.mark({1});  // Зарплата
    m.acceptUsers({1});
    m.dialogs.fileNames = {kOut};
    m.readReport();
    m.save();
    EXPECT_EQ(m.fileStore.files[kOut], "*admin\r\nC:\\1C\\\xC7\xCF\\\r\n\xC7\xE0\xF0\xEF\xEB\xE0\xF2\xE0\r\n");

    // Here Бухгалтер has entries but none matches Зарплата, so his header is written with nothing
    // below it.
    Office other;
    other.mark({1});
    other.acceptUsers({1});
    other.dialogs.fileNames = {kOut};
    other.readReport();
    other.save();
    EXPECT_EQ(other.fileStore.files[kOut], "*admin\r\nC:\\1C\\\xC7\xCF\\\r\n\xC7\xE0\xF0\xEF\xEB\xE0\xF2\xE0\r\n*"
                                           "\xC1\xF3\xF5\xE3\xE0\xEB\xF2\xE5\xF0\r\n");
    EXPECT_EQ(other.reportSentence, "Сохранены сведения об 1 информационной базе");
}

TEST(Save, ShownAccountNotTickedHasNoSectionButKeepsItsMarks) {
    Office m;
    m.mark({0});
    m.acceptUsers({0, 1});  // unticks admin, ticks Бухгалтер
    m.dialogs.fileNames = {kOut};
    m.readReport();
    m.save();
    EXPECT_EQ(m.fileStore.files[kOut].rfind("*\xC1\xF3\xF5", 0), 0u);  // starts with Бухгалтер's section
    EXPECT_EQ(m.marks(), (std::vector<int>{1, 0, 0}));
}

TEST(Save, TitlesDifferingInCaseAreSavedTogether) {
    Office m;
    m.title(Hive::CurrentUser, "", "C:\\other\\", "СКЛАД");
    // Reads the list again, since the title was added after start-up.
    m.w().accountSelector.userChoose(0);
    m.mark({3});  // Склад; СКЛАД sorts beside it
    m.acceptUsers({});
    m.dialogs.fileNames = {kOut};
    m.readReport();
    m.save();
    // One row was marked and two are saved, because СКЛАД and Склад count as the same title.
    EXPECT_EQ(m.reportRows.size(), 2u);
}

TEST(Save, NoToOverwriteLeavesTheFileButRemembersTheChoice) {
    Office m;
    // The overwrite question depends on this set of existing paths, while the contents live in
    // fileStore, so both are filled.
    m.files.files.insert(kOut);
    m.fileStore.files[kOut] = "old";
    m.mark({0});
    m.acceptUsers({});
    m.dialogs.fileNames = {kOut};
    m.dialogs.answers = {false};
    // No report step is queued: after the answer No the run ends without a report.
    m.save();
    EXPECT_EQ(m.fileStore.files[kOut], "old");
    EXPECT_EQ(m.dialogs.texts(Box::Kind::Question),
              std::vector<std::string>{"Файл C:\\out\\Bases.ib существует, перезаписать?"});
    const std::string ini = m.fileStore.files["C:\\Program Files\\Tilvar\\Tilvar.INI"];
    // The chosen name is stored even though the user declined to overwrite the file.
    EXPECT_NE(ini.find("FileName=C:\\out\\Bases.ib"), std::string::npos);
    EXPECT_NE(ini.find("InitialDir="), std::string::npos);
}

TEST(Save, TheStartFolderIsRememberedWithoutATrailingBackslashButADrivesKeepsIt) {
    // The backslash is cut from "C:\Lists\" but kept in "C:\", because "C:" alone means the
    // current folder of that drive.
    for (const auto& [read, written] : std::vector<std::pair<std::string, std::string>>{
             {"C:\\Lists\\", "C:\\Lists"}, {"C:\\", "C:\\"}, {"\\\\srv\\lists", "\\\\srv\\lists"}, {"", ""}}) {
        Office m;
        m.w().saveListDialog.initialDir = read;
        m.mark({0});
        m.acceptUsers({});
        m.dialogs.fileNames = {kOut};
        m.readReport();
        m.save();
        // "?" stands for a missing key, so the last case requires the key to be written even when
        // the folder is empty.
        EXPECT_EQ(m.w().settingsFile().read().readText("Setup", "InitialDir").value_or("?"), written) << read;
        EXPECT_EQ(m.w().saveListDialog.initialDir, read);  // the dialog keeps its folder
    }
}

TEST(Save, NothingMarkedOrNothingAcceptedWritesNothing) {
    Office m;
    // With nothing marked the command stops at its message, before the users panel would open.
    m.save();
    EXPECT_EQ(m.dialogs.texts(Box::Kind::Message), std::vector<std::string>{"Нет помеченных информационных баз!"});
    EXPECT_FALSE(m.w().usersPanel.visible());

    m.mark({0});
    m.loop.then([&] { m.w().usersPanel.cancelButton.userClick(); });
    m.save();
    EXPECT_TRUE(m.dialogs.dialogsShown.empty());
    // Cancelling leaves even the settings file unwritten.
    EXPECT_TRUE(m.fileStore.files.empty());
}

TEST(Save, MarksRemovedWhileThePanelWasOpenLeaveTheOldFileAsItWas) {
    Office m;
    m.files.files.insert(kOut);
    m.fileStore.files[kOut] = "old";
    m.mark({0});
    m.loop.then([&] {
        // The first check for marks has already passed when the mark is removed, so the run goes
        // on through the file dialog and the overwrite question and finds nothing to save only
        // then.
        m.w().infobaseList.userToggle(0);
        m.w().usersPanel.okButton.userClick();
    });
    m.dialogs.fileNames = {kOut};
    m.dialogs.answers = {true};
    // The report still appears in this case, and its OK has to be clicked for the command to
    // return.
    m.readReport();
    m.save();
    EXPECT_EQ(m.fileStore.files[kOut], "old");
    EXPECT_EQ(m.dialogs.texts(Box::Kind::Message),
              (std::vector<std::string>{"Нет помеченных информационных баз!",
                                        "Ничего не было сохранено: файл C:\\out\\Bases.ib оставлен как был."}));
    EXPECT_EQ(m.reportSentence, "Ничего не было сохранено");
}

TEST(Save, AWriteErrorHalfWayLeavesTheOldFileWhole) {
    Office m;
    m.files.files.insert(kOut);
    m.fileStore.files[kOut] = "old list";
    // The limit falls inside the first title: the header takes 8 bytes, the path line ends at 28
    // and the title line at 46.
    m.fileStore.failAfterBytes = 40;
    m.mark({0, 2});
    m.acceptUsers({1});
    m.dialogs.fileNames = {kOut};
    m.dialogs.answers = {true};
    m.save();
    EXPECT_EQ(m.fileStore.files[kOut], "old list");
    // The unfinished replacement must be given up, not left open next to the old file.
    EXPECT_EQ(m.fileStore.replacementsOpen, 0);
    EXPECT_EQ(m.dialogs.texts(Box::Kind::Error), std::vector<std::string>{"Недостаточно места на диске."});
    EXPECT_EQ(m.w().accountSelector.current(), 0);  // back on the account shown before
    EXPECT_EQ(m.rows().size(), 3u);
    EXPECT_EQ(m.marks(), (std::vector<int>{1, 0, 1}));  // as marked before the run
    EXPECT_TRUE(m.w().enabled());
    EXPECT_FALSE(m.w().reportPanel.visible());
}

TEST(Save, TextOutsideTheCodePageIsRefusedNamingIt) {
    Office m;
    // The title matches the marked entry, so this path has to be written, but Greek letters have
    // no place in code page 1251.
    m.title(Hive::Users, std::string(kBuhSid) + "\\", "C:\\Ελλάδα\\", "Бухгалтерия 2026");
    m.mark({0});
    m.acceptUsers({1});
    m.dialogs.fileNames = {kOut};
    m.save();
    // The admin section could be written without trouble, yet no file appears, because the
    // replacement is never completed.
    EXPECT_EQ(m.fileStore.files.count(kOut), 0u);
    const auto errors = m.dialogs.texts(Box::Kind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("C:\\Ελλάδα\\"), std::string::npos);
}

TEST(Save, ATitlesKeyThatCannotBeReadEndsTheSaveAndKeepsTheOldFile) {
    Office m;
    m.files.files.insert(kOut);
    m.fileStore.files[kOut] = "old list";
    // Бухгалтер's titles are refused on reading, after the file has been chosen and the overwrite
    // confirmed.
    m.registry.denyKey(Hive::Users, std::string(kBuhSid) + "\\" + kTitles, "Отказано в доступе.");
    m.mark({0, 2});
    m.acceptUsers({1});
    m.dialogs.fileNames = {kOut};
    m.dialogs.answers = {true};
    m.save();
    EXPECT_EQ(m.fileStore.files[kOut], "old list");  // not a file without Бухгалтер's section
    EXPECT_EQ(m.fileStore.replacementsOpen, 0);
    EXPECT_EQ(m.dialogs.texts(Box::Kind::Error), std::vector<std::string>{"Отказано в доступе."});
    EXPECT_FALSE(m.w().reportPanel.visible());
    EXPECT_EQ(m.w().accountSelector.current(), 0);
    EXPECT_EQ(m.marks(), (std::vector<int>{1, 0, 1}));
    EXPECT_TRUE(m.w().enabled());
}

TEST(Save, AnOverwriteCheckThatFailsIsAnErrorNotANo) {
    Office m;
    // The path is not in the set of existing files; the check itself fails. Taking that for
    // "doesn't exist" would overwrite the file without asking.
    m.fileStore.files[kOut] = "old list";
    m.files.checkErrors[kOut] = "Сетевой путь не найден.";
    m.mark({0});
    m.acceptUsers({});
    m.dialogs.fileNames = {kOut};
    m.save();
    EXPECT_EQ(m.dialogs.texts(Box::Kind::Error), std::vector<std::string>{"Сетевой путь не найден."});
    EXPECT_TRUE(m.dialogs.texts(Box::Kind::Question).empty());
    EXPECT_EQ(m.fileStore.files[kOut], "old list");
    EXPECT_FALSE(m.w().reportPanel.visible());
}

// A break would end the line, and every path and title after it would be
// read back paired wrongly.
TEST(Save, ALineBreakInsideATitlePathOrAccountNameIsRefusedNamingIt) {
    const std::string buh = std::string(kBuhSid) + "\\";
    const std::pair<std::string, std::function<void(Office&)>> cases[] = {
        {"Бух\r\nгалтерия", [&](Office& m) { m.title(Hive::Users, buh, "C:\\1C\\Бухгалтерия\\", "Бух\r\nгалтерия"); }},
        {"D:\\a\nb\\", [&](Office& m) { m.title(Hive::Users, buh, "D:\\a\nb\\", "Бухгалтерия 2026"); }},
    };
    for (const auto& [text, seed] : cases) {
        Office m;
        m.files.files.insert(kOut);
        m.fileStore.files[kOut] = "old list";
        seed(m);
        m.mark({0});
        m.acceptUsers({1});
        m.dialogs.fileNames = {kOut};
        // The overwrite is confirmed, so what keeps the old file is the refusal while writing and
        // not the user's answer.
        m.dialogs.answers = {true};
        m.save();
        EXPECT_EQ(m.fileStore.files[kOut], "old list") << text;
        EXPECT_EQ(m.dialogs.texts(Box::Kind::Error),
                  std::vector<std::string>{"Файл списка не записан: \"" + text + "\" содержит перевод строки."})
            << text;
    }
    // An account name, as the section's header.
    platform::headless::MemoryFileStore store;
    const auto file = store.replace(kOut);
    ListFileWriter writer(*file);
    EXPECT_THROW(writer.section("buh\nkadry"), UnwritableText);
}

TEST(Save, AnEntryOfAnotherAccountIsSavedForItsPathAloneOrItsTitleAlone) {
    Office m;
    const std::string buh = std::string(kBuhSid) + "\\";
    m.title(Hive::Users, buh, "c:\\1c\\зп\\", "Зарплата бухгалтерии");  // the path of admin's Зарплата
    m.mark({1});
    m.acceptUsers({1});
    m.dialogs.fileNames = {kOut};
    m.readReport();
    m.save();
    // Бухгалтер's own Бухгалтерия 2026 is left out, since that title isn't marked this time.
    EXPECT_EQ(m.reportRows, (std::vector<std::vector<std::string>>{
                                {"admin", "Зарплата", "C:\\1C\\ЗП\\"},
                                {"Бухгалтер", "Зарплата бухгалтерии", "c:\\1c\\зп\\"}}));
}

TEST(Save, ExitChosenDuringAPromptInsideTheRunUnwindsItAndCloses) {
    Office m;
    m.files.files.insert(kOut);
    m.fileStore.files[kOut] = "old list";
    m.mark({0});
    // This step answers the users panel; the one queued below answers the password prompt that
    // comes up later in the same run.
    m.acceptUsers({1});
    m.dialogs.fileNames = {kOut};
    m.dialogs.answers = {true};
    // Бухгалтер's profile holder ends while the overwrite question is up: the
    // run has to connect again and asks for the password.
    m.dialogs.duringBox = [&] { m.registry.removeKey(Hive::Users, kBuhSid); };
    m.loop.then([&] {
        ASSERT_TRUE(m.w().passwordPrompt.visible());
        // Exit is chosen while the save is still waiting further up the call stack. The run has to
        // unwind first, giving up its replacement file, and the window closes after that.
        m.choose(Command::Exit);
    });
    m.save();
    EXPECT_TRUE(m.w().closed());
    EXPECT_EQ(m.fileStore.files[kOut], "old list");
    EXPECT_EQ(m.fileStore.replacementsOpen, 0);
    EXPECT_FALSE(m.w().reportPanel.visible());
    EXPECT_TRUE(m.loop.scriptDone());
}

TEST(Save, MarksOfTheShownAccountAreKeptAfterARefusedRun) {
    Office m;
    m.title(Hive::Users, std::string(kBuhSid) + "\\", "C:\\Ελλάδα\\", "Бухгалтерия 2026");
    m.mark({0, 1});
    m.acceptUsers({1});
    m.dialogs.fileNames = {kOut};
    m.save();
    // The run fails in Бухгалтер's section, after the window has moved on from admin, so the marks
    // checked next were really set again and not just left alone.
    EXPECT_EQ(m.dialogs.texts(Box::Kind::Error).size(), 1u);
    EXPECT_EQ(m.marks(), (std::vector<int>{1, 1, 0}));
}

TEST(Save, ANonStringValueToldWhenTheListWasShownIsNotToldAgainByTheRun) {
    Office m;
    m.registry.setValue(Hive::CurrentUser, kTitles, "Z:\\Odd\\", "1", platform::headless::MemoryRegistry::Type::Dword);
    m.w().accountSelector.userChoose(0);
    // Choosing the account reads the list and reports the odd value once. The run reads the same
    // key again, and the count below must still be 1.
    ASSERT_EQ(m.dialogs.texts(Box::Kind::Error).size(), 1u);
    m.mark({0});
    m.acceptUsers({1});
    m.dialogs.fileNames = {kOut};
    m.readReport();
    m.save();
    EXPECT_EQ(m.dialogs.texts(Box::Kind::Error).size(), 1u);
    EXPECT_EQ(m.reportSentence, "Сохранены сведения о 2 информационных базах");
    // Three rows, not four: the value that isn't a string never gets a row.
    EXPECT_EQ(m.marks(), (std::vector<int>{1, 0, 0}));
}

}  // namespace
