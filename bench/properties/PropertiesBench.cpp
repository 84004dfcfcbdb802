/*
 * Times saving and loading pools of device-like objects at 100, 1,000 and 10,000 objects, both as
 * XML documents and as nested TLV streams. DevicePool builds the objects and a pool over them.
 * SaveDocument and Parse serve every XML benchmark, while the TLV ones write one block per object
 * with tags counting from 1. The one-object controls and the parse-only baseline split the cost of
 * the stream or toolkit from the cost of reaching many objects. Loading and reading pair the
 * stored elements with a second pool's members in order.
 */
#include "Object/Pool.h"
#include "PropertyGridBaseClasses/Tlv.h"
#include "tests/properties/DeviceLikeObject.h"

#include <benchmark/benchmark.h>

#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// N device-like objects with distinct values, held by a pool as the framework would.
struct DevicePool
{
    std::vector<std::unique_ptr<dxDeviceLikeObject>> objects;
    bxPool pool;

    // The pool is sized to count up front; FillDistinct(i) gives each object different values.
    explicit DevicePool(int count) : pool(count)
    {
        for (int i = 0; i < count; ++i)
        {
            objects.push_back(std::make_unique<dxDeviceLikeObject>());
            objects.back()->FillDistinct(static_cast<unsigned>(i));
            pool.Add(objects.back().get(), false, true);
        }
    }
};

