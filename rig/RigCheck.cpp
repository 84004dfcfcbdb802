// Checking a plan: each row through the same code as --set and the device model's
// rules, then the rig as a whole.
#include "rig/RigPlan.h"

#include "cli/HeadlessSettings.h"
#include "Object/Utf8.h"
#include "device/Kobli.h"

#include <wx/intl.h>

#include <algorithm>
#include <unordered_map>

namespace {

// A set of settings, one bit each (a plan has up to ten thousand rows: no allocation per row).
class Fields
{
public:
    void insert(dxKobliField field) { m_Bits |= Bit(field); }
    std::size_t count(dxKobliField field) const { return (m_Bits & Bit(field)) != 0; }

private:
    static std::uint32_t Bit(dxKobliField field) { return std::uint32_t(1) << unsigned(field); }
    std::uint32_t m_Bits = 0;
};

// ASCII only: the keys and words compared are ASCII, and the locale's tolower is a
// call per character.
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

// The model's reasons are sentences; after "row 7, column ip:" they go without the full stop.
wxString Reason(const wxString& why)
{
    return why.EndsWith(".") ? why.Left(why.length() - 1) : why;
}

// Gives `to` every setting of `from`, value by value through the table: what an empty
// cell leaves, set up again for each row (the properties' own text copy is several
// times slower, and a plan has up to ten thousand rows).
void CopySettings(dxKobli& to, const dxKobli& from)
{
    dxKobli& source = const_cast<dxKobli&>(from);  // the accessors take the object as it is; nothing is changed
    for (const dxSettingInfo& s : dxSETTINGS)
    {
        if (!s.property)
            continue;
        bxProperty* p = s.property(to);
        const bxProperty* q = s.property(source);
        switch (s.form)
        {
        case dxValueForm::Name:
        case dxValueForm::Address:
            static_cast<bxStringProperty*>(p)->SetValue(static_cast<const bxStringProperty*>(q)->GetValue());
            break;
        case dxValueForm::OnOff:
        case dxValueForm::PortMode:
            static_cast<bxBoolProperty*>(p)->SetValue(static_cast<const bxBoolProperty*>(q)->GetValue());
            break;
        case dxValueForm::Led:
        case dxValueForm::Universe:
            static_cast<bxUIntProperty*>(p)->SetValue(static_cast<const bxUIntProperty*>(q)->GetValue());
            break;
        case dxValueForm::Protocol:
            static_cast<bxEnumProperty*>(p)->SetValue(static_cast<const bxEnumProperty*>(q)->GetValue());
            break;
        case dxValueForm::AddressMode:
            break;
        }
    }
}

// The column a setting's message belongs to: the column of its own key, else another
// column of the same setting (a port's protocol for its universe); -1 when the plan has none.
int ColumnOf(const dxRigPlan& plan, dxKobliField field)
{
    const int own = plan.FindColumn(dxFieldKey(field));
    if (own >= 0)
        return own;
    for (std::size_t c = 0; c < plan.ColumnCount(); ++c)
        if (plan.ColumnSetting(c) && plan.ColumnSetting(c)->field == field)
            return int(c);
    return -1;
}

dxPlanMessage At(const dxRigPlan& plan, std::size_t row, int column, dxPlanMessage::Level level, const wxString& text)
{
    dxPlanMessage m;
    m.level = level;
    m.row = plan.SheetRow(row);
    if (column >= 0)
        m.column = plan.ColumnTitle(std::size_t(column));
    m.text = text;
    return m;
}

// A message of --set ("port1.universe: '99999' is not a universe number") placed in
// its column; the key in front is what the column already says.
dxPlanMessage SetMessage(const dxRigPlan& plan, std::size_t row, const std::vector<std::string>& assignments,
                         const std::string& message, const dxKobli& before)
{
    const std::size_t colon = message.find(": ");
    if (colon != std::string::npos)
    {
        const int column = plan.FindColumn(Lower(message.substr(0, colon)));
        if (column >= 0)
            return At(plan, row, column, dxPlanMessage::Error, dxFromBytes(message.substr(colon + 2)));
    }
    // Otherwise the first assignment that, with those before it, is refused.
    for (std::size_t n = 1; n <= assignments.size(); ++n)
    {
        dxKobli scratch;
        CopySettings(scratch, before);
        const std::vector<std::string> prefix(assignments.begin(), assignments.begin() + long(n));
        if (!dxApplySettings(scratch, prefix, false).empty())
        {
            const std::string key = assignments[n - 1].substr(0, assignments[n - 1].find('='));
            return At(plan, row, plan.FindColumn(key), dxPlanMessage::Error, dxFromBytes(message));
        }
    }
    return At(plan, row, -1, dxPlanMessage::Error, dxFromBytes(message));
}

// The settings a row gives a value of.
Fields Given(const dxRigPlan& plan, std::size_t row)
{
    Fields given;
    for (std::size_t c = 0; c < plan.ColumnCount(); ++c)
        if (const dxSettingInfo* s = plan.ColumnSetting(c))
            if (plan.Cell(row, c).find_first_not_of(" \t") != std::string::npos)
                given.insert(s->field);
    return given;
}

template <typename T> T& PropertyOf(dxKobli& kobli, const dxSettingInfo& s)
{
    return *static_cast<T*>(s.property(kobli));
}

// Applies the row to `kobli` (which holds what empty cells leave) and judges it.
// `judged`: the settings whose whole-state problems count (null: all).
std::vector<dxPlanMessage> JudgeRow(const dxRigPlan& plan, std::size_t row, dxKobli& kobli, const dxKobli& before,
                                    const Fields* judged)
{
    const std::vector<std::string> assignments = plan.Assignments(row);
    const std::string refused = dxApplySettings(kobli, assignments, false);
    if (!refused.empty())
        return {SetMessage(plan, row, assignments, refused, before)};

    std::vector<dxPlanMessage> messages;
    // "address=static" with no address to be static with: --set's own words.
    const wxString ip = PropertyOf<bxStringProperty>(kobli, dxSettingOf(dxKobliField::IpAddress)).GetValue();
    const wxString mask = PropertyOf<bxStringProperty>(kobli, dxSettingOf(dxKobliField::SubnetMask)).GetValue();
    for (const dxSettingInfo& s : dxSETTINGS)
        if (s.form == dxValueForm::AddressMode)
        {
            const std::string value = Lower(plan.Value(row, s.key));
            if (value == "static" && dxIsDynamicAddress(ip, mask))
            {
                const std::string text = dxApplySettings(kobli, {std::string(s.key) + "=" + value}, true);
                messages.push_back(SetMessage(plan, row, {}, text, before));
            }
        }
    for (const dxKobliProblem& problem : kobli.Validate())
    {
        if (judged && !judged->count(problem.field))
            continue;
        const int column = ColumnOf(plan, problem.field);
        const auto level = problem.check.IsValid() ? dxPlanMessage::Warning : dxPlanMessage::Error;
        wxString text = Reason(problem.check.why);
        if (column < 0)
            text = dxFromBytes(dxFieldKey(problem.field)) + ": " + text;
        messages.push_back(At(plan, row, column, level, text));
    }
    return messages;
}

// What the rig-wide checks need of one row, as far as it is known.
struct RowFacts
{
    bool hasAddress = false;  // a static address
    bool hasMask = false;
    std::uint32_t ip = 0;
    std::uint32_t mask = 0;
    std::string ipText;
    std::string name;  // empty: not known
    struct Input
    {
        int port;  // 1 or 2
        int type;
        unsigned id;
        int column;
    };
    std::vector<Input> inputs;
};

RowFacts Facts(const dxRigPlan& plan, dxKobli& k, bool allKnown, const Fields& given)
{
    auto known = [&](dxKobliField f) { return allKnown || given.count(f) > 0; };
    RowFacts facts;
    const dxSettingInfo& ipRow = dxSettingOf(dxKobliField::IpAddress);
    const dxSettingInfo& maskRow = dxSettingOf(dxKobliField::SubnetMask);
    const wxString ip = PropertyOf<bxStringProperty>(k, ipRow).GetValue();
    const wxString mask = PropertyOf<bxStringProperty>(k, maskRow).GetValue();
    const bool ipKnown = known(dxKobliField::IpAddress);
    if (ipKnown && !dxIsDynamicAddress(ip, mask) && dxParseDottedQuad(ip, &facts.ip))
    {
        facts.hasAddress = facts.ip != 0;
        facts.ipText = dxToUtf8(ip);
        facts.hasMask = known(dxKobliField::SubnetMask) && dxParseDottedQuad(mask, &facts.mask) && facts.mask != 0;
    }
    if (known(dxKobliField::Name))
        facts.name = dxToUtf8(PropertyOf<bxStringProperty>(k, dxSettingOf(dxKobliField::Name)).GetValue());

    const std::pair<int, std::pair<dxKobliField, dxKobliField>> ports[] = {
        {1, {dxKobliField::Port1Mode, dxKobliField::Port1Universe}},
        {2, {dxKobliField::Port2Mode, dxKobliField::Port2Universe}},
    };
    for (const auto& [port, fields] : ports)
    {
        if (!known(fields.first) || !known(fields.second))
            continue;
        if (!PropertyOf<bxBoolProperty>(k, dxSettingOf(fields.first)).GetValue())
            continue;  // an output
        RowFacts::Input input{port, -1, 0, ColumnOf(plan, fields.second)};
        for (const dxSettingInfo& s : dxSETTINGS)
            if (s.field == fields.second && s.form == dxValueForm::Protocol)
                input.type = PropertyOf<bxEnumProperty>(k, s).GetValue();
            else if (s.field == fields.second && s.form == dxValueForm::Universe)
                input.id = PropertyOf<bxUIntProperty>(k, s).GetValue();
        facts.inputs.push_back(input);
    }
    return facts;
}

// Two 32-bit values as one key.
std::uint64_t Pair(std::uint32_t high, std::uint32_t low)
{
    return std::uint64_t(high) << 32 | low;
}

// What each row shares with an earlier one, found row by row. Hashed: each row looks
// up once in each table, so the rig-wide checks stay linear.
class RowsSeen
{
public:
    RowsSeen(const dxRigPlan& plan, std::size_t rows, std::vector<dxPlanMessage>& out)
        : m_Plan(plan), m_Out(out), m_IpColumn(ColumnOf(plan, dxKobliField::IpAddress)),
          m_NameColumn(ColumnOf(plan, dxKobliField::Name)), m_SerialColumn(plan.FindColumn(dxPLAN_SERIAL))
    {
        m_Ips.reserve(rows);
        m_Serials.reserve(rows);
        m_Names.reserve(rows);
        m_Inputs.reserve(2 * rows);
    }

