#pragma once

namespace qv {

// Thrown by deep code to end the run. main() catches it after the screen is restored.
struct RunEnded {
  int exitCode = 0;
};

// The run-time error report: "Runtime error N", exit code N.
struct RuntimeError {
  int code = 0;
};

}  // namespace qv
