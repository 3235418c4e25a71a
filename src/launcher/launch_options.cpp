#include "launcher/launch_options.h"

#include <string_view>

#include "platform/host/host_audit_log.h"

namespace qv {

namespace {

struct Texts {
  std::string_view usage =
      "Usage: qvl [-d DIR] [--audit FILE] [LAUNCHCODE]\n"
      "       qvl --init DIR [--demo] [--password-file FILE | --generate-password]\n"
      "       qvl --passwd DIR NAME [--password-file FILE | --generate-password] [--audit FILE]\n"
      "\n"
      "Starts the menu shell qv in its data directory, runs the QVEXEC.BAT it\n"
      "leaves through /bin/sh, and starts qv again when the batch says QVL code.\n"
      "\n"
      "  LAUNCHCODE               mode letter and six digits LLPBOO (default ~011101)\n"
      "  -d, --data DIR           the data directory (else $QV_HOME, else the current one)\n"
      "  --audit FILE             append the audit record (logons, what ran, changes) to FILE\n"
      "                           (else $QV_AUDIT; \"syslog\", the default, sends it to syslog)\n"
      "  --init DIR               make a new data directory with the supplied files, a\n"
      "                           first menu page (a welcome and \"Log out\") and a user\n"
      "                           file whose first administrator is ADMINISTRATOR\n"
      "  --demo                   with --init: the demonstration menus instead of the first page\n"
      "  --password-file FILE     with --init or --passwd: the password is FILE's first line\n"
      "  --generate-password      with --init or --passwd: make up a password and print it once\n"
      "  --passwd DIR NAME        set the password of the user NAME in DIR's QV.USR, asked\n"
      "                           twice on the terminal (or --password-file, --generate-password)\n"
      "  -h, --help               this text\n"
      "  --version                the version\n"
      "\n"
      "Environment: QV_HOME (data directory), QV_AUDIT (the record), QV_BIN (the qv\n"
      "program), QV_DATA (the supplied files for --init).\n";
  std::string_view versionPrefix = "qvl (QUORVANTELLIS) ";
  std::string_view commandRefused = "-c is refused: qvl runs the menus and no command handed to it";
  std::string_view unknownOption = "unknown option ";
  std::string_view needsValue = " needs a value";
  std::string_view givenTwice = " is given twice";
  std::string_view twoCodes = "only one LAUNCHCODE may be given";
  std::string_view emptyCode = "the LAUNCHCODE is empty";
  std::string_view initWithCode = "--init takes no LAUNCHCODE";
  std::string_view initWithData = "--init names its directory itself; -d does not go with it";
  std::string_view onlyWithInit = " goes only with --init";
  std::string_view onlyWithInitOrPasswd = " goes only with --init or --passwd";
  std::string_view passwdNeedsName = "--passwd needs the data directory and the user's NAME";
  std::string_view passwdWithData = "--passwd names its directory itself; -d does not go with it";
  std::string_view initAndPasswd = "--init and --passwd exclude each other";
  std::string_view auditWithInit = "--audit does not go with --init, which records nothing";
  std::string_view twoPasswordSources = "--password-file and --generate-password exclude each other";
  std::string_view seeHelp = " (see qvl --help)";
};
constexpr Texts texts;

}  // namespace

ParsedOptions parseLaunchOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  LaunchOptions& o = parsed.options;
  std::optional<std::string> code;
  std::optional<std::string> init;
  std::optional<std::string> passwd;
  std::optional<std::string> passwordFile;
  bool generate = false;
  bool demo = false;
  bool help = false;
  bool version = false;
  bool optionsEnded = false;

