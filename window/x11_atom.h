// X11 atoms by name, for the window's properties that Qt leaves unwritten.
#pragma once

#include <xcb/xcb.h>

namespace cubic {

// The atom named `name` (made if the server has none yet); XCB_ATOM_NONE if
// the server gives no answer.
xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name);

}  // namespace cubic
