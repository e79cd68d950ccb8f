#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tilvar::cli {

enum class CommandName { Help, List, Save, Restore, Transfer, Delete, Add, Edit, Undo };
enum class OutputFormat { Table, Csv, Json };

// Whose lists a command works on.
struct UserChoice {
    enum class Kind { Me, Everyone, Named };
    Kind kind = Kind::Me;
    std::vector<std::string> names;  // for Named, in the order given
};

// A command line taken apart. Options that were not given keep their
// defaults; the flags that widen or limit an action only ever switch the
// settings file's choice on.
struct Invocation {
    CommandName command = CommandName::Help;
    std::string file;  // save and restore; undo: the record, empty for the last one
    UserChoice users;
    OutputFormat format = OutputFormat::Table;
    std::vector<std::string> titles, paths;  // each /title and /path, in order
    std::optional<std::string> section;      // restore
    std::string from;                        // transfer
    std::optional<std::string> newTitle, newPath;  // edit
    bool keepTitles = false;   // /noname
    bool keepPaths = false;    // /nopath
    bool deleteByTitle = false;  // /delname
    bool deleteByPath = false;   // /delpath
    bool dryRun = false;
    bool listRecords = false;  // undo /list
};

// A command line that cannot be run; the message says why, in Russian.
struct ArgumentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The arguments after the program's name, in Windows conventions: the
// command first, then "/name:value" or "-name value" options in any order,
// names without regard to letter case; "/?" anywhere asks for the help.
// Throws ArgumentError.
Invocation parseArguments(const std::vector<std::string>& arguments);

// The one line that tells how a command is called, for an error message.
std::string usageLine(CommandName command);
// The whole help of "/?".
std::string helpText();

}  // namespace tilvar::cli
