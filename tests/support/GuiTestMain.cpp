// main() of every test executable: a wxApp that runs the GoogleTest suite from
// its event loop. See GuiTest.h.
#include "i18n/Translations.h"
#include "tests/support/GuiTest.h"
#include "tests/support/GermanLocale.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/evtloop.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/dir.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stopwatch.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

dxExpectAsserts* g_ExpectAsserts = nullptr;

void OnToolkitAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    const std::string text = (func + ": " + cond + ": " + msg).ToStdString();
    if (g_ExpectAsserts)
    {
        g_ExpectAsserts->Add(text);
        return;
    }
    ADD_FAILURE_AT(file.ToStdString().c_str(), line) << "toolkit assertion: " << text;
}

class DialogHook : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        dxDialogRecorder& rec = dxDialogs();
        dxSeenDialog seen;
        seen.className = dialog->GetClassInfo()->GetClassName();
        seen.title = dialog->GetTitle();
        seen.style = dialog->GetWindowStyleFlag();
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
        {
            seen.message = box->GetMessage();
            seen.title = box->GetTitle();
            // GTK message boxes keep their wxOK/wxCENTRE/... bits here, not in the window style.
            seen.style = box->GetMessageDialogStyle();
        }
        if (auto* files = dynamic_cast<wxFileDialogBase*>(dialog))
        {
            seen.title = files->GetMessage();
            seen.message = files->GetWildcard();
            if (!rec.paths.empty())
            {
                files->SetPath(rec.paths.front());
                rec.paths.pop_front();
            }
        }
        seen.answer = rec.defaultAnswer;
        if (!rec.answers.empty())
        {
            seen.answer = rec.answers.front();
            rec.answers.pop_front();
        }
        rec.seen.push_back(seen);
        return seen.answer;
    }
    void Exit(wxDialog*) override {}
};

// Keeps tests independent: windows a test left behind are destroyed, recorders reset.
class ResetBetweenTests : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo&) override { dxDialogs().Reset(); }
    void OnTestEnd(const testing::TestInfo&) override
    {
        for (wxWindow* w : wxTopLevelWindows)
            w->Destroy();
        for (int i = 0; i < 5 && !wxTopLevelWindows.empty(); ++i)
            dxProcessEvents();
        dxDialogs().Reset();
    }
};

class TestApp : public wxApp
{
public:
    bool OnInit() override
    {
        SetExitOnFrameDelete(false);
        // The default log target shows messages in a message box, possibly while the
        // program exits and the display is gone; tests read the log on standard error.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        wxLog::DontCreateOnDemand();
        wxSetAssertHandler(OnToolkitAssert);
        m_Hook.Register();
        testing::UnitTest::GetInstance()->listeners().Append(new ResetBetweenTests);
        // KOBLI_TEST_LANGUAGE=de: the whole run with that language's catalogues (from
        // KOBLI_LOCALE_DIR), for the tests whose outcome must not depend on the texts.
        if (const char* language = std::getenv("KOBLI_TEST_LANGUAGE"); language && *language)
        {
            wxSetEnv("LANGUAGE", language);
            if (dxInstallTranslations() != language)
            {
                std::fprintf(stderr, "KOBLI_TEST_LANGUAGE: no catalogue for %s\n", language);
                return false;
            }
        }
        CallAfter([this] {
            // KOBLI_TEST_GERMAN=1: the whole run under the German C locale (decimal
            // comma), where files, records and command-line data must not change.
            std::unique_ptr<dxGermanLocale> german;
            if (const char* flag = std::getenv("KOBLI_TEST_GERMAN"); flag && std::string(flag) == "1")
            {
                german = std::make_unique<dxGermanLocale>();
                if (!german->Ok())
                {
                    std::fprintf(stderr, "KOBLI_TEST_GERMAN: no German locale could be made\n");
                    m_Result = 1;
                    ExitMainLoop();
                    return;
                }
            }
            m_Result = RUN_ALL_TESTS();
            ExitMainLoop();
        });
        return true;
    }
    int OnRun() override
    {
        wxApp::OnRun();
        return m_Result;
    }
    int OnExit() override
    {
        m_Hook.Unregister();
        return wxApp::OnExit();
    }

private:
    DialogHook m_Hook;
    int m_Result = 1;
};

}  // namespace

