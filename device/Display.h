// Whether the window can open at all, asked before the toolkit starts.
#pragma once

// False when the desktop's display cannot be reached: no X11 or Wayland display
// is named in the environment, or the one named refuses a connection. The toolkit
// would otherwise fail inside GTK and abort. True where the system always has a
// desktop (Windows), and when the display libraries cannot be asked. The connection
// made to ask stays open for the program's life (see DisplayGtk.cpp).
bool dxDisplayAvailable();
