// The plan file on disk: reading it within its limits, writing a row back in one
// step, and noticing a spreadsheet that holds it open.
#include "rig/RigPlan.h"

#include "device/SafeFile.h"

#include <wx/datetime.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/tokenzr.h>

namespace {

// The whole file, refused beyond the plan's size limit.
bool ReadAll(const wxString& path, std::string& bytes, wxString& why)
{
    if (!wxFileName::FileExists(path))
    {
        why = wxFileName::DirExists(path) ? wxString::Format(_("%s is a folder, not a plan."), path)
                                          : wxString::Format(_("There is no plan at %s."), path);
        return false;
    }
    wxFFile file(path, "rb");
    if (!file.IsOpened())
    {
        why = wxString::Format(_("%s cannot be read."), path);
        return false;
    }
    bytes.clear();
    // Reads in 64 KiB pieces and checks the size after each one, so a file over dxPLAN_MAX_SIZE is
    // refused once the limit is passed, holding at most one piece beyond it rather than the whole
    // file.
    char buffer[64 * 1024];
    for (;;)
    {
        const std::size_t got = file.Read(buffer, sizeof buffer);
        bytes.append(buffer, got);
        if (bytes.size() > dxPLAN_MAX_SIZE)
        {
            why = wxString::Format(_("The file is larger than %zu MiB: this is not a plan."),
                                   dxPLAN_MAX_SIZE / (1024 * 1024));
            return false;
        }
        // A short read means end of file or a failure; the two are told apart after the loop by
        // file.Error().
        if (got < sizeof buffer)
            break;
    }
    if (file.Error())
    {
        why = wxString::Format(_("%s cannot be read."), path);
        return false;
    }
    return true;
}

// The row of `fresh` that says what row `row` of `old` said: the same settings, and
// no serial or the one being written. The same spreadsheet row first.
int SameRow(const dxRigPlan& old, std::size_t row, const dxRigPlan& fresh, std::uint32_t serial)
{
    const std::vector<std::string> wanted = old.Assignments(row);
    // A fresh row fits when its serial cell is empty or holds exactly the serial being written,
    // and its assignments equal the old row's, compared as whole lists.
    auto fits = [&](std::size_t r) {
        std::uint32_t s = 0;
        const bool serialFits = fresh.Value(r, dxPLAN_SERIAL).empty() || (fresh.Serial(r, s) && s == serial);
        return serialFits && fresh.Assignments(r) == wanted;
    };
    // The first pass prefers the same spreadsheet row: if identical rows sit at sheet rows 5 and 7
    // and the old row was 7, row 7 is chosen, not the earlier 5.
    for (std::size_t r = 0; r < fresh.RowCount(); ++r)
        if (fresh.SheetRow(r) == old.SheetRow(row) && fits(r))
            return int(r);
    for (std::size_t r = 0; r < fresh.RowCount(); ++r)
        if (fits(r))
            return int(r);
    return -1;
}

}  // namespace

bool dxLoadPlan(const wxString& path, dxRigPlan& plan, wxString* why)
{
    std::string bytes;
    wxString reason;
    // Parse runs only after ReadAll succeeded, so `reason` holds the message of whichever step
    // failed.
    if (!ReadAll(path, bytes, reason) || !plan.Parse(bytes, &reason))
    {
        if (why)
            *why = reason;
        return false;
    }
    return true;
}

std::string dxPlanStatus(std::time_t when)
{
    // wxDateTime turns the time_t into local time, kept to the minute.
    return "programmed " + std::string(wxDateTime(when).Format("%Y-%m-%d %H:%M").utf8_str());
}

