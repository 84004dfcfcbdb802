// Walks every item of a tag stream made of arbitrary bytes, opening every item as a
// nested stream too (to a bounded depth), and reads it into a device-like object.
#include "PropertyGridBaseClasses/Tlv.h"
#include "fuzz/support/FuzzInit.h"
#include "tests/properties/DeviceLikeObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {
size_t Walk(bxTlv& stream, int depth)
{
    size_t sum = 0;
    while (stream.Next())
    {
        sum += static_cast<size_t>(stream.GetTag()) + static_cast<uint32_t>(stream.GetInt());
        sum += stream.GetText().length() + stream.GetText(3).length();
        const unsigned char* value = stream.GetValue();
        for (size_t i = 0; i < stream.GetValueLength(); ++i)
            sum += value[i];
        if (depth < 8)
        {
            bxTlv nested = stream.OpenNestedReader();
            sum += Walk(nested, depth + 1);
        }
    }
    return sum;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dxFuzzInit();
    // An exact-size copy: any read past the input is a heap overflow the sanitizer sees.
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[size]);
    std::copy(data, data + size, bytes.get());

    bxTlv reader = bxTlv::Reader(bytes.get(), size);
    volatile size_t sink = Walk(reader, 0);
    (void)sink;
    // Find hops back and forth over the same bytes.
    for (int tag : {3, 1, 2, 70000})
        if (reader.Find(tag))
        {
            bxTlv nested = reader.OpenNestedReader();
            sink = Walk(nested, 0);
        }

    static dxDeviceLikeObject* object = new dxDeviceLikeObject;
    bxTlv again = bxTlv::Reader(bytes.get(), size);
    object->ReadFromTlv(again);
    bxTlv compare = bxTlv::Reader(bytes.get(), size);
    bxPropertyList differing;
    object->EqualsTlv(compare, differing);
    return 0;
}
