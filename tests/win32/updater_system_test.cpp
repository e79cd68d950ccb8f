// The backends the updater stands on, against Wine's own files, processes
// and version resources.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "peers.h"
#include "platform/text.h"
#include "platform/win32/backends.h"

namespace {

using platform::narrow;

TEST(FileTree, FoldersFilesAndTheirListing) {
    const peers::TempFolder folder{L"Тилвар дерево"};
    const auto tree = platform::win32::makeFileTree();
    const std::string root = narrow(folder.path());
    // Neither of the two levels exists yet, so one call has to make both.
    const std::string deep = root + "Update\\Вложенная\\";

    ASSERT_TRUE(tree->createFolders(deep)) << "with every missing parent";
    EXPECT_TRUE(tree->folderExists(deep));
    // Relies on the machine having no drive Q.
    EXPECT_FALSE(tree->createFolders("Q:\\nowhere\\Update\\"));

    const std::string file = root + "Update\\version.new";
    // The writer lives only to the end of the statement, so the file is closed before it is made
    // again and read.
    ASSERT_TRUE(tree->create(file)->write("1.6\r\nНовое"));
    ASSERT_TRUE(tree->create(file)->write("1.7")) << "made anew";
    // The new text is shorter than the old, so a remainder of the first version would show.
    EXPECT_EQ(tree->read(file), "1.7");
    // A missing file gives no value, which is different from an empty text.
    EXPECT_FALSE(tree->read(root + "missing").has_value());
    // Creating without writing is enough to make an empty file. It is then hidden to show that the
    // listing includes hidden files.
    tree->create(root + "Update\\hidden.txt");
    SetFileAttributesW(platform::widen(root + "Update\\hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);

    auto entries = tree->list(root + "Update").value();
    // The order of a listing is up to the file system. Comparing bytes puts the Latin names first,
    // since UTF-8 Cyrillic letters start at higher values. The count of three also shows that "."
    // and ".." are left out.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "hidden.txt");
    EXPECT_EQ(entries[1].name, "version.new");
    EXPECT_FALSE(entries[1].folder);
    EXPECT_EQ(entries[2].name, "Вложенная");
    EXPECT_TRUE(entries[2].folder);
    EXPECT_FALSE(tree->list(root + "missing").has_value());

    // A folder is removed only when empty, so its contents go first, from the inside out.
    EXPECT_FALSE(tree->removeFolder(root + "Update\\")) << "not empty";
    EXPECT_TRUE(tree->removeFolder(deep));
    EXPECT_TRUE(tree->removeFile(file));
    EXPECT_TRUE(tree->removeFile(root + "Update\\hidden.txt"));
    EXPECT_TRUE(tree->removeFolder(root + "Update\\"));
    EXPECT_FALSE(tree->folderExists(root + "Update"));
}

// The checks behind leaving a folder to the installer packages.
TEST(FileTree, SameFolderAndWhetherFilesCanBeMadeThere) {
    const peers::TempFolder folder{L"Тилвар Пакет"};
    const auto tree = platform::win32::makeFileTree();
    const std::string root = narrow(folder.path());
    ASSERT_TRUE(tree->createFolders(root + "Inner\\"));

    std::string upper = root;
    // Only a to z are changed, 'a' (97) to 'A' (65). The bytes of the Cyrillic letters lie outside
    // that range and stay intact.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
    EXPECT_TRUE(tree->sameFolder(root, upper)) << "letter case is no other folder";
    EXPECT_TRUE(tree->sameFolder(root, root.substr(0, root.size() - 1))) << "nor a trailing backslash";
    // Two different texts lead to one folder here, so comparing the strings would not do.
    EXPECT_TRUE(tree->sameFolder(root + "Inner\\..\\", root));
    EXPECT_FALSE(tree->sameFolder(root, root + "Inner\\"));
    // A folder that does not exist is not the same as anything, even when both paths are equal.
    EXPECT_FALSE(tree->sameFolder(root + "missing\\", root + "missing\\"));

    EXPECT_TRUE(tree->canCreateIn(root));
    EXPECT_FALSE(tree->canCreateIn(root + "missing\\"));
    // Only Inner is left, so trying whether a file can be made leaves no trace.
    EXPECT_EQ(tree->list(root).value().size(), 1u) << "the probe file is gone";
}

TEST(Session, ProcessesAndTheirWindows) {
    const auto session = platform::win32::makeSession();
    const DWORD self = GetCurrentProcessId();
    EXPECT_TRUE(session->processExists(self));
    // The id is taken to be one that no process has.
    EXPECT_FALSE(session->processExists(0xFFFFFFF0));

    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    EXPECT_EQ(session->processPath(self), narrow(exe));
    // Without such a process the path is empty rather than an error.
    EXPECT_EQ(session->processPath(0xFFFFFFF0), "");

    // Made without WS_VISIBLE, so nothing appears on the screen; the window only has to exist and
    // belong to this process.
    HWND window = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    const auto id = static_cast<platform::WindowId>(reinterpret_cast<std::uintptr_t>(window));
    EXPECT_EQ(session->windowProcess(id), self);
    DestroyWindow(window);
    // The id stays the same number after the window is destroyed, and 0 stands for no owner.
    EXPECT_EQ(session->windowProcess(id), 0u) << "a window that is gone";

    const ui::Rect screen = session->screen();
    EXPECT_GT(screen.width, 0);
    const ui::Rect work = session->workArea();
    // Compares the bottom edges, top plus height, because the work area need not start at the top
    // of the screen.
    EXPECT_LE(work.top + work.height, screen.top + screen.height);
}

TEST(VersionInfo, ProductVersionOfOurPrograms) {
    const auto versions = platform::win32::makeVersionInfo();
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // Tovrik.exe has to lie in the same folder as the test program.
    const std::string folder = platform::folderOf(narrow(exe));
    const platform::ProductVersion tovrik = versions->productVersion(folder + "Tovrik.exe");
    EXPECT_EQ(tovrik.major, 1);
    EXPECT_EQ(tovrik.minor, 0);
    const platform::ProductVersion none = versions->productVersion(narrow(exe));
    EXPECT_EQ(none.major, 0) << "a program without version information counts as 0.0";
    // A missing file is answered the same way as one without version information, not with an
    // exception.
    EXPECT_EQ(versions->productVersion(folder + "missing.exe").minor, 0);
}

}  // namespace
