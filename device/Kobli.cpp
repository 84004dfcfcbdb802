#include "device/Kobli.h"

#include "device/DeviceIds.h"

#include <wx/intl.h>

#include <algorithm>
#include <cstring>

wxIMPLEMENT_CLASS(dxKobli, bxObjectWithProperties);

dxKobli* g_Kobli = nullptr;

namespace {
constexpr unsigned char REPORT_ID = 0;
}  // namespace

namespace {
// The property groups, each opened by its category property; the .kob file keeps each
// group in an element of the group's fixed name.
struct Group
{
    const char* element;
    const char* label;
    bxCategoryProperty dxKobli::*category;
};
const Group GROUPS[] = {
    {"Generic", wxTRANSLATE("Generic"), &dxKobli::m_GenericCategory},
    {"Port_1", wxTRANSLATE("Port 1"), &dxKobli::m_Port1Category},
    {"Port_2", wxTRANSLATE("Port 2"), &dxKobli::m_Port2Category},
};

// Names that files and lookups rely on stay fixed whatever language the labels are
// shown in: the framework would make them from the (translated) label.
void FixNames(bxProperty& p, const wxString& element, const wxString& attribute, const wxString& name)
{
    p.SetCategory(element);
    p.SetXmlName(attribute);
    p.SetName(name);
}
}  // namespace

dxKobli::dxKobli()
{
    SetName("Kobli");

    // Fixed protocol names, not translated; the values are the choice indexes.
    wxPGChoices universeTypes;
    for (int type : {dxUNIVERSE_ARTNET, dxUNIVERSE_SACN, dxUNIVERSE_SHOWNET})
        universeTypes.Add(dxUNIVERSE_TYPE_LABELS[type], type);

    const char* group = "";
    for (const dxSettingInfo& s : dxSETTINGS)
    {
        if (!s.property)
            continue;
        if (std::strcmp(group, s.element) != 0)
        {
            group = s.element;
            for (const Group& g : GROUPS)
                if (std::strcmp(g.element, group) == 0)
                {
                    bxCategoryProperty& category = this->*g.category;
                    category.Init(this, wxGetTranslation(g.label));
                    AddProperty(&category);
                    FixNames(category, g.element, g.element, g.element);
                }
        }
        bxProperty* p = s.property(*this);
        const wxString label = wxGetTranslation(s.propertyLabel);
        switch (s.form)
        {
        case dxValueForm::Name:
            static_cast<bxStringProperty*>(p)->Init(this, label, wxPG_LABEL, 0, "My Kobli");
            break;
        case dxValueForm::Address:
            static_cast<bxStringProperty*>(p)->Init(this, label, wxPG_LABEL, 0, dxDYNAMIC_ADDRESS);
            break;
        case dxValueForm::OnOff:
            static_cast<bxBoolProperty*>(p)->Init(this, label, wxPG_LABEL, 0, true);
            break;
        case dxValueForm::PortMode:
            static_cast<bxBoolProperty*>(p)->Init(this, label, wxPG_LABEL, 0, false);
            break;
        case dxValueForm::Led:
        case dxValueForm::Universe:
            static_cast<bxUIntProperty*>(p)->Init(this, label, wxPG_LABEL, 0, 0);
            break;
        case dxValueForm::Protocol:
            static_cast<bxEnumProperty*>(p)->Init(this, label, universeTypes, wxPG_LABEL, 0, dxUNIVERSE_ARTNET);
            break;
        case dxValueForm::AddressMode:
            break;
        }
        AddProperty(p);
        FixNames(*p, s.element, s.attribute, wxString(s.element) + wxString(s.propertyLabel));
    }
    m_DeviceName.SetMaxLength(static_cast<int>(dxKOBLI_NAME_MAX_LENGTH));

    m_MacAddress.fill(0);
    m_SerialNumber = 0;
    m_State = dxKOBLI_NO_NODE;
    m_Baseline = Snapshot();
}

dxKobli::~dxKobli()
{
    m_Hid.Close();
}

dxConnectStep dxKobli::Connect()
{
    // An unplugged node is let go at once, so the pages never offer to program it.
    if (m_Hid.IsOpen() && !m_Hid.IsPresent())
        m_Hid.Close();
    if (m_Hid.IsOpen())
    {
        if (m_State != dxKOBLI_CONNECTED && ReadFromDevice())
            m_State = dxKOBLI_CONNECTED;
        return dxConnectStep::StillOpen;
    }
    m_State = dxKOBLI_NO_NODE;
    if (!m_Hid.Open(dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID))
    {
        if (m_Hid.GetOpenError().PresentButUnopenable())
            m_State = dxKOBLI_NOT_ACCESSIBLE;
        return dxConnectStep::NoNode;
    }
    if (ReadFromDevice())
        m_State = dxKOBLI_CONNECTED;
    return dxConnectStep::NewlyOpened;
}

