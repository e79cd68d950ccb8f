#pragma once
#include <cstdint>
#include <string>

namespace tilvar {

enum class UsersMode {
    AllAccounts,    // every account, the shown one ticked
    OtherAccounts,  // every account but the shown one, none ticked
};

// What an action shows on the users panel and says in its report.
struct ActionTexts {
    const char* caption;
    UsersMode mode;
    const char* donePrefix;
    const char* nothingText;
};

namespace actions {
inline constexpr ActionTexts Save{"Сохранение", UsersMode::AllAccounts, "Сохранены сведения ", "Ничего не было сохранено"};
inline constexpr ActionTexts Restore{"Восстановление", UsersMode::AllAccounts, "Добавлены или изменены сведения ",
                                     "Ничего не было добавлено или изменено"};
inline constexpr ActionTexts Transfer{"Передача", UsersMode::OtherAccounts, "Добавлены или изменены сведения ",
                                      "Ничего не добавлено и не изменено"};
inline constexpr ActionTexts Delete{"Удаление", UsersMode::AllAccounts, "Удалены сведения ", "Ничего не удалено"};
inline constexpr ActionTexts Add{"Добавление", UsersMode::AllAccounts, "Добавлены сведения ", "Ничего не было добавлено"};
inline constexpr ActionTexts Edit{"Изменение", UsersMode::AllAccounts, "Изменены сведения ", "Ничего не было изменено"};
}  // namespace actions

// Told when an action that works on the marked entries finds none.
inline constexpr const char* kNothingMarked = "Нет помеченных информационных баз!";

// The Russian form of a noun for a count: one (1, 21, 101), few (2-4, 22-24)
// or many (0, 5-20, 111-114 ...).
const std::string& numberWordForm(std::uint64_t count, const std::string& one, const std::string& few,
                                  const std::string& many);

// "Сохранены сведения об 1 информационной базе".
std::string reportSentence(const std::string& donePrefix, std::uint64_t count);

}  // namespace tilvar
