/*
 * Passes the arguments through and returns the menus' exit code.
 */
#include "main/menu_shell.h"

int main(int argc, char** argv) { return qv::runMenuShell(argc, argv); }
