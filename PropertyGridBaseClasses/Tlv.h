// Compact tag-length-value byte stream for property values.
//
// Format: a sequence of items; a finished top-level stream ends with one 0x00 byte.
// An item is a header byte (low nibble: tag step from the previous item's tag; high
// nibble: value length), then up to four big-endian extension bytes for the tag step,
// then up to four for the length, then the value. A nibble below 12 is the number
// itself; 12..15 mean that 1..4 extension bytes hold it. Tags are positive and
// strictly increasing; the byte 0x10 resets the current tag to 0. Any other header
// with tag step 0 (0x00 included) ends the stream.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

class bxTlv
{
public:
    // The longest text that WriteText accepts, in UTF-8 bytes.
    static constexpr size_t kMaxText = 400;

    // A writer over buffer[0, capacity): the buffer (not owned) is zero-filled.
    // Named functions rather than constructors: a writer wipes its buffer, so which of
    // the two a stream is must never hang on the constness of a pointer.
    static bxTlv Writer(unsigned char* buffer, size_t capacity);
    // A reader over bytes[0, length) (not owned). It never reads outside that range,
    // whatever the bytes are: a truncated or malformed item ends the stream.
    static bxTlv Reader(const unsigned char* bytes, size_t length);
    // An empty reader (Next answers false at once).
    bxTlv();

    bool IsWriter() const { return m_Writer; }

    // ---- writing ---------------------------------------------------------------------
    // Each write appends one item under `tag` (> 0). A tag not above the current one is
    // preceded by the reset byte 0x10. A write that would not fit in the capacity (or an
    // invalid tag, or a text above kMaxText bytes, or a nested stream open on this one)
    // fails: it returns false and writes nothing; what was written before stays.
    // Integers use the fewest big-endian bytes that hold the signed value (1 to 4).
    bool WriteInt(int tag, int32_t value);
    bool WriteText(int tag, const wxString& text);
    bool WriteBytes(int tag, const void* data, size_t length);

    // Opens a nested writer for `tag`: it writes into this stream's buffer from 10
    // bytes beyond the current position. Close() it before writing here again; until
    // then writes to this stream fail. The nested stream must not outlive this one.
    bxTlv OpenNested(int tag);
    // A nested writer: writes its item (header and content) into the parent. False when
    // it does not fit or this is not an open nested writer.
    bool Close();
    // A top-level writer: appends the terminating 0x00 and returns the finished length in
    // bytes, or -1 when the terminator does not fit. A failed write leaves the
    // earlier items readable; HasFailed tells. A nested writer has no terminator:
    // it returns its length so far. A reader returns -1.
    int Finish();
    // Bytes written so far (the position).
    size_t GetLength() const { return m_Pos; }
    // Whether any write on this stream, or on a writer nested in it, has failed.
    bool HasFailed() const { return m_Failed; }

    // ---- reading ---------------------------------------------------------------------
    // Advances to the next item. False at the end of the stream, at its end of bytes, or
    // at the first malformed or truncated item (reading then stays stopped).
    bool Next();
    // Makes the item with `tag` current: searches from the start when `tag` is below
    // the current tag, else onwards. False when no item has that tag.
    bool Find(int tag);
    // Back to the start (before the first item).
    void Rewind();
    // A reader over the current item's value (an empty reader when there is none).
    bxTlv OpenNestedReader();

    // The current item (valid after Next or Find answered true).
    int GetTag() const { return m_Tag; }
    size_t GetValueLength() const { return m_ValueLength; }
    const unsigned char* GetValue() const { return m_Value; }
    // The value as a signed integer: big-endian, sign-extended from its 1 to 4 bytes;
    // an empty value is 0; of a longer value the last four bytes count.
    int32_t GetInt() const;
    // The value as UTF-8 text through a zero-filled buffer of `bufferSize` bytes, so at
    // most bufferSize - 1 bytes are taken; undecodable bytes give an empty text.
    wxString GetText(size_t bufferSize = 512) const;

    // The stream a nested writer closes into or a nested reader was opened on; null for
    // a top-level stream.
    const bxTlv* GetParent() const { return m_Parent; }

private:
    bool Fits(size_t bytes) const;
    // Marks this stream and every stream it is nested in as failed.
    void Fail();
    bool PrepareItem(int tag, size_t length, unsigned char* header, size_t* headerSize);

    unsigned char* m_Out = nullptr;       // writer's buffer
    const unsigned char* m_In = nullptr;  // reader's bytes
    size_t m_Capacity = 0;
    size_t m_Pos = 0;
    bool m_Writer = false;
    int m_Tag = 0;
    size_t m_ValueLength = 0;
    const unsigned char* m_Value = nullptr;
    bool m_HasItem = false;  // reader: an item is current
    bool m_Stopped = false;  // reader met the end or a fault
    bool m_Failed = false;
    bool m_NestedOpen = false;  // writer: a nested writer on this one is open
    bool m_Closable = false;    // nested writer that has not been closed yet
    bxTlv* m_Parent = nullptr;
    int m_NestedTag = 0;
};
