// A pool that keeps its members ordered by the values of named properties.
#pragma once

#include "Object/Pool.h"

#include <wx/arrstr.h>
#include <wx/list.h>

#include <memory_resource>
#include <set>
#include <vector>

// The text order of sort values: returns <0 when `a` sorts before `b`, 0 when they are
// equal, >0 after. Texts that read entirely as decimal numbers come before all others
// and compare by value; otherwise characters compare by code, except that a text's
// trailing run of digits counts as one integer: two such runs at the same place compare
// by value, and a run sorts before a digit or any character from '0' on
// (item2 < item10 < item1b); a prefix sorts before the longer text. A strict weak
// order: only texts of equal numeric value are equal without being the same.
int bxCompareSortText(const wxString& a, const wxString& b);

class bxMarker;
// Toolkit pointer list of markers; advancing an iterator past its end asserts.
WX_DECLARE_LIST(bxMarker, bxMarkerList);

// Where a group of members with equal key texts begins. A marker owns its children
// (the groups of the next key inside it) and deletes them with itself.
class bxMarker
{
public:
    bxMarker(const wxString& text, int position, int level);
    ~bxMarker();

    bxMarker(const bxMarker&) = delete;
    bxMarker& operator=(const bxMarker&) = delete;

    // Creates the child list on first use.
    bxMarkerList& GetChildren();

    wxString m_Text;           // the key's value text (GetPropertyValue) of the group
    int m_Position;            // index of the group's first member
    int m_Level;               // which sort key (0 = the first)
    bxMarkerList* m_Children;  // groups of the next key; owned, may be null
};

// Members are kept in value order, key by key: numbers first (numeric properties, and
// value texts that read as numbers) by value, then the other value texts by
// bxCompareSortText, then objects that lack the key. Members equal on every key keep
// their insertion order; otherwise neither insertion order nor the hint changes the result.
//
// The order is held by an index of the members' key values, read when a member is added
// sorted. A member whose values change afterwards keeps its place until Resort. Members
// added with the unsorted operations (Add, AddFront, InsertAfter) stay where they were
// put and take no part in placing sorted additions.
class bxSortedPool : public bxPool
{
public:
    // A pool without keys; AddSorted then behaves like Add.
    explicit bxSortedPool(int capacity);
    // `keys` is a comma-separated list of property names, most significant first;
    // blanks around each name are dropped ("Group, Name" gives Group and Name).
    bxSortedPool(const wxString& keys, int capacity);
    ~bxSortedPool() override;

    // Inserts the key name at `position`; -1 or a position past the end appends.
    // Members already held keep their places until Resort.
    void AddSortKey(const wxString& name, int position = -1);
    const wxArrayString& GetSortKeys() const { return m_SortKeys; }

    // Inserts the object after every member that does not sort after it, posting
    // bxPOOL_SORTED (-1) when `notify`. `hint` says the object probably follows the
    // previous sorted addition (ascending input); it speeds that case up and never
    // changes the result. Without sort keys this is Add(object, notify, false). Does
    // not check the capacity and keeps duplicates. True when the object was added.
    bool AddSorted(bxObjectWithProperties* object, bool notify = true, bool hint = false);
    // Removes the object's first occurrence (posting bxPOOL_REMOVED); false when absent.
    bool RemoveSorted(bxObjectWithProperties* object);
    // Sorts every member afresh by its current values (no notifications).
    void Resort();
    // Forgets the order index, then the plain pool's Clear.
    void Clear(bool notify = true, bool deleteObjects = false, bool resetModified = false) override;

    // The member after / before the object's first occurrence; at the end, wraps around
    // when `circular`, else null. Null when the object is not a member.
    bxObjectWithProperties* GetNext(bxObjectWithProperties* object, bool circular);
    bxObjectWithProperties* GetPrevious(bxObjectWithProperties* object, bool circular);
    // Puts the object right after `after` (at the end when `after` is the last member
    // or not a member), outside the sort order. No capacity check, no notification.
    // Always true.
    bool InsertAfter(bxObjectWithProperties* after, bxObjectWithProperties* object);

    // The value order of two objects under this pool's keys: <0, 0 or >0. It reads the
    // properties on every call.
    int Compare(bxObjectWithProperties* a, bxObjectWithProperties* b) const;

    // The groups of the current order, rebuilt on each call: one marker per run of
    // members with equal key texts, for every key but the last and for the first key in
    // any case; children are the runs of the next key inside. The list belongs to the pool
    // and stays valid until the next call or the pool's end.
    const bxMarkerList& GetMarkers();

protected:
    void OnUnlink(bxObjectWithPropertiesPool::Node* node) override;

private:
    // One key's value as the index compares it. A text is held in the value itself
    // when it is short (most names and labels are): an insertion compares with some
    // twenty members, and following each one's text to the heap would cost a further
    // trip through memory per comparison. Move-only.
    class KeyValue
    {
    public:
        enum Kind : unsigned char
        {
            // In their order: numbers first, then other texts, then missing properties.
            kNumber,  // a numeric property, or a text that reads as a number
            kText,
            kMissing,
        };

        KeyValue() = default;
        KeyValue(KeyValue&& other) noexcept;
        KeyValue& operator=(KeyValue&& other) noexcept;
        KeyValue(const KeyValue&) = delete;
        KeyValue& operator=(const KeyValue&) = delete;
        ~KeyValue();

        void SetNumber(double number);
        // A text that is no number; `tail` is where its trailing digits begin.
        void SetText(const wchar_t* text, size_t length, size_t tail);

        Kind kind = kMissing;
        double number = 0;
        size_t length = 0;     // of the text
        size_t digitTail = 0;  // from here on the text is digits only
        const wchar_t* Text() const { return length <= kShort ? m_Short : m_Long; }

    private:
        static constexpr size_t kShort = 48 / sizeof(wchar_t);
        void Release();
        union
        {
            wchar_t m_Short[kShort];
            wchar_t* m_Long;  // owned, when the text is longer than kShort
        };
    };
    // The key values of one member. The first two are held inline: most pools sort by
    // one or two keys, and an insertion compares with some twenty entries, each of
    // which would otherwise cost a further trip through memory.
    struct Entry
    {
        static constexpr size_t kInline = 2;
        KeyValue first[kInline];
        std::vector<KeyValue> rest;  // keys beyond the inline ones
        size_t count = 0;
        bxObjectWithPropertiesPool::Node* node = nullptr;

        const KeyValue& Key(size_t k) const { return k < kInline ? first[k] : rest[k - kInline]; }
        void Append(KeyValue key);
    };
    struct EntryLess
    {
        bool operator()(const Entry& a, const Entry& b) const;
    };
    // The index's nodes come from a pool of their own: one allocation per insertion
    // from the general heap cost about as much as the search for the place.
    using Index = std::multiset<Entry, EntryLess, std::pmr::polymorphic_allocator<Entry>>;

    static KeyValue ReadKey(bxObjectWithProperties* object, const wxString& name);
    static int CompareKey(const KeyValue& a, const KeyValue& b);
    static int CompareEntries(const Entry& a, const Entry& b);
    Entry ReadKeys(bxObjectWithProperties* object) const;
    void ForgetIndex();

    wxArrayString m_SortKeys;
    bxMarkerList m_Markers;
    std::pmr::unsynchronized_pool_resource m_IndexNodes;
    Index m_Index{EntryLess(), &m_IndexNodes};
    Index::iterator m_Last;  // the previous sorted addition, m_Index.end() when gone
};
