// Input: one datagram as it arrives on UDP 6454. Checked: the parser reads within the
// datagram and accepts only an ArtPollReply of at least 207 bytes; names are valid
// UTF-8 without control characters; what it took survives building and parsing again
// (the names as far as their fields hold them); grouping never loses a node.
#include "net/ArtNet.h"

#include <cstdlib>
#include <cstring>

namespace {
void Check(bool ok)
{
    if (!ok)
        std::abort();
}

void CheckName(const std::string& name)
{
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        Check(c >= 0x20 && c != 0x7F);
        if (c >= 0x80)
        {
            // Two-byte sequences of Latin-1 characters only.
            Check((c == 0xC2 || c == 0xC3) && i + 1 < name.size());
            const unsigned char next = static_cast<unsigned char>(name[++i]);
            Check((next & 0xC0) == 0x80);
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly `size` bytes, so that the sanitizer sees any read beyond them.
    std::uint8_t* copy = static_cast<std::uint8_t*>(std::malloc(size ? size : 1));
    if (size)
        std::memcpy(copy, data, size);
    dxArtPollReply reply;
    const dxReplyParse result = dxParseArtPollReply(size ? copy : nullptr, size, reply);
    if (result == dxReplyParse::Ok)
    {
        Check(size >= dxARTPOLLREPLY_MIN_SIZE);
        Check(std::memcmp(copy, "Art-Net", 8) == 0 && copy[8] == 0x00 && copy[9] == 0x21);
        Check(reply.hasArtNet4Fields == (size >= 213));
        CheckName(reply.shortName);
        CheckName(reply.longName);
        const std::vector<std::uint8_t> rebuilt = dxBuildArtPollReply(reply);
        dxArtPollReply again;
        Check(dxParseArtPollReply(rebuilt.data(), rebuilt.size(), again) == dxReplyParse::Ok);
        Check(again.ip == reply.ip && again.mac == reply.mac && again.version == reply.version);
        Check(again.portTypes == reply.portTypes && again.swIn == reply.swIn && again.swOut == reply.swOut);
        Check(reply.shortName.rfind(again.shortName, 0) == 0);

        dxArtNetNodeList list;
        list.Add(reply, 1);
        list.Add(again, 2);
        Check(list.Size() == 1 && list.Nodes()[0].ports.size() <= 8);
    }
    else
        Check(reply.shortName.empty() && reply.ip == 0);
    std::free(copy);
    return 0;
}
