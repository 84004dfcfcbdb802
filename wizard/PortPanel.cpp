#include "wizard/PortPanel.h"

#include "i18n/Translations.h"

#include "PropertyGridBaseClasses/BoolProperty.h"
#include "PropertyGridBaseClasses/EnumProperty.h"
#include "PropertyGridBaseClasses/UIntProperty.h"
#include "device/Kobli.h"
#include "device/KobliRules.h"
#include "device/KobliRecord.h"
#include "wizard/Accessible.h"
#include "wizard/PageRow.h"
#include "wizard/Style.h"

#include <wx/bitmap.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>
#include <vector>

wxIMPLEMENT_CLASS(dxPortPanel, dxBasePanel);

// The toolkit reports arrow steps of a spin control as wxEVT_SPINCTRL here and as
// wxEVT_SPIN elsewhere; both mean "the value was stepped".
// clang-format off
wxBEGIN_EVENT_TABLE(dxPortPanel, dxBasePanel)
    EVT_COMBOBOX(wxID_ANY, dxPortPanel::OnComboChanged)
    EVT_SPIN(wxID_ANY, dxPortPanel::OnSpin)
    EVT_SPINCTRL(wxID_ANY, dxPortPanel::OnSpin)
    EVT_TEXT(wxID_ANY, dxPortPanel::OnSpinText)
wxEND_EVENT_TABLE()
// clang-format on

namespace {
wxSpinCtrl* MakeSpin(wxWindow* parent, int id)
{
    return new wxSpinCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 100, 0,
                          "wxSpinCtrl");
}
}  // namespace

