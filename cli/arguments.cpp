/*
 * Turns the words of a command line into an Invocation, guided by two tables: kCommands gives each
 * command's word and usage line, and options() says which options a command accepts and where
 * their values go. parseArguments looks for a help request first, then finds the command, then
 * walks the remaining words once, storing options through their apply functions and collecting the
 * rest as positional arguments. Checks that depend on the whole line, such as required options,
 * come last. Failures are thrown as ArgumentError, with the usage line added once the command is
 * known.
 */
#include "arguments.h"

#include <algorithm>
#include <functional>
#include <set>

namespace tilvar::cli {

namespace {

// Changes only A to Z, by adding 32 ('A' is 65, 'a' is 97), whatever the locale. Bytes of UTF-8
// letters outside ASCII pass unchanged, so multi-byte characters stay whole.
std::string lowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : char(c); });
    return text;
}

struct CommandInfo {
    CommandName name;
    const char* word;
    const char* usage;
};

// The words must be in lower case, because parseArguments lowers the typed command before
// comparing. A new command needs a row here and its name in the sets of options() for each option
// it accepts.
const CommandInfo kCommands[] = {
    {CommandName::List, "list", "TilvarCmd list [/users:КТО] [/format:table|csv|json]"},
    {CommandName::Save, "save", "TilvarCmd save ФАЙЛ [/users:КТО] [/title:T]... [/path:P]... [/format:...] [/dry-run]"},
    {CommandName::Restore, "restore",
     "TilvarCmd restore ФАЙЛ [/users:КТО] [/section:ИМЯ] [/noname] [/nopath] [/format:...] [/dry-run]"},
    {CommandName::Transfer, "transfer",
     "TilvarCmd transfer /from:ПОЛЬЗОВАТЕЛЬ [/title:T]... /users:КТО [/noname] [/nopath] [/format:...] [/dry-run]"},
    {CommandName::Delete, "delete",
     "TilvarCmd delete /users:КТО (/title:T | /path:P)... [/delname] [/delpath] [/format:...] [/dry-run]"},
    {CommandName::Add, "add", "TilvarCmd add /users:КТО /title:T /path:P [/format:...] [/dry-run]"},
    {CommandName::Edit, "edit",
     "TilvarCmd edit /users:КТО /title:СТАРОЕ [/newtitle:T] [/newpath:P] [/format:...] [/dry-run]"},
    {CommandName::Undo, "undo", "TilvarCmd undo [ЗАПИСЬ | /list] [/format:...] [/dry-run]"},
};

// Help has no row, so it gets the first one, that of list.
const CommandInfo& infoOf(CommandName name) {
    for (const auto& info : kCommands)
        if (info.name == name) return info;
    return kCommands[0];
}

// One option: its name, whether it takes a value, the commands it belongs
// to, and where its value goes.
struct Option {
    // In lower case and without the leading sign, as switchOf returns it.
    const char* name;
    bool takesValue;
    std::set<CommandName> commands;
    // Receives an empty string when the option takes no value. It may throw ArgumentError, to
    // which parseArguments adds the usage line.
    std::function<void(Invocation&, const std::string&)> apply;
    // Options that may repeat append to a list; for the others a second use is refused, so a value
    // is never silently overwritten.
    bool repeats = false;
};

// "me" in any letter case and "*" count only as the whole value; in "me,user1" the word "me" is an
// ordinary name. Names keep their order and letter case, and duplicates are not removed.
UserChoice parseUsers(const std::string& value) {
    const std::string lower = lowerAscii(value);
    if (lower == "me") return {UserChoice::Kind::Me, {}};
    if (value == "*") return {UserChoice::Kind::Everyone, {}};
    UserChoice choice{UserChoice::Kind::Named, {}};
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = value.find(',', start);
        // For "user1, user2" the comma is at 5, so the first name is "user1"; the search goes on
        // at 6 and " user2" is trimmed to "user2". Only spaces are trimmed.
        std::string name = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const auto first = name.find_first_not_of(' ');
        const auto last = name.find_last_not_of(' ');
        name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
        // Also catches a comma at the start or end and two in a row: "user1," leaves an empty last
        // name.
        if (name.empty()) throw ArgumentError("В списке пользователей пустое имя: \"" + value + "\".");
        choice.names.push_back(std::move(name));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return choice;
}

