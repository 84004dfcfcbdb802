// Test harness for code that needs the toolkit: every test executable runs its
// tests from inside the event loop of a real wxApp on the X display.
//
// - Toolkit assertions fail the running test (unless a dxExpectAsserts is alive).
// - Every modal dialog (message boxes and file dialogs included) is caught by
//   dxDialogs(), recorded and answered without being shown.
// - Between tests, left-over top-level windows are destroyed and the recorders reset.
#pragma once

#include <wx/string.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class wxWindow;

// Lets pending events, timers and idle processing run for about `ms` milliseconds.
void dxRunEventsFor(int ms);
// Runs events until `condition` holds or `timeoutMs` (times KOBLI_TEST_TIME_SCALE, when
// set) passes; returns the condition's last value.
bool dxWaitUntil(const std::function<bool()>& condition, int timeoutMs = 3000);
// One round of pending events, GUI events and idle processing.
void dxProcessEvents();

struct dxSeenDialog
{
    wxString className;  // e.g. "wxMessageDialog", "wxFileDialog"
    wxString title;
    wxString message;  // message boxes: the message; file dialogs: the wildcard
    long style = 0;
    int answer = 0;
};

// Records and answers modal dialogs. Answers are taken from the queue in order;
// when it is empty, defaultAnswer is used. A queued path is given to the next
// file dialog before it "returns".
class dxDialogRecorder
{
public:
    std::vector<dxSeenDialog> seen;
    std::deque<int> answers;
    std::deque<wxString> paths;
    int defaultAnswer = 5100;  // wxID_OK

    void Reset();
    // Message texts of the message boxes seen so far.
    std::vector<wxString> Messages() const;
};

dxDialogRecorder& dxDialogs();

// While alive, toolkit assertions are collected here instead of failing the test.
class dxExpectAsserts
{
public:
    dxExpectAsserts();
    ~dxExpectAsserts();
    dxExpectAsserts(const dxExpectAsserts&) = delete;
    dxExpectAsserts& operator=(const dxExpectAsserts&) = delete;

    // "func: cond: message" per assertion, in order.
    const std::vector<std::string>& Seen() const { return m_Seen; }
    bool Contains(const std::string& fragment) const;
    void Add(const std::string& text) { m_Seen.push_back(text); }

private:
    std::vector<std::string> m_Seen;
    dxExpectAsserts* m_Previous;
};

// A fresh temporary folder, removed with everything in it when the object dies.
class dxTempDir
{
public:
    dxTempDir();
    ~dxTempDir();
    dxTempDir(const dxTempDir&) = delete;
    dxTempDir& operator=(const dxTempDir&) = delete;

    const wxString& Path() const { return m_Path; }
    wxString File(const wxString& name) const;

private:
    wxString m_Path;
};

// The whole content of a file as bytes; empty when it cannot be read.
std::string dxReadFileBytes(const wxString& path);
