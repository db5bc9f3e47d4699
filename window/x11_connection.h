// The program's X11 connection, for the window's properties that Qt leaves
// unwritten.
#pragma once

#include <xcb/xcb.h>

namespace cubic {

// Qt's connection to the X server on the xcb platform; nullptr on any other
// (the offscreen platform may hold a connection of its own, not for windows).
xcb_connection_t* X11Connection();

// The atom named `name` (made if the server has none yet); XCB_ATOM_NONE if
// the server gives no answer.
xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name);

}  // namespace cubic
