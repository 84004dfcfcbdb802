/*
 * Implements one stream type that either writes into a caller's buffer or reads through given
 * bytes. Each write builds its item header in PrepareItem from the step between its tag and the
 * last written tag, then copies the header and value at the position; m_Tag advances only when the
 * write succeeds. A nested writer borrows the parent's buffer ten bytes past the parent's
 * position, which leaves room for any header, and Close moves its content down behind the real
 * header; the parent refuses writes in the meantime. Failures mark every enclosing stream through
 * m_Parent, and on the reading side Next decodes headers while Find relies on tags rising between
 * resets.
 */
#include "PropertyGridBaseClasses/Tlv.h"

#include <climits>
#include <cstring>

namespace {
// Header nibble and number of extension bytes for a tag step or a length.
void Code(uint32_t number, unsigned* nibble, size_t* extra)
{
    // Examples: 5 gives nibble 5 and no extension; 12 gives nibble 12 and one byte; 300 gives
    // nibble 13 and two bytes, 0x01 0x2C. The formula 11 + extra maps 1 to 4 extension bytes onto
    // nibbles 12 to 15.
    if (number < 12)
        *extra = 0;
    else if (number <= 0xFFu)
        *extra = 1;
    else if (number <= 0xFFFFu)
        *extra = 2;
    else if (number <= 0xFFFFFFu)
        *extra = 3;
    else
        *extra = 4;
    *nibble = *extra == 0 ? number : static_cast<unsigned>(11 + *extra);
}

void PutBigEndian(unsigned char* out, uint32_t number, size_t bytes)
{
    // Writes the low `bytes` bytes of number, most significant first.
    for (size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<unsigned char>(number >> (8 * (bytes - 1 - i)));
}

// Largest header: reset byte, header byte, four tag-step and four length bytes.
constexpr size_t kMaxHeader = 10;
}  // namespace

bxTlv bxTlv::Writer(unsigned char* buffer, size_t capacity)
{
    bxTlv writer;
    writer.m_Writer = true;
    writer.m_Out = buffer;
    // A null buffer gives capacity 0, so every write fails Fits.
    writer.m_Capacity = buffer ? capacity : 0;
    // This wipe is what lets OpenNested skip clearing and keeps the unused tail zero.
    if (writer.m_Capacity)
        std::memset(buffer, 0, writer.m_Capacity);
    return writer;
}

bxTlv bxTlv::Reader(const unsigned char* bytes, size_t length)
{
    bxTlv reader;
    reader.m_In = bytes;
    reader.m_Capacity = bytes ? length : 0;
    return reader;
}

bxTlv::bxTlv() = default;

bool bxTlv::Fits(size_t bytes) const
{
    // Checking m_Pos first keeps the subtraction from wrapping.
    return m_Pos <= m_Capacity && bytes <= m_Capacity - m_Pos;
}

bool bxTlv::PrepareItem(int tag, size_t length, unsigned char* header, size_t* headerSize)
{
    // A length beyond 32 bits cannot be coded in four extension bytes.
    if (tag <= 0 || length > 0xFFFFFFFFu)
        return false;
    size_t at = 0;
    uint32_t step = static_cast<uint32_t>(tag - m_Tag);
    // A tag that does not rise cannot be a positive step, so the reset byte sends the tag back to
    // 0 and the step becomes the tag itself. After tag 7, tag 3 writes 0x10 and then a step of 3.
    // Ordinary steps are at least 1, so 0x10 never occurs as an item header.
    if (tag <= m_Tag)
    {
        header[at++] = 0x10;
        step = static_cast<uint32_t>(tag);
    }
    unsigned stepNibble = 0, lengthNibble = 0;
    size_t stepBytes = 0, lengthBytes = 0;
    Code(step, &stepNibble, &stepBytes);
    Code(static_cast<uint32_t>(length), &lengthNibble, &lengthBytes);
    // For example, tag 5 after tag 3 with a two-byte value gives step 2, length 2, header 0x22 and
    // no extension bytes.
    header[at++] = static_cast<unsigned char>(lengthNibble << 4 | stepNibble);
    PutBigEndian(header + at, step, stepBytes);
    at += stepBytes;
    PutBigEndian(header + at, static_cast<uint32_t>(length), lengthBytes);
    at += lengthBytes;
    *headerSize = at;
    return true;
}

void bxTlv::Fail()
{
    // A lost item anywhere makes the whole stream wrong, not just its block.
    for (bxTlv* stream = this; stream; stream = stream->m_Parent)
        stream->m_Failed = true;
}

bool bxTlv::WriteBytes(int tag, const void* data, size_t length)
{
    unsigned char header[kMaxHeader];
    size_t headerSize = 0;
    // Any refusal fails this stream and every parent, and leaves the position and the current tag
    // unchanged, so earlier items still form a valid stream.
    if (!m_Writer || m_NestedOpen || !m_Out || (length && !data) || !PrepareItem(tag, length, header, &headerSize) ||
        !Fits(headerSize) || !Fits(headerSize + length))
    {
        Fail();
        return false;
    }
    std::memcpy(m_Out + m_Pos, header, headerSize);
    if (length)
        std::memcpy(m_Out + m_Pos + headerSize, data, length);
    m_Pos += headerSize + length;
    m_Tag = tag;
    return true;
}

bool bxTlv::WriteInt(int tag, int32_t value)
{
    size_t bytes = 4;
    // For example, 200 needs two bytes, 0x00 0xC8, because one byte would read back as -56. The
    // value -1 takes one byte, 0xFF.
    if (value >= -128 && value <= 127)
        bytes = 1;
    else if (value >= -32768 && value <= 32767)
        bytes = 2;
    else if (value >= -8388608 && value <= 8388607)
        bytes = 3;
    unsigned char data[4];
    PutBigEndian(data, static_cast<uint32_t>(value), bytes);
    return WriteBytes(tag, data, bytes);
}

bool bxTlv::WriteText(int tag, const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    // The limit counts UTF-8 bytes, so a text with fewer characters can still exceed it.
    if (utf8.length() > kMaxText)
    {
        Fail();
        return false;
    }
    return WriteBytes(tag, utf8.data(), utf8.length());
}

bxTlv bxTlv::OpenNested(int tag)
{
    bxTlv nested;
    nested.m_Writer = true;
    // A refused nested writer has no buffer and no parent, so its writes fail and its Close
    // answers false; this stream is marked failed here.
    if (!m_Writer || m_NestedOpen || !m_Out || tag <= 0)
    {
        nested.m_Failed = true;
        Fail();
        return nested;
    }
    const size_t remaining = m_Capacity - m_Pos;
    // Ten bytes are held back for the header that Close writes. With ten or fewer bytes left, the
    // nested writer gets no room at all.
    nested.m_Capacity = remaining > kMaxHeader ? remaining - kMaxHeader : 0;
    nested.m_Out = nested.m_Capacity ? m_Out + m_Pos + kMaxHeader : nullptr;
    // Everything past a writer's position is zero already (the writer wiped its buffer
    // and Close clears what it moves down), so opening costs nothing per byte left.
    nested.m_Parent = this;
    nested.m_NestedTag = tag;
    nested.m_Closable = true;
    // Blocks writes here until Close, because they would land where the nested content sits.
    m_NestedOpen = true;
    return nested;
}

bool bxTlv::Close()
{
    if (!m_Closable || !m_Parent)
        return false;
    m_Closable = false;
    bxTlv& parent = *m_Parent;
    parent.m_NestedOpen = false;
    unsigned char* at = parent.m_Out + parent.m_Pos;
    const size_t length = m_Pos;
    unsigned char header[kMaxHeader];
    size_t headerSize = 0;
    // The item length is the nested writer's position, so items it wrote before any failure of its
    // own are still moved up.
    if (!parent.PrepareItem(m_NestedTag, length, header, &headerSize) || !parent.Fits(headerSize + length))
    {
        // Leave the parent's unused space zero, as an unfinished writer expects.
        const size_t used = kMaxHeader + length;
        // Clears the whole region the nested writer used, including its content at offset ten, or
        // up to the end of the buffer when that region runs past it.
        std::memset(at, 0, parent.Fits(used) ? used : parent.m_Capacity - parent.m_Pos);
        parent.Fail();
        return false;
    }
    std::memcpy(at, header, headerSize);
    if (length)
        std::memmove(at + headerSize, at + kMaxHeader, length);
    parent.m_Pos += headerSize + length;
    const size_t room = parent.m_Capacity - parent.m_Pos;
    // Zeros the stale bytes left after the moved content, which lie within the ten bytes past the
    // new position. For example, a two-byte header and five bytes of content moved from 10..14
    // down to 2..6 leave stale bytes 7..14, and these are cleared.
    std::memset(parent.m_Out + parent.m_Pos, 0, room < kMaxHeader ? room : kMaxHeader);
    parent.m_Tag = m_NestedTag;
    return true;
}

int bxTlv::Finish()
{
    if (!m_Writer)
        return -1;
    // A nested writer's item is completed by Close, so it gets no terminator.
    if (m_Parent)
        return static_cast<int>(m_Pos);
    if (m_NestedOpen || !m_Out || !Fits(1))
    {
        Fail();
        return -1;
    }
    // The zero byte has tag-step nibble 0, which Next reads as the end.
    m_Out[m_Pos++] = 0;
    return static_cast<int>(m_Pos);
}

bool bxTlv::Next()
{
    if (m_Writer || m_Stopped)
        return false;
    m_HasItem = false;
    // Works on a local position and tag and commits them only when a whole item has been read, so
    // a stop keeps the position after the last good item.
    size_t pos = m_Pos;
    // Wider than int, so a sum of steps above INT_MAX can be caught.
    long long tag = m_Tag;
    auto stop = [this] {
        m_Stopped = true;
        m_Value = nullptr;
        m_ValueLength = 0;
        return false;
    };
    // Reads a nibble's number, taking its extension bytes from `pos` on.
    auto number = [this, &pos](unsigned nibble, uint32_t* out) {
        if (nibble < 12)
        {
            *out = nibble;
            return true;
        }
        const size_t bytes = nibble - 11;
        // pos never exceeds m_Capacity here, so the subtraction cannot wrap.
        if (bytes > m_Capacity - pos)
            return false;
        uint32_t result = 0;
        for (size_t i = 0; i < bytes; ++i)
            result = result << 8 | m_In[pos + i];
        pos += bytes;
        *out = result;
        return true;
    };
    for (;;)
    {
        if (pos >= m_Capacity)
            return stop();
        const unsigned char header = m_In[pos++];
        // 0x10 is the reset written before a tag that does not rise, and it carries no value.
        if (header == 0x10)
        {
            tag = 0;
            continue;
        }
        if ((header & 0x0F) == 0)
            return stop();
        uint32_t step = 0, length = 0;
        // Tag-step extension bytes come before length extension bytes, as PrepareItem writes them.
        // For example, 0x21 after tag 0 is tag 1 with the one-byte value that follows.
        if (!number(header & 0x0F, &step) || !number(header >> 4, &length))
            return stop();
        if (length > m_Capacity - pos)
            return stop();
        tag += step;
        if (tag > INT_MAX)
            return stop();
        m_Tag = static_cast<int>(tag);
        m_Value = m_In + pos;
        m_ValueLength = length;
        m_Pos = pos + length;
        m_HasItem = true;
        return true;
    }
}

bool bxTlv::Find(int tag)
{
    if (m_Writer || tag <= 0)
        return false;
    // A request for the current item is answered without moving.
    if (m_HasItem && m_Tag == tag)
        return true;
    // A stopped reader, or a tag already passed, restarts from the beginning.
    if (m_Stopped || tag < m_Tag)
        Rewind();
    while (Next())
    {
        if (m_Tag == tag)
            return true;
        // Tags rise until a reset, so passing the tag ends the search, and the item it passed
        // stays current.
        if (m_Tag > tag)
            return false;
    }
    return false;
}

void bxTlv::Rewind()
{
    if (m_Writer)
        return;
    m_Pos = 0;
    m_Tag = 0;
    m_HasItem = false;
    m_Stopped = false;
    m_Value = nullptr;
    m_ValueLength = 0;
}

bxTlv bxTlv::OpenNestedReader()
{
    // The nested reader covers exactly the current value; its parent is only reported through
    // GetParent.
    if (m_Writer || !m_HasItem)
        return bxTlv();
    bxTlv nested = Reader(m_Value, m_ValueLength);
    nested.m_Parent = this;
    return nested;
}

int32_t bxTlv::GetInt() const
{
    if (!m_HasItem || m_ValueLength == 0)
        return 0;
    // For example, bytes 0xFF 0x38 build 0xFF38; the top bit is set, so the upper two bytes fill
    // with ones, giving -200.
    const size_t start = m_ValueLength > 4 ? m_ValueLength - 4 : 0;
    const size_t bytes = m_ValueLength - start;
    uint32_t value = 0;
    for (size_t i = start; i < m_ValueLength; ++i)
        value = value << 8 | m_Value[i];
    // Four bytes need no extension, which also avoids shifting by 32.
    if (bytes < 4 && (m_Value[start] & 0x80))
        value |= ~0u << (8 * bytes);
    return static_cast<int32_t>(value);
}

wxString bxTlv::GetText(size_t bufferSize) const
{
    if (!m_HasItem || bufferSize == 0)
        return wxString();
    // For example, with the default of 512 at most 511 bytes are decoded.
    size_t length = m_ValueLength < bufferSize - 1 ? m_ValueLength : bufferSize - 1;
    // The text ends at the first zero byte, as it would in the zero-filled buffer.
    const void* zero = std::memchr(m_Value, 0, length);
    if (zero)
        length = static_cast<const unsigned char*>(zero) - m_Value;
    return wxString::FromUTF8(reinterpret_cast<const char*>(m_Value), length);
}
