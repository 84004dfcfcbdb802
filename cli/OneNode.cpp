// One node: --read, --write, --verify and --set on the node the command works on, and
// --check-network alone.
#include "cli/HeadlessSteps.h"

namespace dxHeadless {

// A path argument as the file system names it: its bytes through the file-name
// conversion, so that a name that is not UTF-8 still names its file.
wxString FilePath(const std::string& bytes)
{
    return wxString(bytes.c_str(), *wxConvFileName);
}

// A message of the configuration file code, shown as dxFileMessage shows it.
std::string FileMessage(const dxConfigResult& result)
{
    return dxFileMessage(result.message, result.path);
}

// Connects `kobli` to the node present (the one of --serial), waiting as --wait
// allows. Returns dxEXIT_OK, dxEXIT_NO_NODE or dxEXIT_USAGE (several nodes and no
// --serial) with the message written, or the stop code.
int ConnectNode(dxKobli& kobli, const dxOptions& options, std::ostream& err, const dxHeadlessHooks& hooks)
{
    const auto serialPresent = [&options] {
        for (const ListedNode& node : ListNodes())
            if (node.readable && node.serial == options.serial)
                return true;
        return false;
    };
    const WaitResult found =
        WaitFor(options.hasSerial ? std::function<bool()>(serialPresent) : std::function<bool()>(NodePresent),
                WaitLimitMs(options), hooks);
    if (found == WaitResult::TimedOut && options.hasSerial && NodePresent())
    {
        Say(err, NoSuchSerial(options.serial));
        return dxEXIT_NO_NODE;
    }
    if (found == WaitResult::Interrupted)
    {
        Say(err, _("interrupted while waiting for a Kobli"));
        return StopCode(hooks);
    }
    if (found == WaitResult::TimedOut)
    {
        Say(err, _("no Kobli found"));
        return dxEXIT_NO_NODE;
    }
    if (const int rc = dxChooseNode(kobli, options, err))
        return rc;
    if (kobli.Connect() == dxConnectStep::NoNode)
    {
        if (kobli.PickedNodeAbsent())
            Say(err, NoSuchSerial(options.serial));
        else if (kobli.m_State == dxKOBLI_NOT_ACCESSIBLE)
            Say(err, OpenFailureText(kobli.GetOpenError(), true));
        else
            Say(err, _("no Kobli found (it went away)"));
        return dxEXIT_NO_NODE;
    }
    if (!kobli.IsConnected())
    {
        Say(err, kobli.GetReadError().empty()
                     ? _("the Kobli could not be read")
                     : wxString::Format(_("the Kobli could not be read: %s"), dxFromBytes(kobli.GetReadError())));
        return dxEXIT_NO_NODE;
    }
    return dxEXIT_OK;
}

// Takes the connected node for this program alone and reads it again under the
// lock, so that no other program's record lands between this read and the
// programming and its check (a lost update). The lock lasts until the link closes.
int LockNode(dxKobli& kobli, std::ostream& err, const dxHeadlessHooks& hooks)
{
    const dxHidLock lock = kobli.GetHid().Lock(hooks.lockWaitMs, hooks.pause, hooks.pollMs);
    if (hooks.interrupted())
    {
        Say(err, _("interrupted while waiting for the Kobli"));
        return StopCode(hooks);
    }
    if (lock == dxHidLock::Busy)
    {
        Say(err, _("a Kobli is present but busy: another program is using it"));
        return dxEXIT_NO_NODE;
    }
    if (lock != dxHidLock::Taken || !kobli.ReadFromDevice())
    {
        Say(err, _("the Kobli could not be read"));
        return dxEXIT_NO_NODE;
    }
    return dxEXIT_OK;
}

// The file of --write or --verify loaded into `kobli`; dxEXIT_BAD_INPUT with the
// message written when it cannot be used.
int LoadFile(dxKobli& kobli, const dxOptions& options, std::ostream& err)
{
    if ((options.command != dxCommand::Write && options.command != dxCommand::Verify) || options.file.empty())
        return dxEXIT_OK;
    const dxConfigResult loaded = dxLoadConfiguration(kobli, FilePath(options.file));
    if (!loaded.Ok())
    {
        err << "kobli-setup: " << FileMessage(loaded) << '\n';
        return dxEXIT_BAD_INPUT;
    }
    return dxEXIT_OK;
}

// A refusal of what the user asked for, in the words of the command: --verify
// compares nothing, the others program nothing.
std::string NothingDone(const dxOptions& options, const std::string& message)
{
    if (options.command != dxCommand::Verify)
        return dxNothingProgrammed(message);
    if (message.find('\n') == std::string::npos)
        return dxBytes(
            wxString::Format(_("%s; the Kobli cannot hold this, so it was not compared"), dxFromBytes(message)));
    return message + "\n" + dxBytes(_("The Kobli cannot hold these settings, so it was not compared."));
}

// Checks the file and the settings before any node is touched, on a scratch object.
int CheckInputs(const dxOptions& options, std::ostream& err)
{
    dxKobli scratch;
    if (const int rc = LoadFile(scratch, options, err))
        return rc;
    // Only the keys and the form of the values can be judged here; what depends on
    // the node's other settings is checked again once it has been read.
    const std::string error = dxApplySettings(scratch, options.settings, false);
    if (!error.empty())
    {
        err << "kobli-setup: " << error << '\n';
        return dxEXIT_BAD_INPUT;
    }
    return dxEXIT_OK;
}

// Loads the file (if any) and the settings on top of what the node holds. Reading
// judges only the settings given, not what the node holds (RefusedOnNode).
int ApplyInputs(dxKobli& kobli, const dxOptions& options, const std::vector<std::string>& settings, std::ostream& err)
{
    if (const int rc = LoadFile(kobli, options, err))
        return rc;
    const std::string error = dxApplySettings(kobli, settings, options.command != dxCommand::Read);
    if (!error.empty())
    {
        err << "kobli-setup: " << NothingDone(options, error) << '\n';
        return dxEXIT_BAD_INPUT;
    }
    return dxEXIT_OK;
}

// Reading is how a node is backed up and inspected, so a node holding values that
// could not be programmed back (set by other means, an erased record) is still read,
// printed and saved as it is; each such value is named on `err`. True when any was.
bool RefusedOnNode(const dxKobli& kobli, const std::vector<std::string>& settings, std::ostream& err)
{
    bool any = false;
    for (const dxKobliProblem& problem : kobli.RefusedNodeValues())
    {
        // A value the user replaced with --set is no longer what is printed or saved.
        const std::string key = dxFieldKey(problem.field);
        if (std::any_of(settings.begin(), settings.end(),
                        [&key](const std::string& s) { return s.compare(0, key.size() + 1, key + "=") == 0; }))
            continue;
        Say(err, wxString::Format(_("warning: the Kobli holds a value that cannot be programmed: %s"),
                                  dxFromBytes(dxShown(dxProblemText(problem)))));
        any = true;
    }
    return any;
}

int RunSingle(const dxOptions& options, std::ostream& out, std::ostream& err, const dxHeadlessHooks& hooks)
{
    if (const int rc = CheckInputs(options, err))
        return rc;
    dxKobli kobli;
    if (const int rc = ConnectNode(kobli, options, err, hooks))
        return rc;
    if (options.command == dxCommand::Write)
        if (const int rc = LockNode(kobli, err, hooks))
            return rc;
    const std::vector<dxSettingValue> onNode = dxDescribeSettings(kobli);
    if (const int rc = ApplyInputs(kobli, options, options.settings, err))
        return rc;
    const std::vector<dxSettingValue> wanted = dxDescribeSettings(kobli);
    const std::vector<std::string> changes = dxSettingDifferences(onNode, wanted);

    switch (options.command)
    {
    case dxCommand::Read:
    {
        const int rc = RefusedOnNode(kobli, options.settings, err) ? dxEXIT_READ_REFUSED : dxEXIT_OK;
        if (options.file.empty())
        {
            if (options.json)
                out << dxJsonText(dxSettingsJson(kobli)) << '\n';
            else
                out << dxSettingsText(kobli);
            return rc;
        }
        else
        {
            const dxConfigResult saved = dxSaveConfiguration(kobli, FilePath(options.file));
            if (!saved.Ok())
            {
                err << "kobli-setup: " << FileMessage(saved) << '\n';
                return dxEXIT_BAD_INPUT;
            }
            Say(err, wxString::Format(changes.empty()
                                          ? _("saved serial %u to %s")
                                          : _("saved serial %u to %s with your changes; the Kobli was not programmed"),
                                      unsigned(kobli.m_SerialNumber), dxFromBytes(bxPathBytes(saved.path))));
            return rc;
        }
    }
    case dxCommand::Verify:
        for (const std::string& line : changes)
            out << line << '\n';
        if (!changes.empty())
        {
            Say(err, wxString::Format(wxPLURAL("the Kobli differs from %s in %zu setting",
                                               "the Kobli differs from %s in %zu settings", changes.size()),
                                      dxFromBytes(options.file), changes.size()));
            return dxEXIT_PROGRAM;
        }
        Say(err, wxString::Format(_("the Kobli matches %s"), dxFromBytes(options.file)));
        return dxEXIT_OK;
    default:
        break;
    }

    for (const std::string& line : changes)
        out << line << '\n';
    if (options.checkNetwork && kobli.IsProgrammable())
        dxAdviseReachability(kobli.BuildRecord(), err);
    const dxProgramResult result = kobli.ProgramAndVerify();
    if (!result.Ok())
    {
        err << "kobli-setup: " << dxProgramFailure(result) << '\n';
        return dxProgramExitCode(result);
    }
    Say(err, wxString::Format(changes.empty() ? _("programmed and verified serial %u (nothing changed)")
                                              : _("programmed and verified serial %u"),
                              unsigned(kobli.m_SerialNumber)));
    if (options.checkNetwork)
        return dxRunNetworkCheck(kobli.GetRecord(), options, out, err, hooks);
    return dxEXIT_OK;
}

// --check-network alone: the node read over USB (waiting as --wait allows), then
// checked on the network.
int RunCheckNetworkAlone(const dxOptions& options, std::ostream& out, std::ostream& err, const dxHeadlessHooks& hooks)
{
    dxKobli kobli;
    if (const int rc = ConnectNode(kobli, options, err, hooks))
        return rc;
    return dxRunNetworkCheck(kobli.GetRecord(), options, out, err, hooks);
}

}  // namespace dxHeadless
