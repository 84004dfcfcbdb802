// The inotify device watch: which changes of its folder count, and that the event
// loop delivers one call per batch.
#include "device/HidWatch.h"
#include "simulation/KobliSimulation.h"

#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Builds a folder target. With prefix set, any entry whose name starts with `name` matches, so
// "hidraw" matches "hidraw3" and "hidraw9". With content false, the first test shows that writing
// to a matching node does not count.
dxHidWatchTarget Target(const wxString& folder, const std::string& name, bool prefix, bool content)
{
    dxHidWatchTarget target;
    target.kind = dxHidWatchTarget::FOLDER;
    target.folder = folder.ToStdString();
    target.name = name;
    target.namePrefix = prefix;
    target.contentChanges = content;
    return target;
}

// Creates or truncates the file and writes one byte. The temporary stream closes at the end of the
// statement, so the file's events are queued before Touch returns.
void Touch(const std::string& path)
{
    std::ofstream(path) << "x";
}

// One change made to the watched folder. `counts` says whether the watch must report it.
struct Step
{
    const char* what;
    std::function<void(const std::string& dir)> act;
    bool counts;
};

// Each step is checked with two Drain calls. The first must equal `counts`, and the second must be
// false, which proves the first call consumed every event of the step and none carry over into the
// next step's check.
void RunSteps(dxHidFolderWatch& watch, const std::string& dir, const std::vector<Step>& steps)
{
    for (const Step& step : steps)
    {
        step.act(dir);
        // inotify queues events within the call that caused them: no waiting needed.
        EXPECT_EQ(watch.Drain(), step.counts) << step.what;
        EXPECT_FALSE(watch.Drain()) << step.what << ": left events behind";
    }
}
}  // namespace

// The rename step counts even though its source "ttyS7" does not match, because its destination
// "hidraw9" does.
TEST(HidFolderWatch, HidrawNodesOfTheDevRootCount)
{
    dxTempDir dir;
    dxHidFolderWatch watch(Target(dir.Path(), "hidraw", true, false));
    // The callback is empty because these steps poll Drain themselves instead of relying on the
    // event loop.
    ASSERT_TRUE(watch.Start([] {}));
    RunSteps(watch, dir.Path().ToStdString(),
             {
                 {"a node appears", [](const std::string& d) { Touch(d + "/hidraw3"); }, true},
                 {"its access changes", [](const std::string& d) { ::chmod((d + "/hidraw3").c_str(), 0660); }, true},
                 {"its content is written (not a node event)",
                  [](const std::string& d) { std::ofstream(d + "/hidraw3", std::ios::app) << "y"; }, false},
                 {"another device appears", [](const std::string& d) { Touch(d + "/ttyS7"); }, false},
                 {"another device changes access", [](const std::string& d) { ::chmod((d + "/ttyS7").c_str(), 0600); },
                  false},
                 {"moved in under a node name",
                  [](const std::string& d) { std::rename((d + "/ttyS7").c_str(), (d + "/hidraw9").c_str()); }, true},
                 {"the node goes", [](const std::string& d) { ::unlink((d + "/hidraw3").c_str()); }, true},
                 {"nothing happens", [](const std::string&) {}, false},
             });
}

TEST(HidFolderWatch, TheSimulatedNodeFileCountsAlsoWhenWritten)
{
    dxTempDir dir;
    // Given a file path, the simulation's target is its directory plus the exact file name
    // (namePrefix false), so "node.bin.tmp" must not match.
    dxKobliSimulation simulation(dir.File("node.bin"));
    const dxHidWatchTarget target = simulation.GetWatchTarget();
    EXPECT_EQ(target.folder, dir.Path().ToStdString());
    EXPECT_EQ(target.name, "node.bin");
    EXPECT_FALSE(target.namePrefix);
    dxHidFolderWatch watch(target);
    ASSERT_TRUE(watch.Start([] {}));
    RunSteps(
        watch, dir.Path().ToStdString(),
        {
            {"the file is written", [](const std::string& d) { Touch(d + "/node.bin"); }, true},
            {"a file of a similar name", [](const std::string& d) { Touch(d + "/node.bin.tmp"); }, false},
            {"renamed over the node file",
             [](const std::string& d) { std::rename((d + "/node.bin.tmp").c_str(), (d + "/node.bin").c_str()); }, true},
            {"read (not a change)", [](const std::string& d) { std::ifstream(d + "/node.bin").get(); }, false},
            {"removed", [](const std::string& d) { ::unlink((d + "/node.bin").c_str()); }, true},
        });
    // A default-constructed simulation gives a target of kind NONE, meaning there is nothing to
    // watch.
    EXPECT_EQ(dxKobliSimulation().GetWatchTarget().kind, dxHidWatchTarget::NONE) << "the in-memory node never changes";
}

TEST(HidFolderWatch, TheEventLoopCallsOncePerBatchUntilStopped)
{
    dxTempDir dir;
    dxHidFolderWatch watch(Target(dir.Path(), "hidraw", true, false));
    int calls = 0;
    // `calls` counts the callback's deliveries, so it measures batches rather than events.
    ASSERT_TRUE(watch.Start([&] { ++calls; }));
    // Creation and the access change that udev makes a moment later, read together.
    Touch(dir.File("hidraw0").ToStdString());
    ::chmod(dir.File("hidraw0").fn_str(), 0600);
    // Waits until the creation and the access change have been delivered, with 3000 as the limit.
    EXPECT_TRUE(dxWaitUntil([&] { return calls >= 1; }, 3000));
    // Runs any pending events so that a second delivery for the chmod would already show up before
    // the count is checked.
    dxProcessEvents();
    EXPECT_EQ(calls, 1);

    ::unlink(dir.File("hidraw0").fn_str());
    // The removal forms a new batch and brings the count to two.
    EXPECT_TRUE(dxWaitUntil([&] { return calls >= 2; }, 3000));

    // After Stop, nothing is left to drain, and a matching node created while events run for 100
    // gives no call.
    watch.Stop();
    EXPECT_FALSE(watch.Drain());
    Touch(dir.File("hidraw1").ToStdString());
    dxRunEventsFor(100);
    EXPECT_EQ(calls, 2) << "a stopped watch delivers nothing";
}

TEST(HidFolderWatch, AMissingFolderCannotBeWatched)
{
    // The folder does not exist, so Start must fail rather than watch nothing.
    dxHidFolderWatch watch(Target("/nonexistent/kobli/dev", "hidraw", true, false));
    EXPECT_FALSE(watch.Start([] {}));
    // The in-memory simulation, whose target kind is NONE, gets no watch object at all.
    EXPECT_EQ(dxHidWatch::For(dxKobliSimulation()), nullptr);
}
