// The stand-in's start: the roster as the program makes it ("幹事" in the ANSI code page, CR LF,
// in %APPDATA%\BINGO), then a maximised window "BINGO" until it is closed: Qt's where Qt for
// Windows is built, the system's own before.
#include <windows.h>
#include <shlobj.h>

#include <mpg123.h>

#ifdef STANDIN_QT
#include <QApplication>
#include <QWidget>
#endif

#include <string>

namespace {

// Returns true when the roster is newly written and also when one already exists, so a later start
// leaves the existing file untouched. On false, either entry point exits with 1 before showing a
// window.
bool makeRoster()
{
    wchar_t appData[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData)))
        return false;
    const std::wstring folder = std::wstring(appData) + L"\\BINGO";
    // The result can be ignored: an existing folder is fine, and without a folder the file
    // creation below fails with an error other than ERROR_FILE_EXISTS.
    CreateDirectoryW(folder.c_str(), nullptr);
    const HANDLE file = CreateFileW((folder + L"\\BINGO.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_EXISTS;
    const std::wstring line = L"\u5E79\u4E8B\r\n";
    char bytes[16];
    // The explicit length keeps a terminator out of the file. In code page 932 the four characters
    // become 2 + 2 + 1 + 1 = 6 bytes.
    const int length = WideCharToMultiByte(CP_ACP, 0, line.data(), int(line.size()), bytes, sizeof bytes, nullptr, nullptr);
    DWORD written = 0;
    const bool ok = length > 0 && WriteFile(file, bytes, DWORD(length), &written, nullptr) && written == DWORD(length);
    CloseHandle(file);
    return ok;
}

#ifndef STANDIN_QT
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    // Closing the window reaches DefWindowProcW, which destroys it; the quit message posted here
    // then ends the loop in wWinMain.
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

#endif

} // namespace

#ifdef STANDIN_QT
int main(int argc, char** argv)
{
    if (mpg123_init() != MPG123_OK || !makeRoster())
        return 1;
    // Must exist before any widget is made; declared first, it also outlives the window.
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("BINGO"));
    window.showMaximized();
    return application.exec();
}
#else
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // The decoder's DLL is loaded as the program's is.
    if (mpg123_init() != MPG123_OK || !makeRoster())
        return 1;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"IDI_ICON1");
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.lpszClassName = L"BINGO";
    RegisterClassW(&windowClass);
    // A failed class registration shows up here as a null window. 640 by 480 is the size before
    // maximising.
    const HWND window = CreateWindowW(L"BINGO", L"BINGO", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 640, 480,
                                      nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
    ShowWindow(window, SW_SHOWMAXIMIZED);
    MSG message;
    // Zero means WM_QUIT and -1 an error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
#endif
