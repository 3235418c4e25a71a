#pragma once

namespace qv {

// Between fork and exec: the program gets the default dispositions of the
// signals the console and the launcher catch.
void defaultSignalsForChild();

// A process of a login (qv under the launcher) is hung up when the launcher
// is killed outright, as it would be by a hang-up: nothing runs on in a
// session that the next run removes.
void hangUpWithParent();

}  // namespace qv