dxPortPanel::dxPortPanel(wxWindow* parent, int portIndex, bxBoolProperty* mode, bxEnumProperty* universeType,
                         bxUIntProperty* universeId, const wxBitmapBundle& picture)
    : dxBasePanel(parent), m_PortIndex(portIndex), m_Mode(mode), m_UniverseType(universeType), m_UniverseId(universeId)
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    m_ColumnSizer = new wxBoxSizer(wxVERTICAL);
    dxAddTitle(this, m_ColumnSizer, dxFieldPage(Field()));

    const wxString modes[] = {_("Output"), _("Input")};
    m_ModeCombo = new wxComboBox(this, ID_MODE, wxEmptyString, wxDefaultPosition, wxDefaultSize, 2, modes,
                                 wxCB_READONLY, wxDefaultValidator, "comboBox");
    m_ModeCombo->SetSelection(m_Mode->GetValue() ? 1 : 0);
    std::vector<wxStaticText*> labels(4);
    dxAddLabelledRow(this, m_ColumnSizer, dxFieldLabel(dxPortRow(unsigned(m_PortIndex), dxValueForm::PortMode).field),
                     m_ModeCombo, 0, &labels[0]);

    wxArrayString types;
    for (const char* name : dxUNIVERSE_TYPE_NAMES)
        types.Add(name);
    m_TypeCombo = new wxComboBox(this, ID_TYPE, wxEmptyString, wxDefaultPosition, wxDefaultSize, types, wxCB_READONLY,
                                 wxDefaultValidator, "comboBox");
    const int type = m_UniverseType->GetValue();
    if (type >= 0 && type < int(m_TypeCombo->GetCount()))
        m_TypeCombo->SetSelection(type);
    dxAddLabelledRow(this, m_ColumnSizer, _("Type"), m_TypeCombo, 0, &labels[1]);

    m_IdSpin = MakeSpin(this, ID_ID);
    dxAddLabelledRow(this, m_ColumnSizer, _("ID"), m_IdSpin, 0, &m_IdLabel);
    labels[2] = m_IdLabel;

    m_ArtNetUniverseSpin = MakeSpin(this, ID_ARTNET_UNIVERSE);
    // In Art-Net this nibble is the universe within the sub-net; the Net is another
    // field of the port-address, one the node does not carry.
    m_ArtNetUniverseRow = dxAddLabelledRow(this, m_ColumnSizer, _("Universe"), m_ArtNetUniverseSpin, 0, &labels[3]);
    // The first label reads "Sub-Net" or "ID" by protocol: the column fits both.
    dxAlignLabels(labels, {_("Sub-Net"), _("ID")});
    m_Reason = dxAddReasonText(this, m_ColumnSizer);

    m_UniverseLabel = dxCreateText(this, wxEmptyString, dxDETAIL_POINTS);
    m_ColumnSizer->Add(m_UniverseLabel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    m_PortAddressLabel = dxCreateText(this, wxEmptyString, dxDETAIL_POINTS);
    m_ColumnSizer->Add(m_PortAddressLabel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    // As wide as the longest lines any setting gives, so that typing or choosing
    // another protocol neither moves the picture nor makes the window grow.
    int summaryWidth = 0;
    for (int protocol : {dxUNIVERSE_ARTNET, dxUNIVERSE_SACN, dxUNIVERSE_SHOWNET})
    {
        dxUniverseRange range;
        dxGetUniverseRange(protocol, range);
        for (bool input : {false, true})
            summaryWidth =
                std::max(summaryWidth, m_UniverseLabel->GetTextExtent(UniverseText(input, protocol, range.max)).x);
    }
    m_UniverseLabel->SetMinSize(wxSize(summaryWidth, -1));
    m_PortAddressLabel->SetMinSize(wxSize(m_PortAddressLabel->GetTextExtent(PortAddressText(255)).x, -1));
    sizer->Add(m_ColumnSizer, 1, wxEXPAND);

    // The picture keeps its place at the right, whatever the column shows; both port
    // pages have the same size, so it does not move between them either.
    auto* pictureColumn = new wxBoxSizer(wxVERTICAL);
    pictureColumn->AddStretchSpacer(1);
    pictureColumn->Add(new wxStaticBitmap(this, wxID_ANY, picture, wxDefaultPosition, wxDefaultSize, 0, "staticBitmap"),
                       0, wxEXPAND);
    sizer->Add(pictureColumn, 0, wxALIGN_CENTER_VERTICAL);

    ApplyUniverseType();
    UpdateUniverseLabel();
    FinishPage(sizer);
}

wxString dxPortPanel::PortAddressText(unsigned id)
{
    // As consoles patch it: the node carries no Net, so it is always 0.
    return wxString::Format(dxTR_UTF8("Net 0 \xC2\xB7 Sub-Net %u \xC2\xB7 Universe %u = Port-Address %u"),
                            dxArtNetSubNet(id), dxArtNetUniverse(id), id);
}

wxString dxPortPanel::UniverseText(bool input, int type, unsigned id)
{
    switch (type)
    {
    case dxUNIVERSE_ARTNET:
        return wxString::Format(input ? _("Input Art-Net Universe %u (%X-%X)")
                                      : _("Output Art-Net Universe %u (%X-%X)"),
                                id + 1, dxArtNetSubNet(id), dxArtNetUniverse(id));
    case dxUNIVERSE_SACN:
        return wxString::Format(input ? _("Input sACN Universe %u") : _("Output sACN Universe %u"), id);
    case dxUNIVERSE_SHOWNET:
        return wxString::Format(input ? _("Input Strand Shownet Universe %u") : _("Output Strand Shownet Universe %u"),
                                id);
    }
    return wxString();
}

void dxPortPanel::SetIdSpin(unsigned value)
{
    m_IdSpin->SetValue(int(value));
    m_IdTyped = wxString::Format("%u", value);
}

void dxPortPanel::SetNetSpin(unsigned value)
{
    m_ArtNetUniverseSpin->SetValue(int(value));
    m_ArtNetUniverseTyped = wxString::Format("%u", value);
}

dxKobliField dxPortPanel::Field() const
{
    return dxPortRow(unsigned(m_PortIndex), dxValueForm::Universe).field;
}

void dxPortPanel::ApplyUniverseType()
{
    const int type = m_UniverseType->GetValue();
    dxUniverseRange range;
    if (!dxGetUniverseRange(type, range))
    {
        Layout();
        return;
    }
    const bool artNet = type == dxUNIVERSE_ARTNET;
    // Wider than any ID, so the toolkit never clamps what was typed (sACN 0 stays 0,
    // 64000 stays 64000); the model marks what the protocol cannot carry.
    m_IdSpin->SetRange(0, dxNUMBER_FIELD_MAX);
    m_ArtNetUniverseSpin->SetRange(0, dxNUMBER_FIELD_MAX);
    m_IdLabel->SetLabel(artNet ? _("Sub-Net") : _("ID"));
    dxSetAccessibleName(m_IdSpin, m_IdLabel->GetLabelText());
    m_ColumnSizer->Show(m_ArtNetUniverseRow, artNet, false);
    // The ID as it is, also one out of the protocol's range: switching the protocol
    // changes no number behind the user's back; the field is marked instead.
    const unsigned id = m_UniverseId->GetValue();
    if (artNet)
    {
        SetIdSpin(id >> 4);
        SetNetSpin(dxArtNetUniverse(id));
    }
    else
    {
        SetIdSpin(id);
    }
    Relayout();
}

void dxPortPanel::UpdateUniverseLabel()
{
    const unsigned id = m_UniverseId->GetValue();
    const int type = m_UniverseType->GetValue();
    const wxString text = UniverseText(m_Mode->GetValue() != 0, type, id);
    if (text.empty())
        return;
    const wxString portAddress = type == dxUNIVERSE_ARTNET ? PortAddressText(id) : wxString();
    if (m_UniverseLabel->GetLabel() != text || m_PortAddressLabel->GetLabel() != portAddress)
    {
        m_UniverseLabel->SetLabel(text);
        m_PortAddressLabel->SetLabel(portAddress);
        Relayout();
    }
    const dxFieldCheck check = g_Kobli->CheckField(Field());
    dxMarkField(m_IdSpin, m_Reason, check);
    dxMarkField(m_ArtNetUniverseSpin, check);
}

void dxPortPanel::ReadSpins()
{
    m_IdTyped = m_IdSpin->GetTextValue();
    m_ArtNetUniverseTyped = m_ArtNetUniverseSpin->GetTextValue();
    ApplyTypedText();
}

void dxPortPanel::ApplyTypedText()
{
    // The model stores what the setting can hold and keeps anything else as the
    // field's entry problem; the fields keep showing what was typed either way.
    const long long a = dxTypedNumber(m_IdTyped);
    if (m_UniverseType->GetValue() == dxUNIVERSE_ARTNET)
        g_Kobli->EnterArtNetUniverse(Field(), a, dxTypedNumber(m_ArtNetUniverseTyped));
    else
        g_Kobli->EnterNumber(Field(), a);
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
        // The new protocol reads the ID the value holds; a refused number typed for
        // the old one no longer counts.
        g_Kobli->DropEntryProblem(Field());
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
    if (event.GetId() == ID_ID || event.GetId() == ID_ARTNET_UNIVERSE)
        ReadSpins();
}

void dxPortPanel::OnSpinText(wxCommandEvent& event)
{
    switch (event.GetId())
    {
    case ID_ID:
        m_IdTyped = event.GetString();
        break;
    case ID_ARTNET_UNIVERSE:
        m_ArtNetUniverseTyped = event.GetString();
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
    if (type >= 0 && type < int(m_TypeCombo->GetCount()))
        m_TypeCombo->SetSelection(type);
    if (!g_Kobli->HasEntryProblem(Field()))
        ApplyUniverseType();
    UpdateUniverseLabel();
}
