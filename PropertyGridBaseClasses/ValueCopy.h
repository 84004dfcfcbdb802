// Undo copies (bxProperty::CloneValue, RestoreValue, DeleteValue) of a kind whose
// value is one copyable T. Keeping the three in one place keeps the type they cast
// to the same.
#pragma once

template <typename T> struct bxValueCopy
{
    // A new heap copy of `value`, owned by the caller and freed with Delete.
    static void* Make(const T& value) { return new T(value); }
    // Puts a copy made by Make back into `*value`; a null copy changes nothing.
    static void Restore(const void* copy, T* value)
    {
        if (copy)
            *value = *static_cast<const T*>(copy);
    }
    static void Delete(void* copy) { delete static_cast<T*>(copy); }
};