  auto fail = [&](std::string message) {
    parsed.ok = false;
    parsed.error = message + std::string(texts.seeHelp);
    return parsed;
  };
  auto refuse = [&](std::string message, std::string option) {
    parsed.refusedOption = std::move(option);
    return fail(std::move(message));
  };

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      if (arg == "-" && !optionsEnded) return refuse(std::string(texts.unknownOption) + arg, arg);
      if (code) return fail(std::string(texts.twoCodes));
      if (arg.empty()) return fail(std::string(texts.emptyCode));
      code = arg;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Options with a value: "-d DIR", "--data DIR", "--data=DIR".
    auto valued = [&](std::string_view shortName, std::string_view longName, std::optional<std::string>& slot,
                      std::string& error) -> bool {
      std::string value;
      std::string_view name;
      if (arg == shortName || arg == longName) {
        name = arg;
        if (i + 1 >= args.size()) {
          error = std::string(name) + std::string(texts.needsValue);
          return true;
        }
        value = args[++i];
      } else if (arg.size() > longName.size() && arg.compare(0, longName.size(), longName) == 0 &&
                 arg[longName.size()] == '=') {
        name = longName;
        value = arg.substr(longName.size() + 1);
      } else {
        return false;
      }
      if (slot) {
        error = std::string(name) + std::string(texts.givenTwice);
      } else if (value.empty()) {
        error = std::string(name) + std::string(texts.needsValue);
      } else {
        slot = value;
      }
      return true;
    };
    std::string error;
    if (valued("-d", "--data", o.dataDirectory, error) || valued("", "--init", init, error) ||
        valued("", "--passwd", passwd, error) || valued("", "--password-file", passwordFile, error) ||
        valued("", "--audit", o.audit, error)) {
      if (!error.empty()) return fail(error);
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else if (arg == "--generate-password") {
      generate = true;
    } else if (arg == "--demo") {
      demo = true;
    } else if (arg == "-c" || (arg.size() > 1 && arg[1] != '-' && arg.find('c') != std::string::npos)) {
      // Also "-lc" and the like: whatever asks for a command string.
      return refuse(std::string(texts.commandRefused), "-c");
    } else {
      const bool isLong = arg.rfind("--", 0) == 0;
      return refuse(std::string(texts.unknownOption) + arg, isLong ? arg.substr(0, arg.find('=')) : arg.substr(0, 2));
    }
  }

  if (init && passwd) return fail(std::string(texts.initAndPasswd));
  if (init || passwd) {
    if (passwordFile && generate) return fail(std::string(texts.twoPasswordSources));
    if (passwordFile) {
      o.passwordSource = PasswordSource::file;
      o.passwordFile = *passwordFile;
    } else if (generate) {
      o.passwordSource = PasswordSource::generated;
    }
  } else if (passwordFile) {
    return fail("--password-file" + std::string(texts.onlyWithInitOrPasswd));
  } else if (generate) {
    return fail("--generate-password" + std::string(texts.onlyWithInitOrPasswd));
  }
  if (demo && !init) return fail("--demo" + std::string(texts.onlyWithInit));
  if (init) {
    if (code) return fail(std::string(texts.initWithCode));
    if (o.dataDirectory) return fail(std::string(texts.initWithData));
    if (o.audit) return fail(std::string(texts.auditWithInit));
    o.action = LauncherAction::init;
    o.initDirectory = *init;
    o.demo = demo;
  } else if (passwd) {
    // The one word after the directory is the user's name, not a LaunchCode.
    if (!code) return fail(std::string(texts.passwdNeedsName));
    if (o.dataDirectory) return fail(std::string(texts.passwdWithData));
    o.action = LauncherAction::passwd;
    o.dataDirectory = *passwd;
    o.userName = *code;
    code.reset();
  }
  if (code) o.launchCode = *code;
  if (help) {
    o.action = LauncherAction::help;
  } else if (version) {
    o.action = LauncherAction::version;
  }
  parsed.ok = true;
  return parsed;
}

std::string chooseDataDirectory(const LaunchOptions& options, const LauncherEnvironment& env) {
  if (options.dataDirectory) return *options.dataDirectory;
  if (env.variable) {
    if (std::optional<std::string> home = env.variable("QV_HOME")) return *home;
  }
  return ".";
}

std::string chooseAuditDestination(const LaunchOptions& options, const LauncherEnvironment& env) {
  if (options.audit) return *options.audit;
  if (env.variable) {
    if (std::optional<std::string> named = env.variable(auditVariable)) return *named;
  }
  return "syslog";
}

std::string usageText() { return std::string(texts.usage); }

std::string versionText() { return std::string(texts.versionPrefix) + QV_VERSION + "\n"; }

}  // namespace qv
