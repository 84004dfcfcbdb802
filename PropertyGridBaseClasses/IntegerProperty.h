// What the two integer kinds share, over their value type: bxIntProperty (int) and
// bxUIntProperty (unsigned) derive from bxIntegerProperty<int> / <unsigned>. Here: the
// stored value and its limits, the range rule with roll-over, uniqueness within a
// pool, undo copies, ordering and the tag stream. Each kind adds its constructors,
// grid row, texts and XML, and keeps its own class information (base bxObject); this
// template has none and is never created on its own.
#pragma once

#include "PropertyGridBaseClasses/Property.h"

#include <limits>

class bxObjectWithPropertiesPool;

template <typename T> class bxIntegerProperty : public bxProperty
{
public:
    T GetValue() const { return m_Value; }
    // Range rule, compared in T: going upwards (a value at or above the stored one)
    // past m_Max gives m_Min, going downwards below m_Min gives m_Max. Then UniqueCheck
    // when bxPROP_UNIQUE. Sets the changed mark when the result differs.
    void SetValue(T value);
    // Neither touches the value.
    void SetLimits(T min, T max);
    T GetMin() const { return m_Min; }
    T GetMax() const { return m_Max; }
    // The objects among which UniqueCheck looks, normally a pool's GetMembers(). Not
    // owned; the list must outlive its use by UniqueCheck.
    void SetPool(const bxObjectWithPropertiesPool* members) { m_Pool = members; }
    const bxObjectWithPropertiesPool* GetPool() const { return m_Pool; }
    // The first value from `value` on, stepping up (or down) with roll-over, that no
    // other pool member's same-named property holds (their value texts read as T);
    // `value` itself when every value in the limits is taken or there is no pool (a
    // debug build asserts on that). Limits the wrong way round: the int kind returns
    // `value` unchecked; the unsigned kind returns it when free, else its next step.
    T UniqueCheck(T value, bool upwards);

    // Undo copies hold one T.
    void* CloneValue() override;
    void RestoreValue(const void* copy) override;
    void DeleteValue(void* copy) override;
    // The variant's integer (bxVariantToInteger) read as T, then SetValue(T).
    void SetValue(wxVariant value, int index) override;
    // Against the other property's GetValueAsInt taken as T; a null other counts as 0.
    int Compare(bxProperty* other) override;
    // The value's bits as int.
    int GetValueAsInt() override;
    double GetValueAsDouble() override;
    wxVariant GetVariant() override;
    bool IsNumeric() override;
    // One 32-bit item holding the value's bits; reading goes through SetValue(T).
    void WriteToTlv(bxTlv& stream) override;
    void ReadFromTlv(bxTlv& stream) override;
    bool EqualsTlv(bxTlv& stream) override;

protected:
    bxIntegerProperty() = default;

    // A wider integer (a text's or variant's) as T. int saturates at its range.
    // unsigned: texts hold either "%u" or (in XML) "%d" of the value, so negative
    // numbers wrap round (below INT_MIN counts as INT_MIN); above UINT_MAX gives UINT_MAX.
    static T FromInteger(long long value);
    // The range rule and UniqueCheck of SetValue, without storing anything.
    T ApplyRange(T value);

    T m_Value = 0;
    T m_Min = std::numeric_limits<T>::min();
    T m_Max = std::numeric_limits<T>::max();
    const bxObjectWithPropertiesPool* m_Pool = nullptr;
};

// Both are built once, in IntegerProperty.cpp.
extern template class bxIntegerProperty<int>;
extern template class bxIntegerProperty<unsigned>;
