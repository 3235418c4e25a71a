/*
 * Turns a menu description into menu data files, or the files back into a description, as the
 * arguments choose. Importing parses the whole description before it writes, so one with a mistake
 * in it leaves the directory untouched; exporting builds the complete text in memory before any of
 * it goes out. Both directions report problems on standard error and return 0 or 1, which main
 * passes on as the exit status; 2 is kept for arguments that fit no form.
 */
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "menu/menu_description.h"
#include "platform/host/host_disk.h"
#include "platform/text_file.h"

namespace {

constexpr const char* usage =
    "Usage: qvmenu DESCRIPTION DIRECTORY\n"
    "       qvmenu --export DIRECTORY [DESCRIPTION]\n"
    "The first form reads a menu description and writes its menu data files\n"
    "(QV01.BOD, QV011.POD, QV011.MOD, ...) into DIRECTORY, replacing files of\n"
    "those names. --export reads the menu data files of DIRECTORY and writes\n"
    "their description to standard output, or to the file DESCRIPTION; the\n"
    "first form turns it back into the same menus.\n";

int importDescription(const std::string& source, const std::string& directory) {
  qv::HostDisk here;
  std::vector<std::string> lines;
  if (qv::DosError error = qv::readTextLines(here, source, lines)) {
    std::cerr << "qvmenu: cannot read " << source << " (DOS error " << error << ")\n";
    return 1;
  }
  qv::MenuDescriptionReader reader;
  if (!reader.read(lines)) {
    // The reader goes on after a mistake, so one run lists the errors of the whole description.
    for (const qv::DescriptionError& e : reader.errors()) std::cerr << source << ": " << e.text() << "\n";
    return 1;
  }
  qv::HostDisk target(directory);
  std::vector<std::string> written;
  if (qv::DosError error = qv::writeMenuFiles(target, reader.description(), written)) {
    std::cerr << "qvmenu: cannot write the menu files into " << directory << " (DOS error " << error << ")\n";
    return 1;
  }
  std::cout << "qvmenu: " << written.size() << " menu data files written to " << directory << "\n";
  return 0;
}

// A description file appears whole or not at all.
bool writeWhole(const std::string& name, const std::string& text) {
  const std::string part = name + ".part";
  std::error_code error;
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) return false;
    out << text;
    // Buffered text may reach the disk only at the close, so the stream is tested after it; an
    // earlier test could let a cut-off file be renamed into place.
    out.close();
    if (!out) {
      std::filesystem::remove(part, error);  // a full disk leaves no half of it
      return false;
    }
  }
  std::filesystem::rename(part, name, error);
  if (error) std::filesystem::remove(part, error);
  return !error;
}

int exportDescription(const std::string& directory, const std::string* target) {
  std::error_code error;
  if (!std::filesystem::is_directory(directory, error)) {
    std::cerr << "qvmenu: " << directory << " is not a directory\n";
    return 1;
  }
  qv::HostDisk disk(directory);
  qv::MenuDescription description;
  std::string failed;
  if (qv::DosError e = qv::readMenuFiles(disk, description, failed)) {
    // A file that exists but is too short is told in words, other failures by number. Missing
    // files do not lead here: readMenuFiles takes them as menus that do not exist.
    std::cerr << "qvmenu: cannot read " << failed << " in " << directory
              << (e == qv::dos::readPastEnd ? " (shorter than its records)" : " (DOS error " + std::to_string(e) + ")")
              << "\n";
    return 1;
  }
  std::string text;
  for (const std::string& line : qv::describeMenus(description)) text += line + "\n";
  if (target == nullptr) {
    std::cout << text << std::flush;
    // The flush above forces the text out, so that a full disk behind a redirection shows in the
    // stream state and in the exit status.
    if (std::cout) return 0;
    std::cerr << "qvmenu: cannot write the description to standard output\n";
    return 1;
  }
  if (!writeWhole(*target, text)) {
    std::cerr << "qvmenu: cannot write " << *target << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << usage;
    return 0;
  }
  // This has to come before the import form, because "--export DIRECTORY" is two arguments as
  // well.
  if (!args.empty() && args[0] == "--export" && (args.size() == 2 || args.size() == 3)) {
    return exportDescription(args[1], args.size() == 3 ? &args[2] : nullptr);
  }
  // A description whose name begins with "--" is taken for a mistyped option; written as
  // "./--name" it gets through.
  if (args.size() != 2 || args[0].rfind("--", 0) == 0) {
    std::cerr << usage;
    return 2;
  }
  return importDescription(args[0], args[1]);
}
