#include "Object/Utf8.h"

namespace {
// One converter for both directions, so that what one keeps the other gives back.
const wxMBConvUTF8& Exact()
{
    static const wxMBConvUTF8 exact(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return exact;
}
}  // namespace

wxString dxFromBytes(const std::string& bytes)
{
    return wxString(bytes.c_str(), Exact());
}

std::string dxBytes(const wxString& text)
{
    const wxCharBuffer buffer = text.mb_str(Exact());
    return buffer.data() ? std::string(buffer.data(), buffer.length()) : std::string();
}

std::string dxToUtf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

wxString dxFromUtf8(const std::string& bytes)
{
    return wxString::FromUTF8(bytes.c_str());
}
