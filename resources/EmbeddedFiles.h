// Files compiled into the program (the larger page pictures and the window icons as
// PNG data), generated from resources/ by the build (embed.cmake).
#pragma once

#include <cstddef>

struct dxEmbeddedFile
{
    const char* name;  // file name without folder and suffix, "detect@2x", "kobli-setup-32"
    const unsigned char* data;
    std::size_t size;
};

// Every embedded file; the table ends with an entry whose name is null.
extern const dxEmbeddedFile dxEMBEDDED_FILES[];

// The embedded file of that name, or null.
const dxEmbeddedFile* dxFindEmbeddedFile(const char* name);
