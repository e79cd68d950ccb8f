#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app_fixture.h"

namespace tilvar::testing {

// What a user does and sees on the way through an action: the users panel
// ticked and accepted, the report read and closed.
struct ActionSteps {
    explicit ActionSteps(Machine& m) : machine(m) {}
    Machine& machine;
    std::string reportSentence;
    std::vector<std::vector<std::string>> reportRows;

    MainWindow& w() { return *machine.window; }

    // Toggles these rows of the users panel (under the cursor first), then OK.
    void acceptUsers(std::vector<int> toggle) {
        machine.loop.then([this, toggle] {
            EXPECT_TRUE(w().usersPanel.visible());
            for (int row : toggle) {
                w().usersPanel.accountList.userSelect(row);
                w().usersPanel.accountList.userToggle(row);
            }
            w().usersPanel.okButton.userClick();
        });
    }
    void readReport() {
        machine.loop.then([this] {
            reportSentence = w().reportPanel.sentence.text();
            const ui::Grid& grid = w().reportPanel.rows;
            for (int row = 1; row < grid.rowCount(); ++row)
                reportRows.push_back({grid.cell(row, 0), grid.cell(row, 1), grid.cell(row, 2)});
            w().reportPanel.okButton.userClick();
        });
    }
    void mark(std::initializer_list<int> rows) {
        for (int row : rows) w().infobaseList.userToggle(row);
    }
    std::vector<int> marks() {
        std::vector<int> out;
        for (int row = 0; row < w().infobaseList.count(); ++row) out.push_back(w().infobaseList.checked(row) ? 1 : 0);
        return out;
    }
};

// A Titles key as path -> title, for comparing whole keys.
inline std::map<std::string, std::string> titlesOf(const Machine& machine, Hive hive, const std::string& prefix) {
    std::map<std::string, std::string> out;
    if (const auto* key = machine.registry.find(hive, prefix + kTitles))
        for (const auto& value : key->values) out[value.name] = value.data;
    return out;
}

inline constexpr const char* kSettingsFile = "C:\\Program Files\\Tilvar\\Tilvar.INI";

}  // namespace tilvar::testing
