// window-texts: a test helper run under Wine beside the wizard. Waits for a
// visible top-level window whose title starts with TITLE and one of whose
// child windows' texts contains TEXT, prints the title and every child text
// (one per line), and with --close asks the window to close.
//   window-texts TITLE TEXT TIMEOUT_MS [--close]
// Exit status: 0 when found, 1 on time-out, 2 on bad arguments.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
std::wstring Widen(const char* text)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring out(size > 0 ? std::size_t(size) : 1u, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, &out[0], size);
    out.resize(out.size() - 1);
    return out;
}

std::wstring TextOf(HWND window)
{
    wchar_t buffer[1024] = {};
    GetWindowTextW(window, buffer, 1024);
    return buffer;
}

struct Search
{
    std::wstring title;
    HWND found = nullptr;
};

BOOL CALLBACK OnTopLevel(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<Search*>(param);
    if (IsWindowVisible(window) && TextOf(window).rfind(search->title, 0) == 0)
    {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK OnChild(HWND window, LPARAM param)
{
    reinterpret_cast<std::vector<std::wstring>*>(param)->push_back(TextOf(window));
    return TRUE;
}

void Print(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? std::size_t(size) : 1u, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], size, nullptr, nullptr);
    std::printf("%s\n", out.c_str());
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: window-texts TITLE TEXT TIMEOUT_MS [--close]\n");
        return 2;
    }
    Search search;
    search.title = Widen(argv[1]);
    const std::wstring wanted = Widen(argv[2]);
    const DWORD timeout = DWORD(std::strtoul(argv[3], nullptr, 10));
    const bool close = argc > 4 && std::string(argv[4]) == "--close";

    std::vector<std::wstring> texts;
    bool seen = false;
    const DWORD start = GetTickCount();
    for (;;)
    {
        search.found = nullptr;
        EnumWindows(OnTopLevel, LPARAM(&search));
        texts.clear();
        if (search.found)
        {
            EnumChildWindows(search.found, OnChild, LPARAM(&texts));
            for (const std::wstring& text : texts)
                seen = seen || text.find(wanted) != std::wstring::npos;
        }
        if (seen || GetTickCount() - start > timeout)
            break;
        Sleep(100);  // polling another process's windows; bounded by the time-out
    }
    if (search.found)
    {
        Print(TextOf(search.found));
        for (const std::wstring& text : texts)
            Print(text);
    }
    std::fflush(stdout);
    if (seen && close)
        PostMessageW(search.found, WM_CLOSE, 0, 0);
    return seen ? 0 : 1;
}
