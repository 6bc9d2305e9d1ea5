// The Start-menu entry's launcher: starts quovera.exe, from the launcher's own folder, in the
// user's folder Documents\Quovera, made at the first start. The program keeps its settings file
// and its recordings in the folder it is started in. The arguments are handed on.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <shlobj.h>
#include <shlwapi.h>
#include <windows.h>

#include <string>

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

int fail(const std::wstring& what) {
    const std::wstring message = what + L"\n" + lastErrorText();
    MessageBoxW(nullptr, message.c_str(), L"Quovera", MB_OK | MB_ICONERROR);
    return 1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const std::wstring documents = documentsFolder();
    if (documents.empty()) {
        return fail(L"Složka Dokumenty není známa.");
    }
    const std::wstring place = documents + L"\\Quovera";
    if (!CreateDirectoryW(place.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        return fail(L"Složku " + place + L" nelze vytvořit.");
    }
    const std::wstring program = ownFolder() + L"\\quovera.exe";
    std::wstring commandLine = L"\"" + program + L"\" " + PathGetArgsW(GetCommandLineW());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        place.c_str(), &startup, &started)) {
        return fail(L"Program " + program + L" nelze spustit.");
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return 0;
}
