#include "wizard/PortPanel.h"

#include "i18n/Translations.h"

#include "PropertyGridBaseClasses/BoolProperty.h"
#include "PropertyGridBaseClasses/EnumProperty.h"
#include "PropertyGridBaseClasses/UIntProperty.h"
#include "device/Kobli.h"
#include "device/KobliRules.h"
#include "device/KobliRecord.h"
#include "device/Accessible.h"
#include "wizard/PageRow.h"
#include "wizard/Style.h"

#include <wx/bitmap.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

wxIMPLEMENT_CLASS(dxPortPanel, dxBasePanel);

// The toolkit reports arrow steps of a spin control as wxEVT_SPINCTRL here and as
// wxEVT_SPIN elsewhere; both mean "the value was stepped".
// clang-format off
wxBEGIN_EVENT_TABLE(dxPortPanel, dxBasePanel)
    EVT_CHOICE(wxID_ANY, dxPortPanel::OnComboChanged)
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
    wxSizer* modeRow = AddSettingRows();
    AddModeReason(modeRow);
    AddUniverseSummary();
    sizer->Add(m_ColumnSizer, 1, wxEXPAND);
    AddPicture(sizer, picture);

    ApplyUniverseType();
    UpdateUniverseLabel();
    FinishPage(sizer);
}

wxSizer* dxPortPanel::AddSettingRows()
{
    const wxString modes[] = {_("Output"), _("Input")};
    m_ModeCombo =
        new wxChoice(this, ID_MODE, wxDefaultPosition, wxDefaultSize, 2, modes, 0, wxDefaultValidator, "choice");
    m_ModeCombo->SetSelection(m_Mode->GetValue() ? 1 : 0);
    std::vector<wxStaticText*> labels(4);
    wxSizer* modeRow = dxAddLabelledRow(this, m_ColumnSizer,
                                        dxFieldLabel(dxPortRow(unsigned(m_PortIndex), dxValueForm::PortMode).field),
                                        m_ModeCombo, 0, &labels[0]);

    wxArrayString types;
    for (const char* name : dxUNIVERSE_TYPE_NAMES)
        types.Add(name);
    m_TypeCombo = new wxChoice(this, ID_TYPE, wxDefaultPosition, wxDefaultSize, types, 0, wxDefaultValidator, "choice");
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
    return modeRow;
}

void dxPortPanel::AddModeReason(wxSizer* modeRow)
{
    // Made after the fields' texts and before the summary lines, which keep their
    // places among the page's children; moved under the mode's row.
    m_ModeReason = dxAddReasonText(this, m_ColumnSizer);
    for (std::size_t i = 0; i < m_ColumnSizer->GetItemCount(); ++i)
        if (m_ColumnSizer->GetItem(i)->GetSizer() == modeRow)
        {
            const wxSizerItem* added = m_ColumnSizer->GetItem(m_ModeReason);
            const int flag = added->GetFlag();
            const int border = added->GetBorder();
            m_ColumnSizer->Detach(m_ModeReason);
            m_ColumnSizer->Insert(i + 1, m_ModeReason, 0, flag, border);
            break;
        }
}

void dxPortPanel::AddUniverseSummary()
{
    m_UniverseLabel = dxCreateText(this, wxEmptyString, dxDETAIL_POINTS);
    m_ColumnSizer->Add(m_UniverseLabel, 0, wxEXPAND | wxALL, 10);
    // As wide as the longest lines any setting gives, so that typing or choosing
    // another protocol neither moves the picture nor makes the window grow.
    // (What the toolkit adds around the text included.)
    const int padding = std::max(0, m_UniverseLabel->GetBestSize().x - m_UniverseLabel->GetTextExtent(wxEmptyString).x);
    int summaryWidth = 0;
    for (int protocol : {dxUNIVERSE_ARTNET, dxUNIVERSE_SACN, dxUNIVERSE_SHOWNET})
    {
        dxUniverseRange range;
        dxGetUniverseRange(protocol, range);
        for (bool input : {false, true})
            summaryWidth =
                std::max(summaryWidth, m_UniverseLabel->GetTextExtent(UniverseText(input, protocol, range.max)).x +
                                           std::max(padding, 2));
    }
    m_UniverseLabel->SetMinSize(wxSize(summaryWidth, -1));
}

void dxPortPanel::AddPicture(wxBoxSizer* sizer, const wxBitmapBundle& picture)
{
    // The picture keeps its place at the right, whatever the column shows; both port
    // pages have the same size, so it does not move between them either.
    auto* pictureColumn = new wxBoxSizer(wxVERTICAL);
    pictureColumn->AddStretchSpacer(1);
    pictureColumn->Add(new wxStaticBitmap(this, wxID_ANY, picture, wxDefaultPosition, wxDefaultSize, 0, "staticBitmap"),
                       0, wxEXPAND);
    sizer->Add(pictureColumn, 0, wxALIGN_CENTER_VERTICAL);
}

wxString dxPortPanel::UniverseText(bool input, int type, unsigned id)
{
    switch (type)
    {
    case dxUNIVERSE_ARTNET:
        // One numbering, as a console patches it: the Port-Address and its parts, all
        // counted from 0.
        return wxString::Format(input ? _("Input Art-Net Port-Address %u (Net %u, Sub-Net %u, Universe %u)")
                                      : _("Output Art-Net Port-Address %u (Net %u, Sub-Net %u, Universe %u)"),
                                id, id >> 8, dxArtNetSubNet(id), dxArtNetUniverse(id));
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
    // While a field holds a number the setting cannot take, the setting still holds
    // an older one: the line would describe that, not the fields. The reason under
    // the fields says what is wrong instead.
    const bool typedWrong = g_Kobli->HasEntryProblem(Field());
    const wxString text = typedWrong ? wxString() : UniverseText(m_Mode->GetValue() != 0, type, id);
    if (text.empty() && !typedWrong)
        return;
    if (m_UniverseLabel->GetLabel() != text)
    {
        m_UniverseLabel->SetLabel(text);
        Relayout();
    }
    const dxFieldCheck check = g_Kobli->CheckField(Field());
    // In Art-Net two fields make the number: of a refused pair, only the field out of
    // its range is marked.
    bool markId = true;
    bool markUniverse = true;
    if (typedWrong && type == dxUNIVERSE_ARTNET)
    {
        const auto inNibble = [](const wxString& typed) {
            const long long n = dxTypedNumber(typed);
            return n >= 0 && n <= dxARTNET_NIBBLE_MAX;
        };
        const bool idFits = inNibble(m_IdTyped);
        const bool universeFits = inNibble(m_ArtNetUniverseTyped);
        if (idFits != universeFits)
        {
            markId = !idFits;
            markUniverse = !universeFits;
        }
    }
    dxMarkField(m_IdSpin, m_Reason, check);
    if (!markId)
        dxMarkField(m_IdSpin, dxFieldCheck());
    dxMarkField(m_ArtNetUniverseSpin, markUniverse ? check : dxFieldCheck());
    dxMarkField(m_ModeCombo, m_ModeReason,
                g_Kobli->CheckField(m_PortIndex == 0 ? dxKobliField::Port1Mode : dxKobliField::Port2Mode));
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
