#pragma once
#include <string>
#include <string_view>

#include "launcher/launch_options.h"

namespace qv {

// A password as QV.USR stores it (the first administrator's, or one that
// qvl --passwd sets): 1 to 6 printable
// ASCII characters without blanks, upper-cased, because the system upper-cases
// a password when it is set and when it is typed. Each function returns false
// with a one-line `problem` when it has no valid password.

// Upper-cases `text` into `password` if it is valid.
bool acceptPassword(const std::string& text, std::string& password, std::string& problem);

// Asks twice on the terminal `terminal` (a file descriptor) with echo off,
// for the user `userName` (as the terminal shows it); a password it refuses, or
// two answers that differ, are said and asked for again, three tries in all.
// Echo goes off before the first prompt and nothing typed is thrown away, so
// answers typed or pasted before a prompt shows are read like any other.
bool askPassword(int terminal, std::string_view userName, std::string& password, std::string& problem);

// The first line of the file.
bool readPasswordFile(const std::string& path, std::string& password, std::string& problem);

// Six characters from letters and digits, from /dev/urandom.
bool generatePassword(std::string& password, std::string& problem);

// From where the options say: the terminal (a file descriptor, asked for
// `userName`), the password file, or made up.
bool obtainPassword(const LaunchOptions& options, int terminal, std::string_view userName, std::string& password,
                    std::string& problem);

}  // namespace qv
