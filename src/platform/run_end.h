#pragma once
#include <string>

namespace qv {

// Thrown by deep code to end the run. main() catches it after the screen is
// restored and prints the report, when there is one.
struct RunEnded {
  int exitCode = 0;
  std::string report;
};

// The run-time error report: "Runtime error N", exit code N.
struct RuntimeError {
  int code = 0;
};

}  // namespace qv
