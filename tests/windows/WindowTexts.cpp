// window-texts: a test helper run under Wine beside the wizard. Waits for a
// visible top-level window whose title starts with TITLE and one of whose
// child windows' texts contains TEXT, prints the title and every child text
// (one per line), and with --close asks the window to close. With --fit it also
// checks every shown text and button: each line of its text fits its width (in its
// own font) and it lies inside the window's client area; it prints each that does
// not ("cut off: ..." or "outside: ...").
//   window-texts TITLE TEXT TIMEOUT_MS [--close] [--fit]
// Exit status: 0 when found (and, with --fit, all fit), 1 on time-out, 2 on bad
// arguments, 3 when something does not fit.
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

std::wstring ClassOf(HWND window)
{
    wchar_t buffer[256] = {};
    GetClassNameW(window, buffer, 256);
    return buffer;
}

void Print(const std::wstring& text);

struct FitCheck
{
    RECT inside = {};  // the top-level window's client area, in screen coordinates
    int problems = 0;
};

BOOL CALLBACK OnFitChild(HWND window, LPARAM param)
{
    auto* check = reinterpret_cast<FitCheck*>(param);
    const std::wstring kind = ClassOf(window);
    const std::wstring text = TextOf(window);
    if (!IsWindowVisible(window) || text.empty() || (kind != L"Static" && kind != L"Button"))
        return TRUE;
    RECT rect = {};
    GetWindowRect(window, &rect);
    if (rect.left < check->inside.left || rect.top < check->inside.top || rect.right > check->inside.right ||
        rect.bottom > check->inside.bottom)
    {
        Print(L"outside: " + text);
        ++check->problems;
    }
    HDC dc = GetDC(window);
    // A control that was never given a font draws with the dialogs' default one, not
    // with the device context's (larger) system font.
    HFONT font = HFONT(SendMessageW(window, WM_GETFONT, 0, 0));
    if (!font)
        font = HFONT(GetStockObject(DEFAULT_GUI_FONT));
    HGDIOBJ old = SelectObject(dc, font);
    std::size_t from = 0;
    while (from <= text.size())
    {
        std::size_t to = text.find(L'\n', from);
        if (to == std::wstring::npos)
            to = text.size();
        std::wstring line = text.substr(from, to - from);
        // A mnemonic's "&" is not drawn.
        for (std::size_t amp = line.find(L'&'); amp != std::wstring::npos; amp = line.find(L'&', amp + 1))
            line.erase(amp, 1);
        SIZE size = {};
        GetTextExtentPoint32W(dc, line.c_str(), int(line.size()), &size);
        if (size.cx > rect.right - rect.left)
        {
            Print(L"cut off: " + line);
            ++check->problems;
        }
        from = to + 1;
    }
    SelectObject(dc, old);
    ReleaseDC(window, dc);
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
    bool close = false;
    bool fit = false;
    for (int i = 4; i < argc; ++i)
    {
        close = close || std::string(argv[i]) == "--close";
        fit = fit || std::string(argv[i]) == "--fit";
    }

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
    FitCheck check;
    if (seen && fit)
    {
        GetClientRect(search.found, &check.inside);
        MapWindowPoints(search.found, nullptr, reinterpret_cast<POINT*>(&check.inside), 2);
        EnumChildWindows(search.found, OnFitChild, LPARAM(&check));
    }
    std::fflush(stdout);
    if (seen && close)
        PostMessageW(search.found, WM_CLOSE, 0, 0);
    if (!seen)
        return 1;
    return check.problems ? 3 : 0;
}
