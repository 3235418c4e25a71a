/*
 * Resets signal handling for a program about to be started, and ties a process's life to its
 * parent's.
 */
#include "platform/posix/child_signals.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <initializer_list>

namespace qv {

void defaultSignalsForChild() {
  struct sigaction standard = {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGWINCH}) ::sigaction(signal, &standard, nullptr);
}

void hangUpWithParent() {
  ::prctl(PR_SET_PDEATHSIG, SIGHUP);
  // A parent that died before the call above sends no signal, so a process already handed to init
  // hangs itself up.
  if (::getppid() == 1) ::raise(SIGHUP);
}

}  // namespace qv
