/*
 * Launches cmd.exe through the shell backend and takes a marker file under a Cyrillic path as
 * proof that the parameters arrived.
 */
#include <gtest/gtest.h>

#include "peers.h"
#include "platform/text.h"
#include "platform/win32/backends.h"

#include <windows.h>

namespace {

TEST(ShellTest, OpensTheProgramWithItsParameters) {
    peers::TempFolder folder(L"Тилвар оболочка");
    const std::wstring mark = folder.path() + L"отметка.txt";
    platform::win32::makeShell()->openHidden("cmd.exe", platform::narrow(L"/c echo done>\"" + mark + L"\""));

    const auto files = platform::win32::makeFiles();
    const std::string markPath = platform::narrow(mark);
    // The file may appear after the call returns, so it is polled 100 times 100 ms apart, about
    // ten seconds.
    for (int wait = 0; wait < 100 && !files->fileExists(markPath); ++wait) Sleep(100);
    EXPECT_TRUE(files->fileExists(markPath));
}

}  // namespace
