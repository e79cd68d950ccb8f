/*
 * Checks parseArguments from both sides, and the help text with it. A good command line is parsed
 * and compared, member by member, with an Invocation that starts from its defaults and has just
 * the expected differences set, so a member the parser sets by mistake shows up as well. A bad one
 * must throw ArgumentError, and the first line of its text must be exactly the message in the
 * table. The messages are spelled out here, so rewording one in the parser means changing its row
 * too.
 */
#include <gtest/gtest.h>

#include "cli/arguments.h"

using namespace tilvar::cli;

namespace {

// The words begin with the command itself; no program name stands before it.
struct Good {
    std::vector<std::string> arguments;
    // What the parse must give, checked on a copy of the defaults.
    std::function<void(Invocation&)> expected;
};

// EXPECT, not ASSERT, so one run shows all the members that differ. A member added to Invocation
// needs a line here, or a wrong value in it passes unnoticed.
void expectSame(const Invocation& a, const Invocation& b, const std::string& line) {
    EXPECT_EQ(a.command, b.command) << line;
    EXPECT_EQ(a.file, b.file) << line;
    EXPECT_EQ(a.users.kind, b.users.kind) << line;
    EXPECT_EQ(a.users.names, b.users.names) << line;
    EXPECT_EQ(a.format, b.format) << line;
    EXPECT_EQ(a.titles, b.titles) << line;
    EXPECT_EQ(a.paths, b.paths) << line;
    EXPECT_EQ(a.section, b.section) << line;
    EXPECT_EQ(a.from, b.from) << line;
    EXPECT_EQ(a.newTitle, b.newTitle) << line;
    EXPECT_EQ(a.newPath, b.newPath) << line;
    EXPECT_EQ(a.keepTitles, b.keepTitles) << line;
    EXPECT_EQ(a.keepPaths, b.keepPaths) << line;
    EXPECT_EQ(a.deleteByTitle, b.deleteByTitle) << line;
    EXPECT_EQ(a.deleteByPath, b.deleteByPath) << line;
    EXPECT_EQ(a.dryRun, b.dryRun) << line;
}

// Brackets show where an argument begins and ends: {"save", "a b.ib"} gives "[save][a b.ib]",
// which a join by blanks would blur. No arguments give an empty string.
std::string joined(const std::vector<std::string>& arguments) {
    std::string line;
    for (const auto& argument : arguments) line += "[" + argument + "]";
    return line;
}

}  // namespace

TEST(CommandLineArguments, GoodCommandLines) {
    using K = UserChoice::Kind;
    // Between them the rows show the spellings taken: command and option names in either case, a
    // slash or a dash, and the value after a colon or as the next word, so "/Format:JSON" and
    // "-format", "csv" both set the format.
    const std::vector<Good> cases = {
        {{"list"}, [](Invocation& i) { i.command = CommandName::List; }},
        {{"LIST", "/Format:JSON", "/users:*"},
         [](Invocation& i) {
             i.command = CommandName::List;
             i.format = OutputFormat::Json;
             i.users.kind = K::Everyone;
         }},
        {{"list", "-format", "csv", "-users", "Иванов, Петров Пётр"},
         [](Invocation& i) {
             i.command = CommandName::List;
             i.format = OutputFormat::Csv;
             // The user list is split at the comma and the blank after it is dropped, while the
             // blank inside "Петров Пётр" stays.
             i.users = {K::Named, {"Иванов", "Петров Пётр"}};
         }},
        {{"save", "C:\\Списки\\все базы.ib", "/title:Склад", "/title:ЗП, 2026", "/path:D:\\1C\\"},
         [](Invocation& i) {
             i.command = CommandName::Save;
             i.file = "C:\\Списки\\все базы.ib";
             // A repeated /title adds one more title. Titles are not split at commas as users are:
             // "ЗП, 2026" stays one.
             i.titles = {"Склад", "ЗП, 2026"};
             i.paths = {"D:\\1C\\"};
         }},
        {{"restore", "/users:ME", "-section", "Все", "C:\\l.ib", "/noname", "/NOPATH", "/dry-run"},
         [](Invocation& i) {
             // The row sets no users although "/users:ME" is given: "me", in either case, is the
             // same choice as the default.
             i.command = CommandName::Restore;
             i.file = "C:\\l.ib";
             i.section = "Все";
             i.keepTitles = i.keepPaths = i.dryRun = true;
         }},
        {{"transfer", "/from:Admin", "/users:*", "/title:Склад"},
         [](Invocation& i) {
             i.command = CommandName::Transfer;
             i.from = "Admin";
             i.users.kind = K::Everyone;
             i.titles = {"Склад"};
         }},
        {{"delete", "/users:Иванов", "/title:a", "/path:b", "/delname", "/delpath"},
         [](Invocation& i) {
             i.command = CommandName::Delete;
             i.users = {K::Named, {"Иванов"}};
             i.titles = {"a"};
             i.paths = {"b"};
             i.deleteByTitle = i.deleteByPath = true;
         }},
        // A value may hold colons and begin with a slash once the name is given.
        {{"delete", "/users:me", "/path:\\\\srv\\1c:\\"},
         [](Invocation& i) {
             i.command = CommandName::Delete;
             i.paths = {"\\\\srv\\1c:\\"};
         }},
        {{"add", "/users:*", "/title:Склад", "-path", "D:\\Склад\\", "/dry-run"},
         [](Invocation& i) {
             i.command = CommandName::Add;
             i.users.kind = K::Everyone;
             i.titles = {"Склад"};
             i.paths = {"D:\\Склад\\"};
             i.dryRun = true;
         }},
        {{"Edit", "/users:me", "/title:Склад", "/NewPath:E:\\Склад\\"},
         [](Invocation& i) {
             i.command = CommandName::Edit;
             i.titles = {"Склад"};
             // The new title stays at its default, since edit takes a new path alone.
             i.newPath = "E:\\Склад\\";
         }},
        {{"save", "/?"}, [](Invocation&) {}},
        {{"/?"}, [](Invocation&) {}},
    };
    // The two "/?" rows expect bare defaults: asking for help drops a command read before it, and
    // "save" is not refused for its missing file.
    for (const auto& good : cases) {
        Invocation expected;
        good.expected(expected);
        // A throw fails this row by name and lets the rows after it run.
        try {
            expectSame(parseArguments(good.arguments), expected, joined(good.arguments));
        } catch (const ArgumentError& error) {
            ADD_FAILURE() << joined(good.arguments) << ": " << error.what();
        }
    }
}

