/*
 * Shared bodies of the int and unsigned integer kinds, built only for those two types by the
 * explicit instantiations at the end. Values from SetValue, a variant or the tag stream pass
 * through ApplyRange. ApplyRange rolls over at the limits and then, for properties where
 * IsUnique() holds, asks UniqueCheck to step past values that other pool members hold. Wider
 * integers from texts and variants are first narrowed by FromInteger.
 */
#include "PropertyGridBaseClasses/IntegerProperty.h"

#include "PropertyGridBaseClasses/ObjectWithProperties.h"
#include "PropertyGridBaseClasses/ObjectWithProperties.h"
#include "PropertyGridBaseClasses/Tlv.h"
#include "PropertyGridBaseClasses/ValueCopy.h"

#include <climits>
#include <cstdint>
#include <type_traits>

template <typename T> T bxIntegerProperty<T>::FromInteger(long long value)
{
    if constexpr (std::is_signed_v<T>)
    {
        // Example: 3000000000 gives INT_MAX and -3000000000 gives INT_MIN.
        return value < INT_MIN ? INT_MIN : (value > INT_MAX ? INT_MAX : static_cast<T>(value));
    }
    else
    {
        if (value < INT_MIN)
            value = INT_MIN;
        if (value > static_cast<long long>(UINT_MAX))
            return UINT_MAX;
        // Example: -1 wraps to UINT_MAX through the 32-bit cast, and 5000000000 gives UINT_MAX.
        return static_cast<T>(static_cast<uint32_t>(value));
    }
}

template <typename T> T bxIntegerProperty<T>::ApplyRange(T value)
{
    // Direction is judged against the stored value, with equal counting as upwards. Example:
    // stored 5 with limits 0..10, 12 becomes 0 and -3 becomes 10.
    const bool upwards = value >= m_Value;
    if (upwards && value > m_Max)
        value = m_Min;
    else if (!upwards && value < m_Min)
        value = m_Max;
    if (IsUnique())
        value = UniqueCheck(value, upwards);
    return value;
}

template <typename T> void bxIntegerProperty<T>::SetValue(T value)
{
    value = ApplyRange(value);
    if (value != m_Value)
        m_Changed = true;
    m_Value = value;
}

template <typename T> void bxIntegerProperty<T>::SetLimits(T min, T max)
{
    m_Min = min;
    m_Max = max;
}

template <typename T> T bxIntegerProperty<T>::UniqueCheck(T value, bool upwards)
{
    wxASSERT(m_Pool);
    if (!m_Pool)
        return value;
    // Every value in the limits once at most; then the candidate has come round again.
    const long long span = static_cast<long long>(m_Max) - static_cast<long long>(m_Min) + 1;
    // With int limits the wrong way round, span is 0 or less and the loop never runs, so the value
    // comes back unchecked; the unsigned kind is given one attempt. The full range of either type
    // gives a span of 2^32, which fits in long long.
    const long long count = std::is_unsigned_v<T> && span < 1 ? 1 : span;
    for (long long attempt = 1; attempt <= count; ++attempt)
    {
        bool taken = false;
        for (bxObjectWithProperties* member : *m_Pool)
        {
            bxProperty* other = member ? member->FindProperty(m_Name) : nullptr;
            if (!other || other == this)
                continue;
            // Other members are compared through their value text, not their stored number.
            if (FromInteger(bxParseLeadingInteger(other->GetValueAsString(0))) == value)
            {
                taken = true;
                break;
            }
        }
        if (!taken)
            return value;
        if (upwards)
            value = value >= m_Max ? m_Min : value + 1;
        else
            value = value <= m_Min ? m_Max : value - 1;
    }
    // For a value inside the limits, after span steps the candidate has returned to where it
    // started.
    return value;
}

template <typename T> void* bxIntegerProperty<T>::CloneValue()
{
    return bxValueCopy<T>::Make(m_Value);
}

template <typename T> void bxIntegerProperty<T>::RestoreValue(const void* copy)
{
    bxValueCopy<T>::Restore(copy, &m_Value);
}

template <typename T> void bxIntegerProperty<T>::DeleteValue(void* copy)
{
    bxValueCopy<T>::Delete(copy);
}

template <typename T> void bxIntegerProperty<T>::SetValue(wxVariant value, int)
{
    SetValue(FromInteger(bxVariantToInteger(value)));
}

template <typename T> int bxIntegerProperty<T>::Compare(bxProperty* other)
{
    // Another numeric kind (a float) is compared by value, as it compares us.
    if (other && other->IsNumeric() && !dynamic_cast<bxIntegerProperty<T>*>(other))
    {
        const double mine = static_cast<double>(m_Value), number = other->GetValueAsDouble();
        return mine < number ? -1 : (mine > number ? 1 : 0);
    }
    // For the unsigned kind GetValueAsInt keeps the bits, so a same-kind value comes
    // back whole.
    const T theirs = other ? static_cast<T>(other->GetValueAsInt()) : T(0);
    return m_Value < theirs ? -1 : (m_Value > theirs ? 1 : 0);
}

template <typename T> int bxIntegerProperty<T>::GetValueAsInt()
{
    // An unsigned value above INT_MAX comes out negative, the same bits read as int.
    return static_cast<int>(m_Value);
}

template <typename T> double bxIntegerProperty<T>::GetValueAsDouble()
{
    return m_Value;
}

template <typename T> wxVariant bxIntegerProperty<T>::GetVariant()
{
    return wxVariant(static_cast<long>(m_Value), wxEmptyString);
}

template <typename T> bool bxIntegerProperty<T>::IsNumeric()
{
    return true;
}

template <typename T> void bxIntegerProperty<T>::WriteToTlv(bxTlv& stream)
{
    stream.WriteInt(m_Position, static_cast<int32_t>(m_Value));
}

template <typename T> void bxIntegerProperty<T>::ReadFromTlv(bxTlv& stream)
{
    SetValue(static_cast<T>(stream.GetInt()));
}

template <typename T> bool bxIntegerProperty<T>::EqualsTlv(bxTlv& stream)
{
    // Raw comparison: unlike ReadFromTlv, no range rule or uniqueness is applied.
    return static_cast<T>(stream.GetInt()) == m_Value;
}

template class bxIntegerProperty<int>;
template class bxIntegerProperty<unsigned>;
