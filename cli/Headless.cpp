#include "cli/HeadlessSteps.h"

namespace dxHeadless {

// One message on standard error, after the program's name.
void Say(std::ostream& err, const wxString& message)
{
    err << "kobli-setup: " << dxBytes(message) << '\n';
}

int StopCode(const dxHeadlessHooks& hooks)
{
    return hooks.stopCode ? hooks.stopCode() : dxEXIT_INTERRUPTED;
}

}  // namespace dxHeadless

using namespace dxHeadless;

std::string dxProgramFailure(const dxProgramResult& result)
{
    std::string text;
    switch (result.status)
    {
    case dxProgramResult::Programmed:
        break;
    case dxProgramResult::NotConnected:
        text = dxBytes(_("program: the Kobli is not connected"));
        break;
    case dxProgramResult::SendFailed:
        text = dxBytes(_("program: the node refused the settings"));
        break;
    case dxProgramResult::ReadBackFailed:
        text = dxBytes(_("verify: the node could not be read back"));
        break;
    case dxProgramResult::InvalidSettings:
    {
        std::vector<std::string> problems;
        for (const dxKobliProblem& problem : result.problems)
            problems.push_back(dxProblemText(problem));
        text = dxNothingProgrammed(dxProblemList(problems));
        break;
    }
    case dxProgramResult::NotKept:
        for (dxKobliField field : result.notKept)
            text += (text.empty() ? "" : ", ") + dxFieldKey(field);
        text = dxBytes(wxString::Format(_("verify: the node did not keep %s"), dxFromBytes(text)));
        break;
    }
    return text;
}

int dxProgramExitCode(const dxProgramResult& result)
{
    if (result.Ok())
        return dxEXIT_OK;
    return result.status == dxProgramResult::InvalidSettings ? dxEXIT_BAD_INPUT : dxEXIT_PROGRAM;
}

int dxRunHeadless(const dxOptions& options, std::ostream& out, std::ostream& err, const dxHeadlessHooks& hooks)
{
    switch (options.command)
    {
    case dxCommand::List:
        return RunList(options, out, err);
    case dxCommand::Write:
        if (options.repeat)
            return RunLoop(options, out, err, hooks);
        return RunSingle(options, out, err, hooks);
    case dxCommand::Read:
    case dxCommand::Verify:
        return RunSingle(options, out, err, hooks);
    case dxCommand::Discover:
        return dxRunDiscover(options, out, err, hooks);
    case dxCommand::CheckNetwork:
        if (options.hasRig)
            return dxRunRigNetworkCheck(options, out, err, hooks);
        return RunCheckNetworkAlone(options, out, err, hooks);
    case dxCommand::RigCheck:
        return dxRunRigCheck(options, out, err);
    case dxCommand::Wizard:
        break;
    }
    return dxEXIT_USAGE;
}

std::string dxFileMessage(const wxString& message, const wxString& path, bool oneLine)
{
    // The message may quote values from the file: it is shown safely, each of its
    // lines (or all of it as one), so that none can add a line or send a terminal an escape.
    const std::string lines = dxToUtf8(message);
    std::string text;
    for (std::size_t from = 0;;)
    {
        const std::size_t end = oneLine ? std::string::npos : lines.find('\n', from);
        text += dxShown(lines.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos)
            break;
        text += '\n';
        from = end + 1;
    }
    // The file's name is the user's own argument, shown with the bytes it has
    // (unless it holds control characters, which stay escaped).
    const std::string shown = dxToUtf8(path);
    const std::string bytes = bxPathBytes(path);
    if (!shown.empty() && shown != bytes && dxShown(shown) == shown)
        for (std::size_t at = text.find(shown); at != std::string::npos; at = text.find(shown, at + bytes.size()))
            text.replace(at, shown.size(), bytes);
    return text;
}