TEST(CommandLineArguments, BadCommandLinesAreToldWithTheUsageLine) {
    // A message quotes the option as it was typed, with its dash or slash and its value: "-users"
    // and "/users" are told apart.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "Не указана команда."},
        {{"copy"}, "Неизвестная команда \"copy\"."},
        {{"list", "/password:secret"}, "Неизвестный параметр \"/password:secret\"."},
        {{"list", "/title:a"}, "Неизвестный параметр \"/title:a\"."},
        {{"list", "/format:xml"}, "Неизвестный формат \"xml\": допустимы table, csv, json."},
        {{"list", "/dry-run"}, "Неизвестный параметр \"/dry-run\"."},
        {{"list", "/users:a", "/users:b"}, "Параметр \"/users:b\" указан дважды."},
        {{"list", "/users:a,,b"}, "В списке пользователей пустое имя: \"a,,b\"."},
        {{"list", "/users"}, "У параметра \"/users\" нет значения."},
        {{"list", "-users"}, "У параметра \"-users\" нет значения."},
        {{"save", "f.ib", "/title:"}, "У параметра \"/title:\" пустое значение."},
        {{"restore", "f.ib", "/noname:yes"}, "Параметр \"/noname:yes\" не принимает значения."},
        {{"save"}, "Не указан файл списка."},
        {{"save", "a.ib", "b.ib"}, "Лишний аргумент \"b.ib\"."},
        {{"list", "extra"}, "Лишний аргумент \"extra\"."},
        {{"transfer", "/users:*"}, "Не указан пользователь /from."},
        {{"transfer", "/from:a"}, "Не указаны пользователи /users."},
        {{"delete", "/title:a"}, "Не указаны пользователи /users."},
        {{"delete", "/users:me"}, "Не указаны удаляемые базы: /title или /path."},
        {{"add", "/users:me", "/title:a"}, "Добавляется одна база: нужны один /title и один /path."},
        {{"add", "/users:me", "/title:a", "/title:b", "/path:c"},
         "Добавляется одна база: нужны один /title и один /path."},
        {{"edit", "/users:me", "/title:a"}, "Не указаны /newtitle или /newpath."},
        {{"edit", "/users:me", "/newtitle:b"}, "Изменяется одна база: нужен один /title."},
        {{"edit", "/users:me", "/title:a", "/path:c"}, "Неизвестный параметр \"/path:c\"."},
        {{"delete", "/users:me", "/title:a", "/title:b", "/path:c"},
         "Названия и пути задают базы парами: /title и /path должно быть поровну."},
    };
    for (const auto& [arguments, message] : cases) {
        try {
            // The result is dropped on purpose: coming back without a throw is the failure.
            parseArguments(arguments);
            ADD_FAILURE() << joined(arguments) << " was taken";
        } catch (const ArgumentError& error) {
            const std::string text = error.what();
            // A text of one line has no '\n'; find then gives npos and substr takes the whole
            // text, so both kinds of error are compared alike.
            EXPECT_EQ(text.substr(0, text.find('\n')), message) << joined(arguments);
            // Past the command word, the error ends with how the command is called.
            if (arguments.size() > 0 && (arguments[0] == "list" || arguments[0] == "save"))
                EXPECT_NE(text.find("\nTilvarCmd " + arguments[0]), std::string::npos) << joined(arguments);
        }
    }
}

TEST(CommandLineArguments, HelpTellsEveryCommandAndTheExitCodes) {
    const std::string help = helpText();
    // The help must hold usageLine's text word for word. A new command has to be added to this
    // list to be checked.
    for (CommandName command : {CommandName::List, CommandName::Save, CommandName::Restore, CommandName::Transfer,
                                CommandName::Delete, CommandName::Add, CommandName::Edit})
        EXPECT_NE(help.find(usageLine(command)), std::string::npos);
    // The blanks and the dash around the digit keep a number elsewhere in the help from counting
    // as an exit code.
    for (const char* code : {"  0 - ", "  1 - ", "  2 - ", "  3 - ", "  4 - "})
        EXPECT_NE(help.find(code), std::string::npos) << code;
}
