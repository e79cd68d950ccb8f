/*
 * Builds one form with sample data in its controls and keeps the real window open for a person or
 * a script to look at. DemoForm declares the controls as members and fills them in its
 * constructor, before realize() gives them windows. The test then raises the overlay panel, prints
 * a screen point inside the list and runs the message loop until the form closes or the time is
 * up.
 */
#include <cstdio>
#include <cstdlib>

#include "platform/ui/button.h"
#include "platform/ui/check_list.h"
#include "platform/ui/color_box.h"
#include "platform/ui/combo.h"
#include "platform/ui/edit.h"
#include "platform/ui/grid.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/status_bar.h"
#include "ui_fixture.h"

// Every kind of control on one window, for a look at the real thing:
//   tilvar_win32_tests --gtest_also_run_disabled_tests --gtest_filter='*Demo*'
// It stays up for TILVAR_DEMO_SECONDS (10 by default) and prints where the
// hinted list is on the screen, so a script can hover there for the tooltip.
namespace {

constexpr int kRowHeight = 17;

struct DemoForm : ui::Form {
    // Member initializers run before this body, so the controls declared below are complete when
    // their contents are set here.
    DemoForm() : ui::Form("Тильвар — все элементы", 560, 400) {
        ui::MenuItem save{1, "Сохранить список", "Ctrl+S", 'S', true, true, {}, {}};
        ui::MenuItem line{0, "-", "", 0, false, true, {}, {}};
        // This item closes the form, which the wait at the end of the test sees through closed(),
        // so it ends the demo early.
        ui::MenuItem quit{2, "Выход", "", 0, false, true, [this] { close(); }, {}};
        ui::MenuItem off{3, "Недоступно", "F8", 0x77, false, false, {}, {}};
        menu.items = {{0, "Файл", "", 0, false, true, {}, {save, off, line, quit}},
                      {4, "Справка", "", 0, false, true, {}, {}}};
        list.setRows({"Бухгалтерия предприятия", "Склад & торговля", "Зарплата и кадры",
                      "Расчёт налогов", "Архив 2019", "Тестовая база"});
        list.setChecked(1, true);
        list.setChecked(3, true);
        list.setCurrent(2);
        list.setHint("Список информационных баз\nщелчок по квадратику помечает базу");
        combo.setRows({"Администратор", "Иванова М. П.", "Петров"});
        combo.setCurrent(1);
        check.setChecked(true);
        color.setColor(0x000080);
        // Row 0 carries the column captions, so three rows show two bases.
        grid.setRowCount(3);
        grid.setCell(0, 0, "Имя");
        grid.setCell(0, 1, "Путь");
        grid.setCell(1, 0, "Бухгалтерия");
        grid.setCell(1, 1, "C:\\1C\\Бух\\");
        grid.setCell(2, 0, "Склад");
        grid.setCell(2, 1, "D:\\Базы\\Склад\\");
        rich.setText("Журнал:\r\n\tстрока с табуляцией\r\n12:00 копирование завершено");
        status.setText("Всего информационных баз: 6 , помечено: 2");
    }

    ui::Label title{*this, nullptr, {0, 0, 270, 16}, "Информационные базы", {false, false, true}};
    ui::CheckList list{*this, nullptr, {0, 20, 270, 200}, kRowHeight};
    ui::Panel overlay{*this, nullptr, {30, 80, 210, 70}, {true, true}, true};
    ui::Label notice{*this, &overlay, {5, 5, 198, 58}, "Идёт чтение списка…\r\nподождите",
                     {true, true, false, false, true}};
    ui::Label userLabel{*this, nullptr, {285, 0, 120, 16}, "Пользователь:"};
    ui::ComboBox combo{*this, nullptr, {285, 20, 180, 23}, kRowHeight};
    ui::Edit name{*this, nullptr, {285, 50, 180, 21}};
    ui::Edit password{*this, nullptr, {285, 78, 180, 21}, true};
    ui::CheckBox check{*this, nullptr, {285, 106, 180, 18}, "Показывать скрытые"};
    ui::ColorBox color{*this, nullptr, {475, 20, 80, 23}};
    ui::Button button{*this, nullptr, {475, 50, 80, 25}, "Обновить"};
    ui::Grid grid{*this, nullptr, {285, 130, 270, 90}, {90, 170}, 18};
    ui::RichText rich{*this, nullptr, {0, 228, 555, 140}};
    ui::StatusBar status{*this, {0, 376, 560, 22}};
};

// DISABLED_ keeps GoogleTest from running this by default: it asserts nothing and holds the run
// for seconds.
TEST_F(UiTest, DISABLED_DemoShowsEveryControl) {
    DemoForm form;
    realize(form);
    form.overlay.bringToFront();  // as the program does when it shows an overlay
    form.name.setText("Иванова");
    form.password.setText("секрет");
    RECT list{};
    GetWindowRect(hwndOf(form.list), &list);
    // At 96 DPI the point is 10 pixels below the overlay, which ends 130 pixels down the list (80
    // + 70 - 20), and still inside the list's height of 200, so the pointer meets the list and not
    // the panel.
    std::printf("hint at %ld %ld\n", list.left + 150, list.top + 140);
    std::fflush(stdout);
    const char* seconds = std::getenv("TILVAR_DEMO_SECONDS");
    // A value that is not a number makes atoi return 0, so the wait ends as soon as the clock
    // moves on.
    const ULONGLONG until = GetTickCount64() + 1000ULL * (seconds ? std::atoi(seconds) : 10);
    SetTimer(nullptr, 0, 100, nullptr);  // wakes the loop to look at the clock
    loop->waitUntil([&] { return form.closed() || GetTickCount64() > until; });
}

}  // namespace