    // An address an earlier row has; the row's network counted.
    void CheckAddress(std::size_t r, const RowFacts& f)
    {
        if (!f.hasAddress)
            return;
        const auto [it, fresh] = m_Ips.emplace(f.ip, r);
        if (!fresh)
            m_Out.push_back(At(m_Plan, r, m_IpColumn, dxPlanMessage::Error,
                               wxString::Format(_("%s is also the address of row %zu."), wxString(f.ipText),
                                                m_Plan.SheetRow(it->second))));
        if (f.hasMask)
        {
            auto& n = m_Networks[Pair(f.ip & f.mask, f.mask)];
            if (n.first++ == 0)
                n.second = r;
        }
    }

    // A serial number an earlier row has, or one that is none.
    void CheckSerial(std::size_t r)
    {
        std::uint32_t serial = 0;
        if (m_Plan.Serial(r, serial))
        {
            const auto [it, fresh] = m_Serials.emplace(serial, r);
            if (!fresh)
                m_Out.push_back(At(m_Plan, r, m_SerialColumn, dxPlanMessage::Error,
                                   wxString::Format(_("serial %u is also in row %zu."), unsigned(serial),
                                                    m_Plan.SheetRow(it->second))));
        }
        else if (!m_Plan.Value(r, dxPLAN_SERIAL).empty())
            m_Out.push_back(At(m_Plan, r, m_SerialColumn, dxPlanMessage::Error,
                               wxString::Format(_("'%s' is not a serial number."),
                                                wxString::FromUTF8(m_Plan.Value(r, dxPLAN_SERIAL).c_str()))));
    }

