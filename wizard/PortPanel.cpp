#include "wizard/PortPanel.h"

#include "PropertyGridBaseClasses/BoolProperty.h"
#include "PropertyGridBaseClasses/EnumProperty.h"
#include "PropertyGridBaseClasses/UIntProperty.h"
#include "wizard/PageRow.h"
#include "wizard/Style.h"

#include <wx/bitmap.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

wxIMPLEMENT_CLASS(dxPortPanel, dxBasePanel);

// The toolkit reports arrow steps of a spin control as wxEVT_SPINCTRL here and as
// wxEVT_SPIN elsewhere; both mean "the value was stepped".
wxBEGIN_EVENT_TABLE(dxPortPanel, dxBasePanel)
    EVT_COMBOBOX(wxID_ANY, dxPortPanel::OnComboChanged)
    EVT_SPIN(wxID_ANY, dxPortPanel::OnSpin)
    EVT_SPINCTRL(wxID_ANY, dxPortPanel::OnSpin)
    EVT_TEXT(wxID_ANY, dxPortPanel::OnSpinText)
wxEND_EVENT_TABLE()

namespace {
constexpr int LABEL_WIDTH = 90;

wxSpinCtrl* MakeSpin(wxWindow* parent, int id)
{
    return new wxSpinCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 100, 0,
                          "wxSpinCtrl");
}
}  // namespace

dxPortPanel::dxPortPanel(wxWindow* parent, int portIndex, bxBoolProperty* mode, bxEnumProperty* universeType,
                         bxUIntProperty* universeId, const wxBitmap& picture)
    : dxBasePanel(parent), m_PortIndex(portIndex), m_Mode(mode), m_UniverseType(universeType),
      m_UniverseId(universeId)
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    m_ColumnSizer = new wxBoxSizer(wxVERTICAL);
    dxAddTitle(this, m_ColumnSizer, wxString::Format("Port %d Settings", m_PortIndex + 1));

    const wxString modes[] = {"Output", "Input"};
    m_ModeCombo = new wxComboBox(this, ID_MODE, wxEmptyString, wxDefaultPosition, wxDefaultSize, 2, modes,
                                 wxCB_READONLY, wxDefaultValidator, "comboBox");
    m_ModeCombo->SetSelection(m_Mode->GetValue() ? 1 : 0);
    dxAddLabelledRow(this, m_ColumnSizer, "Mode", LABEL_WIDTH, m_ModeCombo);

    const wxString types[] = {"Art-Net", "sACN", "Shownet"};
    m_TypeCombo = new wxComboBox(this, ID_TYPE, wxEmptyString, wxDefaultPosition, wxDefaultSize, 3, types,
                                 wxCB_READONLY, wxDefaultValidator, "comboBox");
    const int type = m_UniverseType->GetValue();
    if (type >= 0 && type < 3)
        m_TypeCombo->SetSelection(type);
    dxAddLabelledRow(this, m_ColumnSizer, "Type", LABEL_WIDTH, m_TypeCombo);

    m_IdSpin = MakeSpin(this, ID_ID);
    dxAddLabelledRow(this, m_ColumnSizer, "ID", LABEL_WIDTH, m_IdSpin, 0, &m_IdLabel);

    m_NetSpin = MakeSpin(this, ID_NET);
    m_NetRow = dxAddLabelledRow(this, m_ColumnSizer, "Net", LABEL_WIDTH, m_NetSpin);
    m_NetSpin->SetRange(0, 15);

    m_UniverseLabel = dxCreateText(this, wxEmptyString, dxDETAIL_POINTS);
    m_ColumnSizer->Add(m_UniverseLabel, 0, wxEXPAND | wxALL, 10);
    sizer->Add(m_ColumnSizer, 1, wxEXPAND);

    auto* pictureColumn = new wxBoxSizer(wxVERTICAL);
    pictureColumn->AddStretchSpacer(1);
    pictureColumn->Add(new wxStaticBitmap(this, wxID_ANY, picture, wxDefaultPosition, wxDefaultSize, 0,
                                          "staticBitmap"),
                       0, wxEXPAND);
    sizer->Add(pictureColumn, 1, wxALIGN_CENTER_VERTICAL);

    ApplyUniverseType();
    UpdateUniverseLabel();
    FinishPage(sizer);
}

void dxPortPanel::SetIdSpin(unsigned value)
{
    m_IdSpin->SetValue(int(value));
    m_IdTyped = wxString::Format("%u", value);
}

void dxPortPanel::SetNetSpin(unsigned value)
{
    m_NetSpin->SetValue(int(value));
    m_NetTyped = wxString::Format("%u", value);
}

