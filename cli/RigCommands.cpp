/*
 * Checks a rig plan file and walks nodes through it. dxOpenRigPlan loads the plan and, with
 * --file, a base configuration, then checks the plan against that base. It prints every finding
 * and refuses the plan when dxPlanRefused says so. Both dxRunRigCheck and dxRigLoop::Open use this
 * path. For each connected node, Settle picks the node's row and applies the base and then the
 * row. Record then writes the node's serial, MAC address and a timestamped status into that same
 * row, so Settle must come before Record for each node.
 */
#include "cli/RigCommands.h"

#include "cli/HeadlessSettings.h"
#include "Object/Utf8.h"
#include "config/ConfigFile.h"
#include "device/Kobli.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace {

void Say(std::ostream& err, const wxString& message)
{
    err << "kobli-setup: " << dxBytes(message) << '\n';
}

// A path argument as the file system names it (its bytes, also when not UTF-8).
wxString FilePath(const std::string& bytes)
{
    return wxString(bytes.c_str(), *wxConvFileName);
}

const char* LevelKey(const dxPlanMessage& m)
{
    return m.level == dxPlanMessage::Error ? "error" : "warning";
}

// A message about the plan or the base file: it may quote their cells (a quoted
// cell may hold a line break), their column names or a lock file's text, so it is
// shown safely on one line.
void SayAbout(std::ostream& err, const wxString& message, const std::string& path)
{
    err << "kobli-setup: " << dxFileMessage(message, FilePath(path), true) << '\n';
}

// One finding as a line of standard error: "error: row 7, column ip: ...".
void SayFinding(std::ostream& err, const dxPlanMessage& m, const std::string& path)
{
    SayAbout(err, wxString::Format(m.level == dxPlanMessage::Error ? _("error: %s") : _("warning: %s"), m.Text()),
             path);
}

}  // namespace

bool dxOpenRigPlan(const dxOptions& options, dxRigPlan& plan, std::unique_ptr<dxKobli>& base, std::ostream& err,
                   int& rc)
{
    // Preset so that every early false return carries dxEXIT_BAD_INPUT; only a plan that passes
    // every step sets dxEXIT_OK.
    rc = dxEXIT_BAD_INPUT;
    wxString why;
    if (!dxLoadPlan(FilePath(options.rigPlan), plan, &why))
    {
        SayAbout(err, wxString::Format(_("%s: %s Nothing was programmed."), FilePath(options.rigPlan), why),
                 options.rigPlan);
        return false;
    }
    // Cleared so a base left from an earlier call does not apply when --file is absent; the plan
    // is then checked against no base.
    base.reset();
    if (!options.file.empty())
    {
        base = std::make_unique<dxKobli>();
        const dxConfigResult loaded = dxLoadConfiguration(*base, FilePath(options.file));
        if (!loaded.Ok())
        {
            err << "kobli-setup: " << dxFileMessage(loaded.message, loaded.path) << '\n';
            return false;
        }
    }
    const std::vector<dxPlanMessage> messages = dxCheckPlan(plan, base.get());
    // Every finding is printed before refusal is decided, so the user sees all of them at once.
    for (const dxPlanMessage& m : messages)
        SayFinding(err, m, options.rigPlan);
    if (dxPlanRefused(messages))
    {
        Say(err, _("The plan has errors; nothing was programmed."));
        return false;
    }
    rc = dxEXIT_OK;
    return true;
}