dxHidOpenError dxKobli::GetOpenError() const
{
    return m_State == dxKOBLI_NOT_ACCESSIBLE ? m_Hid.GetOpenError() : dxHidOpenError();
}

std::vector<wxString> dxKobli::Snapshot() const
{
    std::vector<wxString> values;
    for (bxProperty* p : *GetProperties())
        if (!p->IsCategory())
            values.push_back(p->GetValueAsString(0));
    return values;
}

bool dxKobli::HoldsUserSettings() const
{
    return m_UserSettings || Snapshot() != m_Baseline;
}

void dxKobli::SettingsNowTheNodes()
{
    m_UserSettings = false;
    m_Baseline = Snapshot();
}

void dxKobli::TakeSettingsFrom(const dxKobliRecord& config)
{
    for (const dxSettingInfo& s : dxSETTINGS)
        if (s.decode)
            s.decode(config, *this);
    SettingsNowTheNodes();
}

bool dxKobli::UseNodeSettings()
{
    if (!m_HasNodeRecord)
        return false;
    TakeSettingsFrom(m_Config);
    return true;
}

bool dxKobli::ReadFromDevice()
{
    if (!m_Hid.IsOpen())
        return false;
    // The link moves (feature length - 1) bytes, at most 64; a shorter report
    // leaves the rest zero.
    unsigned char data[dxHidDevice::dxHID_BUFFER_SIZE - 1] = {};
    static_assert(sizeof data == dxKOBLI_REPORT_DATA_SIZE, "report data part");
    if (!m_Hid.GetFeature(data, REPORT_ID))
    {
        m_Hid.Close();
        m_State = dxKOBLI_NO_NODE;
        return false;
    }
    m_Config = dxKobliRecord::Decode(data);
    m_HasNodeRecord = true;
    m_MacAddress = m_Config.m_MacAddress;
    m_SerialNumber = m_Config.m_SerialNumber;
    // Settings the user loaded or typed are not replaced by whatever node turns up.
    if (!HoldsUserSettings())
        TakeSettingsFrom(m_Config);
    return true;
}

dxKobliRecord dxKobli::BuildRecord() const
{
    // Hardware address and serial number go back as the node last reported them.
    dxKobliRecord record = m_Config;
    record.m_Reserved = 0;
    record.m_Flags = 0;  // bits no setting names go out clear
    for (dxKobliPortRecord& port : record.m_Ports)
    {
        port.m_Reserved1 = 0;
        port.m_Reserved2 = 0;
    }
    for (const dxSettingInfo& s : dxSETTINGS)
        if (s.encode)
            s.encode(*this, record);
    return record;
}

dxProgramResult dxKobli::ProgramAndVerify()
{
    dxProgramResult result;
    if (!m_Hid.IsOpen())
    {
        result.status = dxProgramResult::NotConnected;
        return result;
    }
    for (const dxKobliProblem& problem : Validate())
        if (!problem.check.IsValid())
            result.problems.push_back(problem);
    if (!result.problems.empty())
    {
        result.status = dxProgramResult::InvalidSettings;
        return result;
    }

    const dxKobliRecord sent = BuildRecord();
    unsigned char data[dxKOBLI_REPORT_DATA_SIZE] = {};
    sent.Encode(data);
    m_Config = sent;
    auto lost = [this, &result](dxProgramResult::Status status) {
        m_Hid.Close();
        m_State = dxKOBLI_NO_NODE;
        m_UserSettings = true;
        result.status = status;
        return result;
    };
    if (!m_Hid.SetFeature(data, REPORT_ID))
        return lost(dxProgramResult::SendFailed);

    // A node that did not take the settings must not pass for one that did.
    unsigned char back[dxKOBLI_REPORT_DATA_SIZE] = {};
    if (!m_Hid.GetFeature(back, REPORT_ID))
        return lost(dxProgramResult::ReadBackFailed);
    const dxKobliRecord kept = dxKobliRecord::Decode(back);
    result.notKept = dxDifferingFields(sent, kept);
    m_Config = kept;
    if (!result.notKept.empty())
    {
        m_UserSettings = true;
        result.status = dxProgramResult::NotKept;
        return result;
    }
    SettingsNowTheNodes();
    return result;
}

bool dxKobli::Program()
{
    return ProgramAndVerify().Ok();
}