OutputFormat parseFormat(const std::string& value) {
    const std::string lower = lowerAscii(value);
    if (lower == "table") return OutputFormat::Table;
    if (lower == "csv") return OutputFormat::Csv;
    if (lower == "json") return OutputFormat::Json;
    throw ArgumentError("Неизвестный формат \"" + value + "\": допустимы table, csv, json.");
}

// The table is built at the first call and lives until the program ends, so parseArguments can
// keep iterators into it. An option given to a command outside its set is reported as unknown.
const std::vector<Option>& options() {
    using C = CommandName;
    static const std::vector<Option> table = {
        {"users", true, {C::List, C::Save, C::Restore, C::Transfer, C::Delete, C::Add, C::Edit},
         [](Invocation& i, const std::string& v) { i.users = parseUsers(v); }},
        {"format", true, {C::List, C::Save, C::Restore, C::Transfer, C::Delete, C::Add, C::Edit, C::Undo},
         [](Invocation& i, const std::string& v) { i.format = parseFormat(v); }},
        {"title", true, {C::Save, C::Transfer, C::Delete, C::Add, C::Edit},
         [](Invocation& i, const std::string& v) { i.titles.push_back(v); }, true},
        {"path", true, {C::Save, C::Delete, C::Add},
         [](Invocation& i, const std::string& v) { i.paths.push_back(v); }, true},
        {"newtitle", true, {C::Edit}, [](Invocation& i, const std::string& v) { i.newTitle = v; }},
        {"newpath", true, {C::Edit}, [](Invocation& i, const std::string& v) { i.newPath = v; }},
        {"section", true, {C::Restore}, [](Invocation& i, const std::string& v) { i.section = v; }},
        {"from", true, {C::Transfer}, [](Invocation& i, const std::string& v) { i.from = v; }},
        {"noname", false, {C::Restore, C::Transfer}, [](Invocation& i, const std::string&) { i.keepTitles = true; }},
        {"nopath", false, {C::Restore, C::Transfer}, [](Invocation& i, const std::string&) { i.keepPaths = true; }},
        {"delname", false, {C::Delete}, [](Invocation& i, const std::string&) { i.deleteByTitle = true; }},
        {"delpath", false, {C::Delete}, [](Invocation& i, const std::string&) { i.deleteByPath = true; }},
        {"dry-run", false, {C::Save, C::Restore, C::Transfer, C::Delete, C::Add, C::Edit, C::Undo},
         [](Invocation& i, const std::string&) { i.dryRun = true; }},
        {"list", false, {C::Undo}, [](Invocation& i, const std::string&) { i.listRecords = true; }},
    };
    return table;
}

// Compares whole arguments, so "/help:x" is not a help request and "-help" is not one of the
// accepted forms.
bool isHelp(const std::string& argument) {
    const std::string lower = lowerAscii(argument);
    return lower == "/?" || lower == "-?" || lower == "/help" || lower == "--help";
}

// "/name:value", "/name", "-name:value", "-name": the name and, when a
// colon follows it, the value.
struct Switch {
    std::string name;
    std::optional<std::string> value;
};

// Gives no result for a positional argument: one without a leading "/" or "-", or a single such
// character. A path like "C:\list.txt" is therefore positional, while one beginning with "/" is
// read as an option.
std::optional<Switch> switchOf(const std::string& argument) {
    if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-')) return std::nullopt;
    const std::size_t colon = argument.find(':');
    // Only the first colon separates, so values may contain colons. In "/path:C:\base" it is at 5:
    // the name is the 4 characters after the slash and the value is "C:\base". "/path:" gives an
    // empty value, which is not the same as none.
    Switch result{lowerAscii(argument.substr(1, colon == std::string::npos ? std::string::npos : colon - 1)), {}};
    if (colon != std::string::npos) result.value = argument.substr(colon + 1);
    return result;
}

}  // namespace

