#include "Object/SortedPool.h"
#include "PropertyGridBaseClasses/Property.h"

#include <wx/listimpl.cpp>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <iterator>

WX_DEFINE_LIST(bxMarkerList);

// ---- text order ------------------------------------------------------------------------

namespace {

bool IsDigit(wxUniChar c)
{
    return c >= wxT('0') && c <= wxT('9');
}

// A plain decimal number and nothing else: sign, digits, optional fraction, optional
// exponent. Blanks, "inf", "nan" and hexadecimal forms do not count.
bool ReadsAsNumber(const wxString& text, double* value)
{
    const size_t n = text.length();
    size_t i = 0;
    if (i < n && (text[i] == wxT('+') || text[i] == wxT('-')))
        ++i;
    size_t digits = 0;
    while (i < n && IsDigit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == wxT('.'))
    {
        ++i;
        while (i < n && IsDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == wxT('e') || text[i] == wxT('E')))
    {
        ++i;
        if (i < n && (text[i] == wxT('+') || text[i] == wxT('-')))
            ++i;
        size_t exponent = 0;
        while (i < n && IsDigit(text[i]))
            ++i, ++exponent;
        if (exponent == 0)
            return false;
    }
    return i == n && bxParseDouble(text, value);
}

size_t DigitTail(const wxString& text)
{
    size_t tail = text.length();
    while (tail > 0 && IsDigit(text[tail - 1]))
        --tail;
    return tail;
}

// Compares the digit runs a[from..] and b[from..] as integers of any size.
int CompareDigitRuns(const wchar_t* a, size_t aLength, const wchar_t* b, size_t bLength, size_t from)
{
    size_t ia = from, ib = from;
    while (ia + 1 < aLength && a[ia] == L'0')
        ++ia;
    while (ib + 1 < bLength && b[ib] == L'0')
        ++ib;
    const size_t la = aLength - ia, lb = bLength - ib;
    if (la != lb)
        return la < lb ? -1 : 1;
    for (; ia < aLength; ++ia, ++ib)
        if (a[ia] != b[ib])
            return a[ia] < b[ib] ? -1 : 1;
    return 0;
}

int CompareNumbers(double a, double b)
{
    // NaN after every number and equal to itself, so the order stays consistent.
    const bool nanA = std::isnan(a), nanB = std::isnan(b);
    if (nanA || nanB)
        return nanA == nanB ? 0 : (nanA ? 1 : -1);
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The order of two texts that do not read as numbers. Each text is a row of symbols:
// its characters, except that a trailing run of digits is one symbol, its integer.
// Rows compare symbol by symbol: characters by code, integers by value (then by their
// digits, so that different texts never tie), and an integer before a digit or any
// character after '/', after the others. That keeps a total order in which item2 <
// item10 < item1b.
// On the characters themselves: the sorted pool compares some twenty times per
// insertion, and the string's checked accessors cost more than the comparison.
int CompareTexts(const wchar_t* a, size_t aLength, size_t aTail, const wchar_t* b, size_t bLength, size_t bTail)
{
    for (size_t i = 0;; ++i)
    {
        const bool aEnd = i >= aLength, bEnd = i >= bLength;
        if (aEnd || bEnd)
            return aEnd == bEnd ? 0 : (aEnd ? -1 : 1);
        const bool aNumber = i >= aTail, bNumber = i >= bTail;
        if (aNumber && bNumber)
        {
            const int byValue = CompareDigitRuns(a, aLength, b, bLength, i);
            if (byValue != 0)
                return byValue;
            // Equal values: the digits decide (001 against 1), so different texts never tie.
            const int byDigits = std::wmemcmp(a + i, b + i, std::min(aLength, bLength) - i);
            if (byDigits != 0)
                return byDigits < 0 ? -1 : 1;
            return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
        }
        if (aNumber)
            return b[i] >= L'0' ? -1 : 1;
        if (bNumber)
            return a[i] >= L'0' ? 1 : -1;
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
}

}  // namespace

int bxCompareSortText(const wxString& a, const wxString& b)
{
    double va = 0, vb = 0;
    const bool na = ReadsAsNumber(a, &va);
    const bool nb = ReadsAsNumber(b, &vb);
    if (na != nb)
        return na ? -1 : 1;
    if (na)
        return CompareNumbers(va, vb);
    return CompareTexts(a.wc_str(), a.length(), DigitTail(a), b.wc_str(), b.length(), DigitTail(b));
}

// ---- markers ---------------------------------------------------------------------------

bxMarker::bxMarker(const wxString& text, int position, int level)
    : m_Text(text), m_Position(position), m_Level(level), m_Children(nullptr)
{
}

bxMarker::~bxMarker()
{
    if (m_Children)
    {
        m_Children->DeleteContents(true);
        m_Children->Clear();
        delete m_Children;
    }
}

bxMarkerList& bxMarker::GetChildren()
{
    if (!m_Children)
        m_Children = new bxMarkerList;
    return *m_Children;
}

// ---- sorted pool -----------------------------------------------------------------------

bxSortedPool::bxSortedPool(int capacity) : bxPool(capacity), m_Last(m_Index.end())
{
    m_Markers.DeleteContents(true);
}

bxSortedPool::bxSortedPool(const wxString& keys, int capacity) : bxSortedPool(capacity)
{
    wxString rest = keys;
    rest.Trim(true).Trim(false);
    while (!rest.empty())
    {
        wxString after;
        wxString key = rest.BeforeFirst(wxT(','), &after);
        key.Trim(true).Trim(false);
        rest = after.Trim(true).Trim(false);
        AddSortKey(key);
    }
}

bxSortedPool::~bxSortedPool()
{
    // The base destructor unlinks the members once this pool's part is gone, so its
    // unlinking never consults the index; the nodes' pointers to entries go unused.
    m_Markers.Clear();
}

void bxSortedPool::AddSortKey(const wxString& name, int position)
{
    if (position < 0 || position >= static_cast<int>(m_SortKeys.size()))
        m_SortKeys.Add(name);
    else
        m_SortKeys.Insert(name, position);
}

bxSortedPool::KeyValue::KeyValue(KeyValue&& other) noexcept
{
    *this = std::move(other);
}

bxSortedPool::KeyValue& bxSortedPool::KeyValue::operator=(KeyValue&& other) noexcept
{
    if (this == &other)
        return *this;
    Release();
    kind = other.kind;
    number = other.number;
    length = other.length;
    digitTail = other.digitTail;
    if (length <= kShort)
        std::wmemcpy(m_Short, other.m_Short, length);
    else
        m_Long = other.m_Long;
    // The other value keeps no text, so nothing is freed twice.
    other.length = 0;
    other.digitTail = 0;
    return *this;
}

bxSortedPool::KeyValue::~KeyValue()
{
    Release();
}

void bxSortedPool::KeyValue::Release()
{
    if (length > kShort)
        delete[] m_Long;
    length = 0;
}

void bxSortedPool::KeyValue::SetNumber(double value)
{
    Release();
    kind = kNumber;
    number = value;
    digitTail = 0;
}

void bxSortedPool::KeyValue::SetText(const wchar_t* text, size_t textLength, size_t tail)
{
    Release();
    kind = kText;
    number = 0;
    if (textLength > kShort)
    {
        m_Long = new wchar_t[textLength];
        std::wmemcpy(m_Long, text, textLength);
    }
    else
    {
        std::wmemcpy(m_Short, text, textLength);
    }
    length = textLength;
    digitTail = tail;
}

bxSortedPool::KeyValue bxSortedPool::ReadKey(bxObjectWithProperties* object, const wxString& name)
{
    KeyValue key;
    bxProperty* property = object->FindProperty(name);
    if (!property)
        return key;
    if (property->IsNumeric())
    {
        key.SetNumber(property->GetValueAsDouble());
        return key;
    }
    const wxString text = property->GetValueAsString();
    double number = 0;
    if (ReadsAsNumber(text, &number))
        key.SetNumber(number);
    else
        key.SetText(text.wc_str(), text.length(), DigitTail(text));
    return key;
}

int bxSortedPool::CompareKey(const KeyValue& a, const KeyValue& b)
{
    // Every key falls in one of three classes, in this order: numbers (numeric
    // properties and texts that read as numbers), other texts, missing properties.
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    if (a.kind == KeyValue::kNumber)
        return CompareNumbers(a.number, b.number);
    if (a.kind == KeyValue::kText)
        return CompareTexts(a.Text(), a.length, a.digitTail, b.Text(), b.length, b.digitTail);
    return 0;
}

void bxSortedPool::Entry::Append(KeyValue key)
{
    if (count < kInline)
        first[count] = std::move(key);
    else
        rest.push_back(std::move(key));
    ++count;
}

int bxSortedPool::CompareEntries(const Entry& a, const Entry& b)
{
    const size_t count = std::min(a.count, b.count);
    for (size_t k = 0; k < count; ++k)
    {
        const int result = CompareKey(a.Key(k), b.Key(k));
        if (result != 0)
            return result;
    }
    return 0;
}

bool bxSortedPool::EntryLess::operator()(const Entry& a, const Entry& b) const
{
    return CompareEntries(a, b) < 0;
}

bxSortedPool::Entry bxSortedPool::ReadKeys(bxObjectWithProperties* object) const
{
    Entry entry;
    if (m_SortKeys.size() > Entry::kInline)
        entry.rest.reserve(m_SortKeys.size() - Entry::kInline);
    for (const wxString& name : m_SortKeys)
        entry.Append(ReadKey(object, name));
    return entry;
}

int bxSortedPool::Compare(bxObjectWithProperties* a, bxObjectWithProperties* b) const
{
    for (const wxString& name : m_SortKeys)
    {
        const int result = CompareKey(ReadKey(a, name), ReadKey(b, name));
        if (result != 0)
            return result;
    }
    return 0;
}

bool bxSortedPool::AddSorted(bxObjectWithProperties* object, bool notify, bool hint)
{
    if (m_SortKeys.empty())
        return Add(object, notify, false);

    Entry entry = ReadKeys(object);
    Index::iterator before = m_Index.end();
    bool placed = false;
    if (hint && m_Last != m_Index.end())
    {
        // Right after the previous addition when the object falls between it and its
        // successor; otherwise the full search below.
        Index::iterator next = std::next(m_Last);
        if (CompareEntries(entry, *m_Last) >= 0 && (next == m_Index.end() || CompareEntries(entry, *next) < 0))
        {
            before = next;
            placed = true;
        }
    }
    if (!placed)
        before = m_Index.upper_bound(entry);

    entry.node = before == m_Index.end() ? m_Members.Append(object) : m_Members.Insert(before->node, object);
    if (!entry.node)
        return false;
    auto* node = entry.node;
    m_Last = m_Index.emplace_hint(before, std::move(entry));
    SetNodeData(node, const_cast<Entry*>(&*m_Last));

    if (notify)
        Notify(bxEVT_POOL_CHANGED, nullptr, bxPOOL_SORTED, wxString());
    return true;
}

bool bxSortedPool::RemoveSorted(bxObjectWithProperties* object)
{
    return Remove(object, true, true, false);
}

void bxSortedPool::OnUnlink(bxObjectWithPropertiesPool::Node* node)
{
    const auto* entry = static_cast<const Entry*>(GetNodeData(node));
    if (!entry)
        return;
    // The entry sits among those equal to it, which begin at its lower bound; the whole
    // index is searched only should keys added since make entries compare inconsistently.
    Index::iterator found = m_Index.end();
    for (auto it = m_Index.lower_bound(*entry); it != m_Index.end() && !EntryLess()(*entry, *it); ++it)
        if (&*it == entry)
        {
            found = it;
            break;
        }
    if (found == m_Index.end())
        for (auto it = m_Index.begin(); it != m_Index.end(); ++it)
            if (&*it == entry)
            {
                found = it;
                break;
            }
    if (found == m_Index.end())
        return;
    if (found == m_Last)
        m_Last = m_Index.end();
    m_Index.erase(found);
}

void bxSortedPool::ForgetIndex()
{
    for (auto* node = m_Members.GetFirst(); node; node = node->GetNext())
        SetNodeData(node, nullptr);
    m_Index.clear();
    m_IndexNodes.release();
    m_Last = m_Index.end();
}

void bxSortedPool::Resort()
{
    if (m_Members.IsEmpty())
        return;
    std::vector<bxObjectWithProperties*> members(m_Members.begin(), m_Members.end());
    Clear(false, false, false);
    for (bxObjectWithProperties* object : members)
        AddSorted(object, false, false);
}

void bxSortedPool::Clear(bool notify, bool deleteObjects, bool resetModified)
{
    m_Markers.Clear();
    ForgetIndex();
    bxPool::Clear(notify, deleteObjects, resetModified);
}

bxObjectWithProperties* bxSortedPool::GetNext(bxObjectWithProperties* object, bool circular)
{
    auto* node = m_Members.Find(object);
    if (!node)
        return nullptr;
    if (node->GetNext())
        return node->GetNext()->GetData();
    return circular ? m_Members.GetFirst()->GetData() : nullptr;
}

bxObjectWithProperties* bxSortedPool::GetPrevious(bxObjectWithProperties* object, bool circular)
{
    auto* node = m_Members.Find(object);
    if (!node)
        return nullptr;
    if (node->GetPrevious())
        return node->GetPrevious()->GetData();
    return circular ? m_Members.GetLast()->GetData() : nullptr;
}

bool bxSortedPool::InsertAfter(bxObjectWithProperties* after, bxObjectWithProperties* object)
{
    auto* node = m_Members.Find(after);
    if (node && node->GetNext())
        m_Members.Insert(node->GetNext(), object);
    else
        m_Members.Append(object);
    return true;
}

const bxMarkerList& bxSortedPool::GetMarkers()
{
    m_Markers.Clear();
    if (m_SortKeys.empty())
        return m_Markers;
    const size_t levels = std::max<size_t>(1, m_SortKeys.size() - 1);
    std::vector<bxMarker*> chain(levels, nullptr);
    int position = 0;
    for (bxObjectWithProperties* member : m_Members)
    {
        size_t level = 0;
        std::vector<wxString> texts(levels);
        for (size_t k = 0; k < levels; ++k)
            texts[k] = member->GetPropertyValue(m_SortKeys[k]);
        while (level < levels && chain[level] && chain[level]->m_Text == texts[level])
            ++level;
        for (; level < levels; ++level)
        {
            auto* marker = new bxMarker(texts[level], position, static_cast<int>(level));
            if (level == 0)
                m_Markers.Append(marker);
            else
                chain[level - 1]->GetChildren().Append(marker);
            chain[level] = marker;
        }
        ++position;
    }
    return m_Markers;
}