int dxRunRigCheck(const dxOptions& options, std::ostream& out, std::ostream& err)
{
    dxRigPlan plan;
    wxString why;
    if (!dxLoadPlan(FilePath(options.rigPlan), plan, &why))
    {
        SayAbout(err, wxString::Format(_("%s: %s"), FilePath(options.rigPlan), why), options.rigPlan);
        return dxEXIT_BAD_INPUT;
    }
    // The plan is judged on its own here, with no base file.
    const std::vector<dxPlanMessage> messages = dxCheckPlan(plan, nullptr);
    // With --json the findings form one array on standard output; the verdict below still goes to
    // standard error.
    if (options.json)
    {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const dxPlanMessage& m : messages)
        {
            nlohmann::ordered_json j;
            j["level"] = LevelKey(m);
            j["row"] = m.row;
            j["column"] = m.column;
            j["message"] = dxBytes(m.text);
            list.push_back(j);
        }
        out << dxJsonText(list) << '\n';
    }
    else
        for (const dxPlanMessage& m : messages)
            SayFinding(err, m, options.rigPlan);
    // Only errors decide the status: a plan with two warnings and no errors still returns
    // dxEXIT_OK.
    const std::size_t errors = std::count_if(messages.begin(), messages.end(),
                                             [](const dxPlanMessage& m) { return m.level == dxPlanMessage::Error; });
    if (errors != 0)
    {
        Say(err, wxString::Format(wxPLURAL("the plan has %zu error; nothing may be programmed from it",
                                           "the plan has %zu errors; nothing may be programmed from it", errors),
                                  errors));
        return dxEXIT_BAD_INPUT;
    }
    Say(err, wxString::Format(wxPLURAL("the plan of %zu node can be programmed",
                                       "the plan of %zu nodes can be programmed", plan.RowCount()),
                              plan.RowCount()));
    return dxEXIT_OK;
}

int dxRigLoop::Open(const dxOptions& options, std::ostream& err, const dxHeadlessHooks& hooks)
{
    m_Path = FilePath(options.rigPlan);
    // A clock from the hooks replaces the wall clock when given, so the stamped status can be set
    // from outside.
    m_Now = hooks.now ? hooks.now : [] { return std::time(nullptr); };
    int rc = dxEXIT_OK;
    if (!dxOpenRigPlan(options, m_Plan, m_Base, err, rc))
        return rc;
    // A plan with only a header row is refused, because there would be no row to program.
    if (m_Plan.RowCount() == 0)
    {
        SayAbout(err, wxString::Format(_("%s has no rows below its header; nothing to program"), m_Path),
                 options.rigPlan);
        return dxEXIT_BAD_INPUT;
    }
    wxString holder;
    // This is a warning only: the run goes on and Open still returns dxEXIT_OK.
    if (dxPlanOpenInSpreadsheet(m_Path, &holder))
        SayAbout(err,
                 wxString::Format(_("%s is open in a spreadsheet (%s): save nothing there until this run ends, or its "
                                    "next save drops the serials written here"),
                                  m_Path, holder),
                 options.rigPlan);
    return dxEXIT_OK;
}

std::string dxRigLoop::Settle(dxKobli& kobli)
{
    // A serial already in the plan gets its own row again and m_Again is set. Otherwise the node
    // takes the first row with no serial. For example, serial 1234 found in row 3 gives row 3,
    // while a new serial takes the first free row.
    const int own = m_Plan.FindSerial(kobli.m_SerialNumber);
    const int row = own >= 0 ? own : m_Plan.FirstUnassigned();
    // When neither row exists, m_Row and m_Again keep their earlier values and only the message is
    // returned.
    if (row < 0)
        return dxBytes(wxString::Format(_("every row of the plan has a serial; none is left for serial %u"),
                                        unsigned(kobli.m_SerialNumber)));
    m_Row = std::size_t(row);
    m_Again = own >= 0;
    // The base is copied first so that the row's values override it.
    if (m_Base)
        kobli.CopyFrom(m_Base.get());
    const std::vector<dxPlanMessage> problems = dxApplyPlanRow(m_Plan, m_Row, kobli);
    std::vector<std::string> texts;
    for (const dxPlanMessage& m : problems)
        texts.push_back(dxBytes(m.Text()));
    return dxProblemList(texts);
}

std::string dxRigLoop::Record(const dxKobli& kobli)
{
    // Uses m_Row from the last Settle; the status is made from m_Now at the moment of writing.
    const dxPlanFill fill{kobli.m_SerialNumber, kobli.m_MacAddress, dxPlanStatus(m_Now())};
    wxString why;
    if (!dxWritePlanRow(m_Path, m_Plan, m_Row, fill, m_Base.get(), &why))
        return dxFileMessage(why, m_Path, true);
    return std::string();
}
