// The shipped udev rule must name the same identifiers the program looks for,
// in the form udev compares (four lower-case hex digits), and grant access to the
// seat's user only.
#include "device/DeviceIds.h"
#include "device/UsbAccess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

// Reads the rule file, skipping blank lines and lines starting with '#'. Exactly one line must
// remain. If none remains, `rule` stays empty and every find check below fails.
TEST(UdevRule, MatchesTheCompiledIdentifiersAndGrantsSeatAccessOnly)
{
    std::ifstream in(KOBLI_UDEV_RULE_FILE);
    ASSERT_TRUE(in) << KOBLI_UDEV_RULE_FILE;
    std::string rule;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        // A second rule line fails here, and the last line read is the one checked.
        EXPECT_TRUE(rule.empty()) << "one rule expected";
        rule = line;
    }

    char vendor[16], product[16];
    // "%04x" pads to four lower-case hex digits, as udev compares them: an id of 0xAB becomes
    // "00ab".
    std::snprintf(vendor, sizeof vendor, "%04x", unsigned(dxKOBLI_VENDOR_ID));
    std::snprintf(product, sizeof product, "%04x", unsigned(dxKOBLI_PRODUCT_ID));
    EXPECT_NE(rule.find(std::string("ATTRS{idVendor}==\"") + vendor + "\""), std::string::npos) << rule;
    EXPECT_NE(rule.find(std::string("ATTRS{idProduct}==\"") + product + "\""), std::string::npos) << rule;
    EXPECT_NE(rule.find("KERNEL==\"hidraw*\""), std::string::npos) << rule;
    EXPECT_NE(rule.find("TAG+=\"uaccess\""), std::string::npos) << rule;
    // With no MODE, access comes only from the uaccess tag.
    EXPECT_EQ(rule.find("MODE"), std::string::npos) << "world-writable device nodes are not shipped";
    // The built-in line must equal the file's line exactly, since it is written in place of the
    // file.
    EXPECT_EQ(dxKobliUdevRuleLine(), rule) << "the line the program writes when no rule file is at hand";
}

// The commands the Detect page shows for a node this user may not open.
TEST(UdevRule, CommandsInstallTheRuleWhereUdevReadsItAndApplyIt)
{
    // These two commands end every case.
    const std::string apply = "sudo udevadm control --reload\nsudo udevadm trigger\n";
    struct Case
    {
        const char* name;
        dxUsbAccessPlaces places;
        std::string commands;
    };
    // The first place is the installed rule and the second is the shipped copy. A set installed
    // path needs only the apply commands. A shipped path is copied single-quoted, with a quote
    // written as '\'' so it stays one word. When neither is set, the rule line is echoed through
    // sudo tee.
    const Case cases[] = {
        {"installed already: only apply it",
         {"/usr/lib/udev/rules.d/70-kobli.rules", "/b/packaging/70-kobli.rules"},
         apply},
        {"shipped beside the program: copy it",
         {"", "/home/me/kobli/build/packaging/70-kobli.rules"},
         "sudo cp '/home/me/kobli/build/packaging/70-kobli.rules' /etc/udev/rules.d/\n" + apply},
        {"a path with a quote stays one word",
         {"", "/tmp/it's/70-kobli.rules"},
         "sudo cp '/tmp/it'\\''s/70-kobli.rules' /etc/udev/rules.d/\n" + apply},
        {"no file at hand: write the rule line",
         {"", ""},
         "echo '" + dxKobliUdevRuleLine() + "' | sudo tee /etc/udev/rules.d/70-kobli.rules\n" + apply},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dxUsbAccessCommands(c.places), c.commands) << c.name;
}
