// The process around the command line as each platform has it.
#pragma once

// A standard stream that was closed when the program started is opened on the null
// device, so that a file opened later cannot take its number and receive output
// meant for the stream. POSIX; nothing on Windows, whose streams are handles.
void dxReserveClosedStandardStreams();
// File names converted as the system's own bytes: a name that is not UTF-8 keeps its
// bytes as private-use characters (POSIX). Windows names files in UTF-16 already.
void dxUseExactFileNameBytes();
// A reader that goes away (`| head -1`) makes writes fail instead of ending the
// program (POSIX's SIGPIPE ignored); Windows has no such signal.
void dxIgnoreBrokenPipe();
