// window-texts: a test helper run under Wine beside the wizard. Waits for a
// visible top-level window whose title starts with TITLE and one of whose
// child windows' texts contains TEXT (of several such windows, a dialog over the main
// window, the one that has it), prints the title and every child text (one per line),
// with --click BUTTON clicks the child whose text is BUTTON, and with --close asks the
// window to close. With --fit it also
// checks every shown text and button: each line of its text fits its width (in its
// own font) and it lies inside the window's client area; it prints each that does
// not ("cut off: ..." or "outside: ...").
//   window-texts TITLE TEXT TIMEOUT_MS [--close] [--fit] [--click BUTTON]
// Exit status: 0 when found (and, with --fit, all fit), 1 on time-out, 2 on bad
// arguments, 3 when something does not fit, 4 when there is no child BUTTON.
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
    std::vector<HWND> found;  // every visible match, topmost first
};

BOOL CALLBACK OnTopLevel(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<Search*>(param);
    if (IsWindowVisible(window) && TextOf(window).rfind(search->title, 0) == 0)
        search->found.push_back(window);
    return TRUE;
}

struct Button
{
    std::wstring text;
    HWND found = nullptr;
};

BOOL CALLBACK OnButton(HWND window, LPARAM param)
{
    auto* button = reinterpret_cast<Button*>(param);
    if (TextOf(window) == button->text)
    {
        button->found = window;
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
    // The arguments as typed: argv is in the ANSI code page, which has no room for
    // every language's letters.
    int wideCount = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &wideCount);
    auto arg = [&](int i) { return wide && wideCount == argc ? std::wstring(wide[i]) : Widen(argv[i]); };
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: window-texts TITLE TEXT TIMEOUT_MS [--close] [--fit] [--click BUTTON]\n");
        return 2;
    }
    Search search;
    search.title = arg(1);
    const std::wstring wanted = arg(2);
    const DWORD timeout = DWORD(std::strtoul(argv[3], nullptr, 10));
    bool close = false;
    bool fit = false;
    Button click;
    for (int i = 4; i < argc; ++i)
    {
        close = close || std::string(argv[i]) == "--close";
        fit = fit || std::string(argv[i]) == "--fit";
        if (std::string(argv[i]) == "--click" && i + 1 < argc)
            click.text = arg(++i);
    }

    std::vector<std::wstring> texts;
    HWND window = nullptr;
    bool seen = false;
    const DWORD start = GetTickCount();
    for (;;)
    {
        search.found.clear();
        EnumWindows(OnTopLevel, LPARAM(&search));
        window = search.found.empty() ? nullptr : search.found.front();
        for (HWND candidate : search.found)
        {
            texts.clear();
            EnumChildWindows(candidate, OnChild, LPARAM(&texts));
            for (const std::wstring& text : texts)
                seen = seen || text.find(wanted) != std::wstring::npos;
            if (seen)
            {
                window = candidate;
                break;
            }
        }
        if (seen || GetTickCount() - start > timeout)
            break;
        Sleep(100);  // polling another process's windows; bounded by the time-out
    }
    if (window)
    {
        if (!seen)
        {
            texts.clear();
            EnumChildWindows(window, OnChild, LPARAM(&texts));
        }
        Print(TextOf(window));
        for (const std::wstring& text : texts)
            Print(text);
    }
    FitCheck check;
    if (seen && fit)
    {
        GetClientRect(window, &check.inside);
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&check.inside), 2);
        EnumChildWindows(window, OnFitChild, LPARAM(&check));
    }
    std::fflush(stdout);
    if (seen && !click.text.empty())
    {
        EnumChildWindows(window, OnButton, LPARAM(&click));
        if (!click.found)
            return 4;
        PostMessageW(click.found, BM_CLICK, 0, 0);
    }
    if (seen && close)
        PostMessageW(window, WM_CLOSE, 0, 0);
    if (!seen)
        return 1;
    return check.problems ? 3 : 0;
}