    // A name an earlier row has.
    void CheckName(std::size_t r, const RowFacts& f)
    {
        if (f.name.empty())
            return;
        const auto [it, fresh] = m_Names.emplace(f.name, r);
        if (!fresh)
            m_Out.push_back(At(m_Plan, r, m_NameColumn, dxPlanMessage::Warning,
                               wxString::Format(_("the name \"%s\" is also in row %zu."),
                                                wxString::FromUTF8(f.name.c_str()), m_Plan.SheetRow(it->second))));
    }

    // An input universe that another port, of this row or an earlier one, takes in too.
    void CheckInputs(std::size_t r, const RowFacts& f)
    {
        for (const RowFacts::Input& in : f.inputs)
        {
            const auto [it, fresh] = m_Inputs.emplace(Pair(std::uint32_t(in.type), in.id), std::make_pair(r, in.port));
            if (fresh)
                continue;
            const char* protocol = in.type >= 0 && in.type < 3 ? dxUNIVERSE_TYPE_LABELS[in.type] : "?";
            const wxString text =
                it->second.first == r
                    ? wxString::Format(_("both ports are inputs on %s universe %s: two sources for one universe."),
                                       protocol, dxUniverseText(in.type, in.id))
                    : wxString::Format(_("an input on %s universe %s, as in row %zu: two sources for one universe."),
                                       protocol, dxUniverseText(in.type, in.id), m_Plan.SheetRow(it->second.first));
            m_Out.push_back(At(m_Plan, r, in.column, dxPlanMessage::Warning, text));
        }
    }

