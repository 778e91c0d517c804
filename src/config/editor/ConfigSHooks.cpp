// The members that the map pages and the changes with default reloads fill. Each stays empty
// here until its work defines it in a file of its own; delete its body from this file then.
#include "config/editor/ConfigS.h"

#include "config/editor/ConfigSTables.h"

namespace config {

// ---- page loaders

// ---- routines of the map and lambda work

// ---- grid painters and hand-written handlers

} // namespace config
