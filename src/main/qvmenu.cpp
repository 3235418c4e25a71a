#include <iostream>
#include <string>
#include <vector>

#include "menu/menu_description.h"
#include "platform/host/host_disk.h"
#include "platform/text_file.h"

namespace {

constexpr const char* usage =
    "Usage: qvmenu DESCRIPTION DIRECTORY\n"
    "Reads a menu description and writes its menu data files (QV01.BOD,\n"
    "QV011.POD, QV011.MOD, ...) into DIRECTORY, replacing files of those names.\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << usage;
    return 0;
  }
  if (args.size() != 2) {
    std::cerr << usage;
    return 2;
  }
  const std::string& source = args[0];
  qv::HostDisk here;
  std::vector<std::string> lines;
  if (qv::DosError error = qv::readTextLines(here, source, lines)) {
    std::cerr << "qvmenu: cannot read " << source << " (DOS error " << error << ")\n";
    return 1;
  }
  qv::MenuDescriptionReader reader;
  if (!reader.read(lines)) {
    for (const qv::DescriptionError& e : reader.errors()) std::cerr << source << ": " << e.text() << "\n";
    return 1;
  }
  qv::HostDisk target(args[1]);
  std::vector<std::string> written;
  if (qv::DosError error = qv::writeMenuFiles(target, reader.description(), written)) {
    std::cerr << "qvmenu: cannot write the menu files into " << args[1] << " (DOS error " << error << ")\n";
    return 1;
  }
  std::cout << "qvmenu: " << written.size() << " menu data files written to " << args[1] << "\n";
  return 0;
}