// The document owns the root once SetRoot is called. The pool is saved with an indent of 2 into
// memory, and the bytes are copied out as a string.
std::string SaveDocument(bxPool& pool)
{
    wxXmlDocument doc;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Pool");
    doc.SetRoot(root);
    for (bxObjectWithProperties* object : pool.GetMembers())
        object->SaveToXml(root);
    wxMemoryOutputStream out;
    doc.Save(out, 2);
    // Sized from GetLength, so CopyTo fills the string exactly.
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

bool Parse(const std::string& bytes, wxXmlDocument& doc)
{
    wxMemoryInputStream in(bytes.data(), bytes.size());
    return doc.Load(in);
}

void BM_XmlSave(benchmark::State& state)
{
    DevicePool devices(static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state)
        bytes = SaveDocument(devices.pool).size();
    // Items are iterations times N, so the rate per object can be compared across the three sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bytes"] = static_cast<double>(bytes);
}

// Control for BM_XmlSave: one object saved N times, so only the document grows.
void BM_XmlSaveOneObject(benchmark::State& state)
{
    dxDeviceLikeObject object;
    object.FillDistinct(5);
    size_t bytes = 0;
    for (auto _ : state)
    {
        wxXmlDocument doc;
        auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Pool");
        doc.SetRoot(root);
        for (int i = 0; i < state.range(0); ++i)
            object.SaveToXml(root);
        wxMemoryOutputStream out;
        doc.Save(out, 2);
        // Only the length is kept; the bytes are not copied out as in SaveDocument, so that copy
        // is left out of this loop.
        bytes = out.GetLength();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bytes"] = static_cast<double>(bytes);
}

// Baseline for BM_XmlLoad: only the toolkit's parse of the same document.
void BM_XmlParseOnly(benchmark::State& state)
{
    DevicePool devices(static_cast<int>(state.range(0)));
    // The document is saved once, outside the timed loop, so only parsing is measured.
    const std::string bytes = SaveDocument(devices.pool);
    for (auto _ : state)
    {
        wxXmlDocument doc;
        if (!Parse(bytes, doc))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc.GetRoot());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_XmlLoad(benchmark::State& state)
{
    DevicePool devices(static_cast<int>(state.range(0)));
    const std::string bytes = SaveDocument(devices.pool);
    // A second pool receives the loaded values, so the source objects that produced the bytes are
    // never changed.
    DevicePool targets(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        wxXmlDocument doc;
        if (!Parse(bytes, doc))
            state.SkipWithError("parse failed");
        auto member = targets.pool.GetMembers().begin();
        // Walks the root's children and the pool's members together and stops when either ends, so
        // a document with more elements than members never runs past the pool.
        for (wxXmlNode* element = doc.GetRoot()->GetChildren(); element && member != targets.pool.GetMembers().end();
             element = element->GetNext(), ++member)
            (*member)->LoadFromXml(element);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Every object as one nested block of a single stream.
void BM_TlvWrite(benchmark::State& state)
{
    DevicePool devices(static_cast<int>(state.range(0)));
    // 160 bytes per object plus 16 is the room given to the stream; the check after the loop
    // treats a Finish result of zero or less as a stream that did not fit.
    std::vector<unsigned char> buffer(static_cast<size_t>(state.range(0)) * 160 + 16);
    int length = 0;
    for (auto _ : state)
    {
        bxTlv writer = bxTlv::Writer(buffer.data(), buffer.size());
        int tag = 1;
        for (bxObjectWithProperties* object : devices.pool.GetMembers())
        {
            // Each block is closed before the next is opened, and the tags run from 1 to N.
            bxTlv block = writer.OpenNested(tag++);
            object->WriteToTlv(block);
            block.Close();
        }
        length = writer.Finish();
    }
    if (length <= 0)
        state.SkipWithError("stream did not fit");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The stream length of the last iteration, for comparing sizes with the XML byte counts.
    state.counters["bytes"] = length;
}

// Control for BM_TlvWrite: the same stream sizes, but one object written N times, so the
// objects' memory stays in cache. Flat here and rising there means the rise is the cost
// of reaching N objects in memory, not work in the stream code.
void BM_TlvWriteOneObject(benchmark::State& state)
{
    dxDeviceLikeObject object;
    object.FillDistinct(5);
    std::vector<unsigned char> buffer(static_cast<size_t>(state.range(0)) * 160 + 16);
    int length = 0;
    for (auto _ : state)
    {
        bxTlv writer = bxTlv::Writer(buffer.data(), buffer.size());
        // The same tags, 1 to N, as BM_TlvWrite, so the streams have the same layout and size.
        for (int tag = 1; tag <= state.range(0); ++tag)
        {
            bxTlv block = writer.OpenNested(tag);
            object.WriteToTlv(block);
            block.Close();
        }
        length = writer.Finish();
    }
    if (length <= 0)
        state.SkipWithError("stream did not fit");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TlvRead(benchmark::State& state)
{
    DevicePool devices(static_cast<int>(state.range(0)));
    std::vector<unsigned char> buffer(static_cast<size_t>(state.range(0)) * 160 + 16);
    // The stream is written once before timing; only reading is measured.
    bxTlv writer = bxTlv::Writer(buffer.data(), buffer.size());
    int tag = 1;
    for (bxObjectWithProperties* object : devices.pool.GetMembers())
    {
        bxTlv block = writer.OpenNested(tag++);
        object->WriteToTlv(block);
        block.Close();
    }
    const int length = writer.Finish();
    if (length <= 0)
        state.SkipWithError("stream did not fit");
    DevicePool targets(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        // The reader is bounded by the length that was written, not by the buffer's full size.
        bxTlv reader = bxTlv::Reader(buffer.data(), static_cast<size_t>(length));
        auto member = targets.pool.GetMembers().begin();
        // Next steps to each top-level block, and reading stops when either the stream or the
        // target members run out.
        while (reader.Next() && member != targets.pool.GetMembers().end())
        {
            bxTlv block = reader.OpenNestedReader();
            (*member)->ReadFromTlv(block);
            ++member;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

// Each benchmark runs at the same three sizes, so it can be compared with its control or baseline
// at equal N.
BENCHMARK(BM_XmlSave)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlSaveOneObject)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlParseOnly)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlLoad)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TlvWrite)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TlvWriteOneObject)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TlvRead)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