    // Static addresses outside the network most of them share; after every row was seen.
    void CheckNetworks(const std::vector<RowFacts>& facts)
    {
        if (m_Networks.size() <= 1)
            return;
        auto most = std::max_element(m_Networks.begin(), m_Networks.end(), [](const auto& a, const auto& b) {
            return a.second.first < b.second.first ||
                   (a.second.first == b.second.first && a.second.second > b.second.second);
        });
        const std::string shared =
            dxIpToAscii(std::uint32_t(most->first >> 32)) + "/" + dxIpToAscii(std::uint32_t(most->first));
        for (std::size_t r = 0; r < facts.size(); ++r)
        {
            const RowFacts& f = facts[r];
            if (!f.hasAddress || !f.hasMask || Pair(f.ip & f.mask, f.mask) == most->first)
                continue;
            m_Out.push_back(At(m_Plan, r, m_IpColumn, dxPlanMessage::Warning,
                               wxString::Format(_("%s/%s is in another network than row %zu (%s)."), wxString(f.ipText),
                                                wxString(dxIpToAscii(f.mask)), m_Plan.SheetRow(most->second.second),
                                                wxString(shared))));
        }
    }

private:
    const dxRigPlan& m_Plan;
    std::vector<dxPlanMessage>& m_Out;
    const int m_IpColumn;
    const int m_NameColumn;
    const int m_SerialColumn;
    std::unordered_map<std::uint32_t, std::size_t> m_Ips, m_Serials;
    std::unordered_map<std::string, std::size_t> m_Names;
    std::unordered_map<std::uint64_t, std::pair<std::size_t, int>> m_Inputs;  // (type, id) -> row, port
    std::unordered_map<std::uint64_t, std::pair<std::size_t, std::size_t>>
        m_Networks;  // (net, mask) -> count, first row
};

void CheckAcrossRows(const dxRigPlan& plan, const std::vector<RowFacts>& facts, std::vector<dxPlanMessage>& out)
{
    RowsSeen seen(plan, facts.size(), out);
    for (std::size_t r = 0; r < facts.size(); ++r)
    {
        seen.CheckAddress(r, facts[r]);
        seen.CheckSerial(r);
        seen.CheckName(r, facts[r]);
        seen.CheckInputs(r, facts[r]);
    }
    seen.CheckNetworks(facts);
}

}  // namespace

std::vector<dxPlanMessage> dxCheckPlan(const dxRigPlan& plan, const dxKobli* base)
{
    dxKobli reference;
    if (base)
        CopySettings(reference, *base);
    std::vector<dxPlanMessage> messages;
    std::vector<RowFacts> facts(plan.RowCount());
    dxKobli scratch;
    for (std::size_t r = 0; r < plan.RowCount(); ++r)
    {
        CopySettings(scratch, reference);
        const Fields given = Given(plan, r);
        std::vector<dxPlanMessage> found = JudgeRow(plan, r, scratch, reference, base ? nullptr : &given);
        const bool refused = dxPlanRefused(found);
        messages.insert(messages.end(), found.begin(), found.end());
        if (!refused)
            facts[r] = Facts(plan, scratch, base != nullptr, given);
    }
    CheckAcrossRows(plan, facts, messages);
    std::stable_sort(messages.begin(), messages.end(),
                     [](const dxPlanMessage& a, const dxPlanMessage& b) { return a.row < b.row; });
    return messages;
}

bool dxPlanRefused(const std::vector<dxPlanMessage>& messages)
{
    return std::any_of(messages.begin(), messages.end(),
                       [](const dxPlanMessage& m) { return m.level == dxPlanMessage::Error; });
}

std::vector<dxPlanMessage> dxApplyPlanRow(const dxRigPlan& plan, std::size_t row, dxKobli& kobli)
{
    dxKobli before;
    CopySettings(before, kobli);
    std::vector<dxPlanMessage> messages = JudgeRow(plan, row, kobli, before, nullptr);
    messages.erase(std::remove_if(messages.begin(), messages.end(),
                                  [](const dxPlanMessage& m) { return m.level != dxPlanMessage::Error; }),
                   messages.end());
    return messages;
}
