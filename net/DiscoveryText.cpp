#include "net/DiscoveryText.h"

#include "Object/Utf8.h"

#include <wx/intl.h>

namespace {

// Which of the port and the system's text a row's wording takes, in that order.
enum class Takes
{
    Nothing,
    Error,
    Port,
    PortAndError,
};

struct Row
{
    dxDiscoveryResult::Status status;
    bool portInUse;  // PortUnavailable only: another program holds the port
    const char* sentence;
    Takes sentenceTakes;
    const char* clause;
    Takes clauseTakes;
};

// clang-format off
const Row ROWS[] = {
    {dxDiscoveryResult::NoInterface, false,
     // The window says why, and what to do, in its advice above the status.
     wxTRANSLATE("Nothing was sent."), Takes::Nothing,
     wxTRANSLATE("this computer has no network interface up (other than loopback); nothing was sent"), Takes::Nothing},
    {dxDiscoveryResult::InterfaceError, false,
     wxTRANSLATE("The network connections of this computer cannot be listed: %s"), Takes::Error,
     wxTRANSLATE("the network interfaces cannot be listed: %s"), Takes::Error},
    {dxDiscoveryResult::PortUnavailable, true,
     wxTRANSLATE("UDP port %d is taken by another program that does not share it (another Art-Net program?). Close it "
                 "and check again."), Takes::Port,
     wxTRANSLATE("UDP port %d is taken by another program that does not share it (another Art-Net program?); close it "
                 "and try again (%s)"), Takes::PortAndError},
    {dxDiscoveryResult::PortUnavailable, false,
     wxTRANSLATE("UDP port %d cannot be opened: %s"), Takes::PortAndError,
     wxTRANSLATE("UDP port %d cannot be opened: %s"), Takes::PortAndError},
    {dxDiscoveryResult::SocketFailed, false,
     wxTRANSLATE("Listening on the network failed: %s"), Takes::Error,
     wxTRANSLATE("listening on the network failed: %s"), Takes::Error},
};
// clang-format on

wxString Fill(const char* wording, Takes takes, const dxDiscoveryResult& result, dxTextForm form)
{
    const wxString text = wxGetTranslation(wording);
    // The command line keeps the system's bytes as they came; the window shows text.
    const wxString error = form == dxTextForm::Clause ? dxFromBytes(result.error) : dxFromUtf8(result.error);
    switch (takes)
    {
    case Takes::Nothing:
        return text;
    case Takes::Error:
        return wxString::Format(text, error);
    case Takes::Port:
        return wxString::Format(text, int(dxARTNET_PORT));
    case Takes::PortAndError:
        return wxString::Format(text, int(dxARTNET_PORT), error);
    }
    return text;
}

}  // namespace

wxString dxDiscoveryProblem(const dxDiscoveryResult& result, dxTextForm form)
{
    for (const Row& row : ROWS)
        if (row.status == result.status &&
            (row.status != dxDiscoveryResult::PortUnavailable || row.portInUse == result.portInUse))
            return form == dxTextForm::Sentence ? Fill(row.sentence, row.sentenceTakes, result, form)
                                                : Fill(row.clause, row.clauseTakes, result, form);
    return wxString();
}