void dxPortPanel::ApplyUniverseType()
{
    const int type = m_UniverseType->GetValue();
    unsigned id = m_UniverseId->GetValue();
    bool forced = false;
    switch (type)
    {
    case TYPE_ARTNET:
        m_IdSpin->SetRange(0, 15);
        m_IdLabel->SetLabel("Sub-Net");
        m_ColumnSizer->Show(m_NetRow, true, false);
        if (id > MAX_ARTNET)
        {
            id = 0;
            forced = true;
        }
        break;
    case TYPE_SACN:
        m_IdSpin->SetRange(1, int(MAX_SACN));
        m_IdLabel->SetLabel("ID");
        m_ColumnSizer->Show(m_NetRow, false, false);
        if (id > MAX_SACN || id < 1)
        {
            id = 1;
            forced = true;
        }
        break;
    case TYPE_SHOWNET:
        m_IdSpin->SetRange(0, int(MAX_SHOWNET));
        m_IdLabel->SetLabel("ID");
        m_ColumnSizer->Show(m_NetRow, false, false);
        if (id > MAX_SHOWNET)
        {
            id = 0;
            forced = true;
        }
        break;
    default:
        Layout();
        return;
    }
    if (forced)
        m_UniverseId->SetValue(id);
    id = m_UniverseId->GetValue();
    if (type == TYPE_ARTNET)
    {
        SetIdSpin((id & 0xF0) >> 4);
        SetNetSpin(id & 0x0F);
    }
    else
    {
        SetIdSpin(id);
    }
    Layout();
}

void dxPortPanel::UpdateUniverseLabel()
{
    const unsigned id = m_UniverseId->GetValue();
    wxString text = m_Mode->GetValue() ? "Input " : "Output ";
    switch (m_UniverseType->GetValue())
    {
    case TYPE_ARTNET:
        text += wxString::Format("Art-Net Universe %u (%X-%X)", id + 1, (id & 0xF0) >> 4, id & 0x0F);
        break;
    case TYPE_SACN:
        text += wxString::Format("sACN Universe %u", id);
        break;
    case TYPE_SHOWNET:
        text += wxString::Format("Strand Shownet Universe %u", id);
        break;
    default:
        return;
    }
    m_UniverseLabel->SetLabel(text);
}

void dxPortPanel::ReadSpins()
{
    const int id = m_IdSpin->GetValue();
    if (m_UniverseType->GetValue() == TYPE_ARTNET)
        m_UniverseId->SetValue(unsigned(id * 16 + m_NetSpin->GetValue()));
    else
        m_UniverseId->SetValue(unsigned(id));
    ApplyUniverseType();
    UpdateUniverseLabel();
}

void dxPortPanel::ApplyTypedText()
{
    // Only the upper limits are checked: a low value (0 for sACN) is stored as typed and
    // raised by the next ApplyUniverseType. A negative number would wrap round in the
    // unsigned property, so it is undone like one above the limit.
    const long long a = dxTypedNumber(m_IdTyped);
    const long long b = dxTypedNumber(m_NetTyped);
    const unsigned id = m_UniverseId->GetValue();
    switch (m_UniverseType->GetValue())
    {
    case TYPE_ARTNET:
        if (a > 15 || b > 15 || a < 0 || b < 0)
        {
            SetIdSpin((id & 0xF0) >> 4);
            SetNetSpin(id & 0x0F);
        }
        else
        {
            m_UniverseId->SetValue(unsigned(a * 16 + b));
        }
        break;
    case TYPE_SACN:
        if (a > MAX_SACN || a < 0)
            SetIdSpin(id);
        else
            m_UniverseId->SetValue(unsigned(a));
        break;
    case TYPE_SHOWNET:
        if (a > MAX_SHOWNET || a < 0)
            SetIdSpin(id);
        else
            m_UniverseId->SetValue(unsigned(a));
        break;
    default:
        break;
    }
    UpdateUniverseLabel();
}

void dxPortPanel::OnComboChanged(wxCommandEvent& event)
{
    switch (event.GetId())
    {
    case ID_MODE:
        m_Mode->SetValue(m_ModeCombo->GetSelection() != 0);
        break;
    case ID_TYPE:
        m_UniverseType->SetValue(m_TypeCombo->GetSelection());
        ApplyUniverseType();
        break;
    default:
        return;
    }
    UpdateUniverseLabel();
}

void dxPortPanel::OnSpin(wxSpinEvent& event)
{
    if (event.GetId() == ID_ID || event.GetId() == ID_NET)
        ReadSpins();
}

void dxPortPanel::OnSpinText(wxCommandEvent& event)
{
    switch (event.GetId())
    {
    case ID_ID:
        m_IdTyped = event.GetString();
        break;
    case ID_NET:
        m_NetTyped = event.GetString();
        break;
    default:
        return;
    }
    ApplyTypedText();
}

void dxPortPanel::UpdateControls()
{
    m_ModeCombo->SetSelection(m_Mode->GetValue() ? 1 : 0);
    const int type = m_UniverseType->GetValue();
    if (type >= 0 && type < 3)
        m_TypeCombo->SetSelection(type);
    ApplyUniverseType();
    ReadSpins();
}