void dxProcessEvents()
{
    if (!wxTheApp)
        return;
    wxTheApp->ProcessPendingEvents();
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_ALL);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

void dxRunEventsFor(int ms)
{
    wxStopWatch watch;
    do
    {
        dxProcessEvents();
        wxMilliSleep(1);
    } while (watch.Time() < ms);
}

bool dxWaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    // Sanitizer builds run several times slower; their tests widen every limit.
    static const double scale = [] {
        wxString text;
        double value = 1.0;
        return wxGetEnv("KOBLI_TEST_TIME_SCALE", &text) && text.ToCDouble(&value) && value > 0 ? value : 1.0;
    }();
    timeoutMs = static_cast<int>(timeoutMs * scale);
    wxStopWatch watch;
    while (!condition())
    {
        if (watch.Time() >= timeoutMs)
            return condition();
        dxProcessEvents();
        wxMilliSleep(1);
    }
    return true;
}

void dxDialogRecorder::Reset()
{
    seen.clear();
    answers.clear();
    paths.clear();
    defaultAnswer = wxID_OK;
}

std::vector<wxString> dxDialogRecorder::Messages() const
{
    std::vector<wxString> out;
    for (const dxSeenDialog& d : seen)
        if (d.className == "wxMessageDialog")
            out.push_back(d.message);
    return out;
}

dxDialogRecorder& dxDialogs()
{
    static dxDialogRecorder recorder;
    return recorder;
}

dxExpectAsserts::dxExpectAsserts() : m_Previous(g_ExpectAsserts)
{
    g_ExpectAsserts = this;
}

dxExpectAsserts::~dxExpectAsserts()
{
    g_ExpectAsserts = m_Previous;
}

bool dxExpectAsserts::Contains(const std::string& fragment) const
{
    for (const std::string& s : m_Seen)
        if (s.find(fragment) != std::string::npos)
            return true;
    return false;
}

dxTempDir::dxTempDir()
{
#ifdef _WIN32
    // No mkdtemp here: fresh names until one is created (creating fails when it exists).
    static unsigned s_Count = 0;
    const wxString base =
        wxFileName::GetTempDir() + wxFILE_SEP_PATH + wxString::Format("kobli-test-%lu-", wxGetProcessId());
    for (int attempt = 0; attempt < 100 && m_Path.empty(); ++attempt)
    {
        const wxString path = base + wxString::Format("%u", s_Count++);
        if (wxMkdir(path))
            m_Path = path;
    }
#else
    wxString base = wxFileName::GetTempDir() + "/kobli-test-XXXXXX";
    std::string pattern = base.ToStdString();
    if (const char* made = mkdtemp(pattern.data()))
        m_Path = wxString::FromUTF8(made);
#endif
}

dxTempDir::~dxTempDir()
{
    if (!m_Path.empty())
        wxFileName::Rmdir(m_Path, wxPATH_RMDIR_RECURSIVE);
}

wxString dxTempDir::File(const wxString& name) const
{
    // The platform's separator, as the toolkit writes paths when it lists the folder.
    return m_Path + wxFILE_SEP_PATH + name;
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    wxApp::SetInstance(new TestApp);
    return wxEntry(argc, argv);
}

std::string dxReadFileBytes(const wxString& path)
{
    wxFFile file(path, "rb");
    std::string bytes;
    if (!file.IsOpened())
        return bytes;
    char buffer[4096];
    size_t n;
    while ((n = file.Read(buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    return bytes;
}
