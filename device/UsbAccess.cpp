/*
 * Works out how a Linux user gets access to the device's hidraw node through a udev rule. It looks
 * for the rule file in udev's folders and beside the running program. It then builds the shell
 * commands that install the rule and make udev apply it. The rule line itself is formatted from
 * the compiled-in vendor and product identifiers.
 */
#include "device/UsbAccess.h"

#include "device/DeviceIds.h"

#include <cstdio>

#include <sys/stat.h>
#ifdef __linux__
#include <climits>
#include <unistd.h>
#endif

const char* const dxUDEV_RULE_NAME = "70-kobli.rules";

namespace {
bool IsFile(const std::string& path)
{
    struct stat st;
    // Only a regular file counts; an empty path, a missing path or a folder gives false.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == S_IFREG;
}

// The folder of the running program, with a trailing '/'; empty when unknown.
std::string ProgramFolder()
{
#ifdef __linux__
    char path[PATH_MAX];
    // readlink adds no terminator, so the returned length bounds the name. One byte of the buffer
    // is left spare.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return std::string();
    const std::string exe(path, std::size_t(length));
    const std::size_t slash = exe.rfind('/');
    // Keeps everything up to and including the last slash: /opt/x/prog gives /opt/x/.
    return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
#else
    return std::string();
#endif
}
// A shell word that stays one word whatever the path holds.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
}  // namespace

std::string dxKobliUdevRuleLine()
{
    char line[200];
    std::snprintf(line, sizeof line,
                  "SUBSYSTEM==\"hidraw\", KERNEL==\"hidraw*\", ATTRS{idVendor}==\"%04x\", "
                  "ATTRS{idProduct}==\"%04x\", TAG+=\"uaccess\"",
                  unsigned(dxKOBLI_VENDOR_ID), unsigned(dxKOBLI_PRODUCT_ID));
    return line;
}

dxUsbAccessPlaces dxFindUsbAccessPlaces()
{
    dxUsbAccessPlaces places;
    // /etc is tried first, and the first folder holding the rule ends the search.
    for (const char* folder : {"/etc/udev/rules.d/", "/usr/lib/udev/rules.d/", "/lib/udev/rules.d/"})
    {
        const std::string candidate = folder + std::string(dxUDEV_RULE_NAME);
        if (IsFile(candidate))
        {
            places.installedRule = candidate;
            break;
        }
    }
    const std::string folder = ProgramFolder();
    // The shipped copy is looked for in a packaging folder beside the executable, and only when
    // that folder is known.
    if (!folder.empty() && IsFile(folder + "packaging/" + dxUDEV_RULE_NAME))
        places.shippedRule = folder + "packaging/" + dxUDEV_RULE_NAME;
    return places;
}

std::string dxUsbAccessCommands(const dxUsbAccessPlaces& places)
{
    std::string commands;
    const std::string target = std::string("/etc/udev/rules.d/") + dxUDEV_RULE_NAME;
    if (places.installedRule.empty())
    {
        if (!places.shippedRule.empty())
            commands += "sudo cp " + Quoted(places.shippedRule) + " /etc/udev/rules.d/\n";
        else
            commands += "echo '" + dxKobliUdevRuleLine() + "' | sudo tee " + target + "\n";
    }
    // The reload and trigger lines come every time, even when the rule is installed already, so
    // udev applies it to nodes already present.
    commands += "sudo udevadm control --reload\n"
                "sudo udevadm trigger\n";
    return commands;
}

bool dxUsbAccessAdvice(std::string& commands)
{
#ifdef __linux__
    // Looks on the live system each time it is called.
    commands = dxUsbAccessCommands(dxFindUsbAccessPlaces());
    return true;
#else
    commands.clear();
    return false;
#endif
}