bool dxWritePlanRow(const wxString& path, dxRigPlan& plan, std::size_t& row, const dxPlanFill& fill,
                    const dxKobli* base, wxString* why)
{
    auto fail = [why](const wxString& text) {
        if (why)
            *why = text;
        return false;
    };
    // Taken before `plan` and `row` may be replaced, so these failure messages name the row as the
    // caller knew it.
    const std::size_t sheetRow = plan.SheetRow(row);
    std::string current;
    wxString reason;
    if (!ReadAll(path, current, reason))
        return fail(wxString::Format(_("Row %zu was not written: %s"), sheetRow, reason));

    // Any byte of difference from what `plan` was parsed from counts as a change on disk.
    if (current != plan.Bytes())
    {
        // Someone saved the plan meanwhile: their version counts, and it is written to
        // only if it still holds the row as programmed and passes the check.
        dxRigPlan fresh;
        if (!fresh.Parse(current, &reason))
            return fail(wxString::Format(_("The plan changed on disk and cannot be read any more, so row %zu was "
                                           "not written: %s"),
                                         sheetRow, reason));
        // The whole fresh plan must pass its check, not only the row being written.
        if (dxPlanRefused(dxCheckPlan(fresh, base)))
            return fail(wxString::Format(
                _("The plan changed on disk and its check now finds errors, so row %zu was not written."), sheetRow));
        const int same = SameRow(plan, row, fresh, fill.serial);
        if (same < 0)
            return fail(wxString::Format(
                _("The plan changed on disk and no row says any more what row %zu said, so nothing was written."),
                sheetRow));
        // `plan` and `row` are in-out: the caller ends up with the fresh plan and the index of the
        // matching row, which may differ from the one passed in.
        plan = std::move(fresh);
        row = std::size_t(same);
    }

    const std::string bytes = plan.Filled(row, fill);
    if (!bxWriteFileSafely(path, bytes.data(), bytes.size(), &reason))
        return fail(wxString::Format(_("Row %zu was not written: %s"), plan.SheetRow(row), reason));
    // Reparsing the written bytes lets `plan.Bytes()` match the file for the next comparison; if
    // the parse fails, `plan` stays as it was before the fill.
    dxRigPlan written;
    if (written.Parse(bytes))
        plan = std::move(written);
    return true;
}

bool dxSavePlanCells(const wxString& path, dxRigPlan& plan, const std::vector<dxPlanCell>& cells, const dxKobli* base,
                     wxString* why)
{
    auto fail = [why](const wxString& text) {
        if (why)
            *why = text;
        return false;
    };
    std::string current;
    wxString reason;
    if (!ReadAll(path, current, reason))
        return fail(wxString::Format(_("The plan was not saved: %s"), reason));
    // Unlike dxWritePlanRow, there is no matching against the changed file: any change on disk
    // refuses the save.
    if (current != plan.Bytes())
        return fail(_("The plan was not saved: someone else saved it since it was opened here. Open it again to see "
                      "their changes, then make yours again."));
    const std::string bytes = plan.WithCells(cells);
    dxRigPlan edited;
    if (!edited.Parse(bytes, &reason))
        return fail(wxString::Format(_("The plan was not saved: %s"), reason));
    // Only the first error is reported; warnings do not stop the save.
    for (const dxPlanMessage& m : dxCheckPlan(edited, base))
        if (m.level == dxPlanMessage::Error)
            return fail(wxString::Format(_("The plan was not saved, as its check finds an error: %s"), m.Text()));
    if (!bxWriteFileSafely(path, bytes.data(), bytes.size(), &reason))
        return fail(wxString::Format(_("The plan was not saved: %s"), reason));
    // `plan` is replaced only once the write has succeeded, so a failed save leaves it as it was.
    plan = std::move(edited);
    return true;
}

bool dxPlanOpenInSpreadsheet(const wxString& path, wxString* holder)
{
    const wxFileName name(path);
    // The lock sits beside the plan: for "rig.csv" it is ".~lock.rig.csv#" in the same folder.
    const wxString lock = wxFileName(name.GetPath(), ".~lock." + name.GetFullName() + "#").GetFullPath();
    // The lock's existence alone decides the result; an unreadable or empty lock still gives true.
    if (!wxFileName::FileExists(lock))
        return false;
    if (holder)
    {
        // "Full Name,host,user,date,...;": the name (else the user) and the host.
        wxString text;
        wxFFile file(lock, "rb");
        if (file.IsOpened())
            file.ReadAll(&text, wxConvUTF8);
        // Only text before the first ';' counts, and empty fields are kept so positions stay
        // fixed: ",host,user" gives no name, so the user stands in.
        const wxArrayString parts = wxStringTokenize(text.BeforeFirst(';'), ",", wxTOKEN_RET_EMPTY_ALL);
        const wxString who = parts.size() > 0 && !parts[0].empty() ? parts[0]
                             : parts.size() > 2                    ? parts[2]
                                                                   : wxString();
        // With both parts present the holder reads "user on host"; with one missing, the other is
        // used alone, and with both missing it is empty.
        const wxString host = parts.size() > 1 ? parts[1] : wxString();
        *holder = who.empty() ? host : host.empty() ? who : wxString::Format(_("%s on %s"), who, host);
    }
    return true;
}
