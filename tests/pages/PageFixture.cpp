#include "tests/pages/PageFixture.h"

#include "wizard/BasePanel.h"
#include "wizard/Style.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <vector>

namespace {
std::vector<wxEventType> ControlEvents()
{
    return {wxEVT_TEXT, wxEVT_CHOICE, wxEVT_SPINCTRL, wxEVT_SPIN, wxEVT_CHECKBOX};
}
}  // namespace

dxEventCounter::dxEventCounter(wxWindow* page) : m_Page(page)
{
    for (wxEventType type : ControlEvents())
        m_Page->Bind(wxEventTypeTag<wxEvent>(type), &dxEventCounter::OnEvent, this);
}

dxEventCounter::~dxEventCounter()
{
    for (wxEventType type : ControlEvents())
        m_Page->Unbind(wxEventTypeTag<wxEvent>(type), &dxEventCounter::OnEvent, this);
}

void dxEventCounter::OnEvent(wxEvent& event)
{
    ++m_Counts[event.GetEventType()];
    event.Skip();  // the page's own handlers run as usual
}

int dxEventCounter::Total() const
{
    int total = 0;
    for (const auto& entry : m_Counts)
        total += entry.second;
    return total;
}

int dxEventCounter::Count(wxEventType type) const
{
    const auto it = m_Counts.find(type);
    return it == m_Counts.end() ? 0 : it->second;
}

void PageTest::SetUp()
{
    m_Kobli = new dxKobli;
    g_Kobli = m_Kobli;
    m_Frame = new wxFrame(nullptr, wxID_ANY, "Page test", wxDefaultPosition, wxSize(600, 390));
    m_Frame->SetBackgroundColour(dxBACKGROUND_COLOUR);
    m_Sizer = new wxBoxSizer(wxVERTICAL);
    m_Frame->SetSizer(m_Sizer);
    m_Asked = {m_Frame->GetClientSize()};
    // The toolkit takes a new size at once and lays the frame out for it; the
    // display's answers to the sizes asked before come later, and under load after
    // the next request: each lays the frame out at that older, smaller size again
    // until the answer to the last request arrives. Such a late answer is met by
    // asking again, so that a page is never looked at in a frame of an earlier size.
    // (A size the display gives of its own accord, never asked for, stays.)
    m_Frame->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        const wxSize now = m_Frame->GetClientSize();
        if (now != m_Asked.back() && std::find(m_Asked.begin(), m_Asked.end(), now) != m_Asked.end())
            m_Frame->SetClientSize(m_Asked.back());
        event.Skip();
    });
    m_Frame->Show();
    dxProcessEvents();
}

void PageTest::TearDown()
{
    m_Frame->Destroy();
    dxProcessEvents();
    g_Kobli = nullptr;
    delete m_Kobli;
}

void PageTest::Reshow(dxBasePanel* page)
{
    page->Hide();
    page->UpdateControls();
    page->Show();
    FitFrame(page);
    dxProcessEvents();
}

void PageTest::FitFrame(wxWindow* page)
{
    // As the main window: long texts broken narrow while the width is found, then to
    // the room they have at that width.
    const auto grow = [this, page] {
        page->InvalidateBestSize();
        for (wxWindow* child : page->GetChildren())
            child->InvalidateBestSize();
        wxSize size = m_Frame->GetClientSize();
        size.IncTo(m_Sizer->GetMinSize());
        if (size != m_Asked.back())
            m_Asked.push_back(size);
        m_Frame->SetClientSize(size);
        m_Frame->Layout();
    };
    dxWrapTexts(page, 240);
    grow();
    dxWrapTexts(page);
    grow();
}

wxString PageTest::ShownReasons(wxWindow* page)
{
    wxString reasons;
    for (wxWindow* child : page->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            if (text->IsShown() &&
                (text->GetLabel().StartsWith("Not programmable: ") || text->GetLabel().StartsWith("Check: ")))
            {
                // Unwrapped: the page wraps a long reason to its width.
                wxString label = text->GetLabel();
                label.Replace("\n", " ");
                reasons += label + "\n";
            }
    return reasons;
}

void PageTest::Pick(wxChoice* combo, int index)
{
    combo->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, combo->GetId());
    event.SetEventObject(combo);
    event.SetInt(index);
    event.SetString(combo->GetString(index));
    combo->ProcessWindowEvent(event);
}

void PageTest::TypeInto(wxSpinCtrl* spin, const wxString& text)
{
    wxCommandEvent event(wxEVT_TEXT, spin->GetId());
    event.SetEventObject(spin);
    event.SetString(text);
    spin->ProcessWindowEvent(event);
}

void PageTest::Click(wxWindow* control)
{
    if (auto* check = dynamic_cast<wxCheckBox*>(control))
    {
        check->SetValue(!check->GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, check->GetId());
        event.SetEventObject(check);
        event.SetInt(check->GetValue() ? 1 : 0);
        check->ProcessWindowEvent(event);
        return;
    }
    wxCommandEvent event(wxEVT_BUTTON, control->GetId());
    event.SetEventObject(control);
    control->ProcessWindowEvent(event);
}

bool PageTest::TypeKeys(wxWindow* control, const wxString& text, const std::function<bool()>& done)
{
    control->SetFocus();
    if (!dxWaitUntil([control] { return wxWindow::FindFocus() == control; }, 3000))
    {
        ADD_FAILURE() << "the control did not get the keyboard focus";
        return false;
    }
    wxUIActionSimulator sim;
    sim.Char('a', wxMOD_CONTROL);  // X delivers the keys in order: select all, then type
    sim.Text(text.utf8_str());
    return dxWaitUntil(done, 3000);
}
