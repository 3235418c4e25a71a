#pragma once

namespace qv {

// qv's whole run: its one LaunchCode in argv[1], its session and audit record
// from the environment. qv's main is this; qvl runs it in a fresh child of its
// own image for each pass of the menus.
int runMenuShell(int argc, char** argv);

}  // namespace qv
