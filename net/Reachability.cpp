/*
 * Turns a node's static address and mask, and this computer's interface list, into a verdict and a
 * sentence or two of advice, without sending any traffic. dxCheckReachability tests in order: a
 * DHCP node, no interfaces at all, an interface that shares the node's network under both masks,
 * and otherwise unreachable. In the unreachable case it builds the advice from the three helpers:
 * dxNetworkText for exact networks, dxNetworkPattern for networks as the user reads them, and
 * dxSuggestHostAddress for an example address. Every function depends only on its arguments.
 */
#include "net/Reachability.h"

#include "device/KobliRecord.h"
#include "net/ArtNet.h"

#include <wx/intl.h>

namespace {

bool Usable(std::uint32_t candidate, std::uint32_t ip, std::uint32_t mask)
{
    const std::uint32_t net = ip & mask;
    return (candidate & mask) == net && candidate != ip && candidate != net && candidate != (net | ~mask);
}

}  // namespace

std::uint32_t dxSuggestHostAddress(std::uint32_t ip, std::uint32_t mask)
{
    const std::uint32_t candidates[] = {(ip & 0xFFFFFF00u) | 200u, (ip & 0xFFFFFF00u) | 201u, (ip & mask) + 1,
                                        (ip & mask) + 2};
    for (std::uint32_t c : candidates)
        if (Usable(c, ip, mask))
            return c;
    return 0;
}

wxString dxNetworkText(std::uint32_t address, std::uint32_t mask)
{
    // A negative prefix marks a mask with gaps, which is written out in full.
    const int prefix = dxMaskPrefix(mask);
    if (prefix >= 0)
        return dxIpToString(address) + wxString::Format("/%d", prefix);
    // TRANSLATORS: an address and a subnet mask that is no prefix length, as in
    // "10.1.2.3 mask 255.0.255.0".
    return wxString::Format(_("%s mask %s"), dxIpToString(address), dxIpToString(mask));
}

wxString dxNetworkPattern(std::uint32_t address, std::uint32_t mask)
{
    const int prefix = dxMaskPrefix(mask);
    const std::uint32_t net = address & mask;
    if (prefix == 8 || prefix == 16 || prefix == 24)
    {
        wxString text;
        for (int i = 0; i < 4; ++i)
        {
            if (i)
                text += '.';
            text += i * 8 < prefix ? wxString::Format("%u", (net >> (24 - 8 * i)) & 0xFF) : wxString("x");
        }
        return text;
    }
    return dxNetworkText(net, mask);
}

dxReachability dxCheckReachability(std::uint32_t ip, std::uint32_t mask, bool dynamic,
                                   const std::array<std::uint8_t, 6>& mac,
                                   const std::vector<dxNetInterface>& interfaces, bool programmed)
{
    // kind defaults to Reachable; every branch below sets it explicitly.
    dxReachability r;
    // For a DHCP node, ip and mask are not looked at; the text names the MAC instead.
    if (dynamic)
    {
        r.kind = dxReachability::Dynamic;
        r.text = wxString::Format(_("The Kobli takes its address from a DHCP server on its network; the check finds "
                                    "it by its hardware address, %s."),
                                  wxString::FromUTF8(dxMacText(mac).c_str()));
        return r;
    }
    if (interfaces.empty())
    {
        r.kind = dxReachability::NoInterface;
        r.text = _("This computer has no network connection up (other than to itself). Connect it to the Kobli's "
                   "network.");
        return r;
    }
    for (const dxNetInterface& i : interfaces)
    {
        // Either side's mask decides: both must see the other as a neighbour.
        if ((i.address & mask) == (ip & mask) && i.Contains(ip))
        {
            r.kind = dxReachability::Reachable;
            r.text =
                wxString::Format(programmed ? _("This computer (%s) is in the Kobli's network: the Kobli is at %s.")
                                            : _("This computer (%s) is in the Kobli's network: the Kobli will be "
                                                "at %s."),
                                 dxNetworkText(i.address, i.mask), dxNetworkText(ip, mask));
            return r;
        }
    }
    r.kind = dxReachability::Unreachable;
    // The networks as a list in a sentence of its own for one and for several, so
    // that no language has to join its words the English way.
    wxString mine, theirs;
    // Both lists follow interface order and are joined with commas: mine in address/prefix form,
    // theirs as patterns.
    for (std::size_t n = 0; n < interfaces.size(); ++n)
    {
        mine += (n == 0 ? wxString() : wxString(", ")) + dxNetworkText(interfaces[n].address, interfaces[n].mask);
        theirs += (n == 0 ? wxString() : wxString(", ")) + dxNetworkPattern(interfaces[n].address, interfaces[n].mask);
    }
    // count picks the singular or plural form in each wxPLURAL below.
    const std::size_t count = interfaces.size();
    const wxString where = dxNetworkText(ip, mask);
    r.text =
        wxString::Format(programmed ? wxPLURAL("This computer has %s; the Kobli is at %s.",
                                               "This computer has the networks %s; the Kobli is at %s.", count)
                                    : wxPLURAL("This computer has %s; the Kobli will be at %s.",
                                               "This computer has the networks %s; the Kobli will be at %s.", count),
                         mine, where);
    // When the node's network has no room (0 for a /31 or /32), the advice only asks for a new
    // address for the Kobli.
    const std::uint32_t host = dxSuggestHostAddress(ip, mask);
    if (host)
        r.text += " " + wxString::Format(wxPLURAL("Give this computer an address such as %s with mask %s, or the "
                                                  "Kobli one in %s.",
                                                  "Give this computer an address such as %s with mask %s, or the "
                                                  "Kobli one in any of %s.",
                                                  count),
                                         dxIpToString(host), dxIpToString(mask), theirs);
    else
        r.text += " " + wxString::Format(wxPLURAL("Give the Kobli an address in %s.",
                                                  "Give the Kobli an address in any of %s.", count),
                                         theirs);
    return r;
}
