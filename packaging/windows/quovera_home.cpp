// The Start-menu entry's launcher: starts quovera.exe, from the launcher's own folder, in the
// user's folder Documents\Quovera, made at the first start. The program keeps its settings file
// and its recordings in the folder it is started in. The arguments are handed on. Its error texts
// are in the language the program speaks: the one of --language, else Windows' own.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <shlobj.h>
#include <shlwapi.h>
#include <windows.h>

// shellapi.h needs the types of windows.h.
#include <shellapi.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/command_line.h"
#include "app/core/language.h"
#include "app/core/launcher_texts.h"

namespace {

// The user's Documents folder, or empty when Windows names none.
std::wstring documentsFolder() {
    PWSTR path = nullptr;
    std::wstring folder;
    if (SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &path) == S_OK) {
        folder = path;
    }
    CoTaskMemFree(path);
    return folder;
}

std::wstring ownFolder() {
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = 0;
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
           path.size()) {
        path.resize(path.size() * 2);
    }
    path.resize(length);
    return path.substr(0, path.find_last_of(L'\\'));
}

// The system's own words for the last error.
std::wstring lastErrorText() {
    PWSTR text = nullptr;
    FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, GetLastError(), 0, reinterpret_cast<PWSTR>(&text), 0, nullptr);
    std::wstring message = text != nullptr ? text : L"";
    LocalFree(text);
    return message;
}

std::wstring fromUtf8(const std::string& text) {
    const int size = static_cast<int>(text.size());
    std::wstring wide(
        static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)),
        L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string toUtf8(const std::wstring& text) {
    const int size = static_cast<int>(text.size());
    std::string utf8(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), size,
                                                                  nullptr, 0, nullptr, nullptr)),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), static_cast<int>(utf8.size()),
                        nullptr, nullptr);
    return utf8;
}

// Windows' languages for the user's interface, most wanted first ("cs-CZ").
std::vector<std::string> userUiLanguages() {
    ULONG count = 0;
    ULONG chars = 0;
    std::vector<std::string> languages;
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &chars)) {
        return languages;
    }
    std::wstring list(chars, L'\0');
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, list.data(), &chars)) {
        return languages;
    }
    for (std::size_t start = 0; start < list.size() && list[start] != L'\0';) {
        const std::size_t end = list.find(L'\0', start);
        languages.push_back(toUtf8(list.substr(start, end - start)));
        start = end + 1;
    }
    return languages;
}

// The language the program started with these arguments speaks.
std::string programLanguage() {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide != nullptr && i < count; ++i) {
        arguments.push_back(toUtf8(wide[i]));
    }
    LocalFree(wide);
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    const std::vector<std::string> languages = launcherLanguages();
    return chooseLanguage(userUiLanguages(), languages,
                          parseCommandLine(views, "", languages).language);
}

int fail(LauncherFailure failure, const std::wstring& named = {}) {
    const std::wstring why = lastErrorText();  // before other calls set another error
    const std::wstring message =
        fromUtf8(launcherFailureText(failure, programLanguage(), toUtf8(named))) + L"\n" + why;
    MessageBoxW(nullptr, message.c_str(), L"Quovera", MB_OK | MB_ICONERROR);
    return 1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const std::wstring documents = documentsFolder();
    if (documents.empty()) {
        return fail(LauncherFailure::NoDocumentsFolder);
    }
    const std::wstring place = documents + L"\\Quovera";
    if (!CreateDirectoryW(place.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        return fail(LauncherFailure::FolderNotMade, place);
    }
    const std::wstring program = ownFolder() + L"\\quovera.exe";
    std::wstring commandLine = L"\"" + program + L"\" " + PathGetArgsW(GetCommandLineW());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        place.c_str(), &startup, &started)) {
        return fail(LauncherFailure::ProgramNotStarted, program);
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return 0;
}