std::vector<dxKobliProblem> dxKobli::Validate() const
{
    // In the order the pages come, so the list reads as the user walks the wizard.
    std::vector<const dxSettingInfo*> checked;
    for (const dxSettingInfo& s : dxSETTINGS)
        if (s.check)
            checked.push_back(&s);
    std::stable_sort(checked.begin(), checked.end(),
                     [](const dxSettingInfo* a, const dxSettingInfo* b) { return a->page < b->page; });
    std::vector<dxKobliProblem> problems;
    for (const dxSettingInfo* s : checked)
    {
        const dxFieldCheck check = s->check(*this);
        if (check.level != dxFieldCheck::Valid)
            problems.push_back({s->field, check});
    }
    return problems;
}

bool dxKobli::IsProgrammable() const
{
    for (const dxKobliProblem& problem : Validate())
        if (!problem.check.IsValid())
            return false;
    return true;
}

dxFieldCheck dxKobli::CheckField(dxKobliField field) const
{
    const dxSettingInfo& s = dxSettingOf(field);
    return s.check ? s.check(*this) : dxFieldCheck();
}

namespace {
// A decimal number of at most `max`, digits only (what the file writer produces).
bool ParseNumberUpTo(const wxString& text, unsigned long long max, unsigned long long* value = nullptr)
{
    if (text.empty() || text.length() > 20)
        return false;
    unsigned long long n = 0;
    for (wxUniChar c : text)
    {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c.GetValue() - '0');
        if (n > max)
            return false;
    }
    if (value)
        *value = n;
    return true;
}
}  // namespace

wxString dxKobli::CheckStoredValue(const bxProperty& property, const wxString& text) const
{
    // The lookup only compares addresses.
    const dxSettingInfo* s = dxSettingOfProperty(const_cast<dxKobli&>(*this), property);
    if (!s)
        return wxString();
    switch (s->form)
    {
    case dxValueForm::OnOff:
    case dxValueForm::PortMode:
        return (text == "True" || text == "False") ? wxString()
                                                   : wxString(_("The value is neither \"True\" nor \"False\"."));
    case dxValueForm::Protocol:
    {
        unsigned long long type = 0;
        dxUniverseRange range;
        return ParseNumberUpTo(text, dxUNIVERSE_SHOWNET, &type) && dxGetUniverseRange(int(type), range)
                   ? wxString()
                   : wxString(_("The value is not 0 (Art-Net), 1 (sACN) or 2 (Shownet)."));
    }
    case dxValueForm::Universe:
        return ParseNumberUpTo(text, dxUNIVERSE_FIELD_MAX)
                   ? wxString()
                   : wxString::Format(_("The value is not a universe number from 0 to %u."), dxUNIVERSE_FIELD_MAX);
    case dxValueForm::Led:
        return ParseNumberUpTo(text, dxLED_FIELD_MAX)
                   ? wxString()
                   : wxString::Format(_("The value is not a number from 0 to %u."), dxLED_FIELD_MAX);
    case dxValueForm::Name:
        return text.length() <= dxKOBLI_NAME_MAX_LENGTH
                   ? wxString()
                   : wxString::Format(_("The value is longer than %zu characters."), dxKOBLI_NAME_MAX_LENGTH);
    case dxValueForm::Address:
        return text.length() <= dxADDRESS_TEXT_MAX
                   ? wxString()
                   : wxString::Format(_("The value is longer than any address (%zu characters)."), text.length());
    case dxValueForm::AddressMode:
        break;
    }
    return wxString();
}

wxString dxProgramResult::Message() const
{
    wxString text;
    switch (status)
    {
    case Programmed:
        return text;
    case NotConnected:
    case SendFailed:
        return _("The Kobli was not programmed: it did not accept the settings or is no longer connected.\n\n"
                 "Your settings are kept. You can save them to a file, or connect the Kobli and press "
                 "\"Program and Exit\" again.");
    case ReadBackFailed:
        return _("The Kobli was not programmed: it did not report its settings back after programming, so "
                 "they cannot be trusted.\n\nYour settings are kept. Connect the Kobli and press "
                 "\"Program and Exit\" again.");
    case InvalidSettings:
        text = _("Nothing was programmed. Please correct these settings first:") + "\n";
        for (const dxKobliProblem& problem : problems)
            text += "\n- " + wxString::Format(_("%s: %s"), dxFieldDescription(problem.field), problem.check.why);
        return text;
    case NotKept:
        text = _("The Kobli was not programmed: it did not keep these settings:") + "\n";
        for (dxKobliField field : notKept)
            text += "\n- " + dxFieldDescription(field);
        text += "\n\n" + _("Your settings are kept. Press \"Program and Exit\" to try again.");
        return text;
    }
    return text;
}