Invocation parseArguments(const std::vector<std::string>& arguments) {
    Invocation invocation;
    // Looked for before anything else, so help is given even when the rest of the line is wrong,
    // and also when "/?" stands where a value was expected. The untouched Invocation already has
    // the command Help.
    if (std::any_of(arguments.begin(), arguments.end(), isHelp)) return invocation;
    if (arguments.empty()) throw ArgumentError("Не указана команда.");

    const std::string word = lowerAscii(arguments.front());
    const auto command = std::find_if(std::begin(kCommands), std::end(kCommands),
                                      [&](const CommandInfo& info) { return word == info.word; });
    if (command == std::end(kCommands)) throw ArgumentError("Неизвестная команда \"" + arguments.front() + "\".");
    invocation.command = command->name;
    // Can be used only from here on, since it reads the usage line of the command just found.
    const auto failure = [&](const std::string& text) { return ArgumentError(text + "\n" + command->usage); };

    std::vector<std::string> positional;
    std::set<std::string> seen;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const std::optional<Switch> given = switchOf(argument);
        if (!given) {
            positional.push_back(argument);
            continue;
        }
        const auto& table = options();
        const auto option = std::find_if(table.begin(), table.end(), [&](const Option& o) {
            // Both the name and the command must match, so the same name could have separate rows
            // for different commands.
            return given->name == o.name && o.commands.count(invocation.command);
        });
        if (option == table.end()) throw failure("Неизвестный параметр \"" + argument + "\".");
        // Options that may repeat skip the insert and so never appear in seen. The check for
        // "users" further down works because that option may not repeat.
        if (!option->repeats && !seen.insert(option->name).second)
            throw failure("Параметр \"" + argument + "\" указан дважды.");
        std::string value;
        if (option->takesValue) {
            if (given->value) {
                value = *given->value;
            } else if (argument[0] == '-' && i + 1 < arguments.size()) {
                value = arguments[++i];
            } else {
                throw failure("У параметра \"" + argument + "\" нет значения.");
            }
            if (value.empty()) throw failure("У параметра \"" + argument + "\" пустое значение.");
        } else if (given->value) {
            throw failure("Параметр \"" + argument + "\" не принимает значения.");
        }
        try {
            option->apply(invocation, value);
        } catch (const ArgumentError& error) {
            // parseUsers and parseFormat do not know the command, so the usage line is added to
            // their messages here.
            throw failure(error.what());
        }
    }

    const bool needsFile = invocation.command == CommandName::Save || invocation.command == CommandName::Restore;
    // Worked out after the loop, so that /list counts wherever it stands. Undo takes at most one
    // record, and none together with /list.
    const bool takesRecord = invocation.command == CommandName::Undo && !invocation.listRecords;
    if (positional.size() > (needsFile || takesRecord ? 1u : 0u))
        throw failure("Лишний аргумент \"" + positional.back() + "\".");
    if (takesRecord && !positional.empty()) invocation.file = positional.front();
    if (needsFile) {
        if (positional.empty()) throw failure("Не указан файл списка.");
        invocation.file = positional.front();
    }
    // An Invocation alone cannot tell "/users:me" from no option at all, as both give Me. The
    // commands below that change other lists want the users named outright, so they check whether
    // the option was seen.
    const bool usersGiven = seen.count("users") > 0;
    switch (invocation.command) {
        case CommandName::Transfer:
            // Empty means not given, because the loop has already refused empty values.
            if (invocation.from.empty()) throw failure("Не указан пользователь /from.");
            if (!usersGiven) throw failure("Не указаны пользователи /users.");
            break;
        case CommandName::Delete:
            if (!usersGiven) throw failure("Не указаны пользователи /users.");
            if (invocation.titles.empty() && invocation.paths.empty())
                throw failure("Не указаны удаляемые базы: /title или /path.");
            // Titles alone or paths alone may come in any number. When both are given, they must
            // match in count: two titles with two paths pass, two with one do not.
            if (!invocation.titles.empty() && !invocation.paths.empty() &&
                invocation.titles.size() != invocation.paths.size())
                throw failure("Названия и пути задают базы парами: /title и /path должно быть поровну.");
            break;
        case CommandName::Add:
            if (!usersGiven) throw failure("Не указаны пользователи /users.");
            if (invocation.titles.size() != 1 || invocation.paths.size() != 1)
                throw failure("Добавляется одна база: нужны один /title и один /path.");
            break;
        case CommandName::Edit:
            if (!usersGiven) throw failure("Не указаны пользователи /users.");
            if (invocation.titles.size() != 1) throw failure("Изменяется одна база: нужен один /title.");
            // Either one is enough; the one left out stays without a value, so the caller can see
            // which part was given.
            if (!invocation.newTitle && !invocation.newPath) throw failure("Не указаны /newtitle или /newpath.");
            break;
        // The other commands need nothing more; where users apply and were not given, they keep
        // the default Me.
        default:
            break;
    }
    return invocation;
}

std::string usageLine(CommandName command) { return infoOf(command).usage; }

}  // namespace tilvar::cli
