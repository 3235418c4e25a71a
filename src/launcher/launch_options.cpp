/*
 * Turns qvl's arguments into options, or into one error message. Reading goes from left to right
 * and stores what it finds, partly in the result and partly in a scratch record; only when all of
 * it has been read are the options checked against each other and an action chosen. Both stages
 * stop at the first fault. The choosers at the end are called separately and settle the data
 * directory and the audit destination from the options, then the environment, then a default.
 */
#include "launcher/launch_options.h"

#include <string_view>

#include "platform/audit_record.h"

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

// What the command line names, before the options are checked together.
struct Named {
  // The one free word: a LaunchCode, or with --passwd the user's name until combine moves it.
  std::optional<std::string> code;
  std::optional<std::string> init;
  std::optional<std::string> passwd;
  std::optional<std::string> passwordFile;
  bool generate = false;
  bool demo = false;
  bool help = false;
  bool version = false;
};

// Each fault ends the parse: false.
bool fail(ParsedOptions& parsed, const std::string& message) {
  parsed.ok = false;
  parsed.error = message + std::string(texts.seeHelp);
  return false;
}

// Unlike a plain fail, this also fills refusedOption, so that the audit record can name the
// option.
bool refuse(ParsedOptions& parsed, const std::string& message, std::string option) {
  parsed.refusedOption = std::move(option);
  return fail(parsed, message);
}

// Options with a value: "-d DIR", "--data DIR", "--data=DIR". False when
// args[i] is not this option; else `error` says what is wrong with it, if
// anything, and `i` has passed a value that followed.
bool valuedOption(const std::vector<std::string>& args, std::size_t& i, std::string_view shortName,
                  std::string_view longName, std::optional<std::string>& slot, std::string& error) {
  const std::string& arg = args[i];
  std::string value;
  std::string_view name;
  // An empty shortName means there is no short form; it matches nothing, since readArguments takes
  // empty arguments before it gets here. The short form must stand alone: "-dDIR" does not match.
  if (arg == shortName || arg == longName) {
    name = arg;
    if (i + 1 >= args.size()) {
      error = std::string(name) + std::string(texts.needsValue);
      return true;
    }
    // The next argument is the value whatever it looks like: "--data --demo" names a directory
    // "--demo". Moving `i` keeps the caller's loop from reading it again.
    value = args[++i];
  } else if (arg.size() > longName.size() && arg.compare(0, longName.size(), longName) == 0 &&
             arg[longName.size()] == '=') {
    // The '=' must follow the name directly, so "--database" is not --data, and "--data=a=b" gives
    // "a=b".
    name = longName;
    value = arg.substr(longName.size() + 1);
  } else {
    return false;
  }
  // A filled slot is what shows a repeat. Empty values are never stored, so a slot that is set
  // holds at least one character.
  if (slot) {
    error = std::string(name) + std::string(texts.givenTwice);
  } else if (value.empty()) {
    error = std::string(name) + std::string(texts.needsValue);
  } else {
    slot = value;
  }
  return true;
}

// An option without a value; anything else is refused.
bool flagOption(const std::string& arg, ParsedOptions& parsed, Named& named) {
  if (arg == "-h" || arg == "--help") {
    named.help = true;
  } else if (arg == "--version") {
    named.version = true;
  } else if (arg == "--generate-password") {
    named.generate = true;
  } else if (arg == "--demo") {
    named.demo = true;
  } else if (arg == "-c" || (arg.size() > 1 && arg[1] != '-' && arg.find('c') != std::string::npos)) {
    // Also "-lc" and the like: whatever asks for a command string.
    return refuse(parsed, std::string(texts.commandRefused), "-c");
  } else {
    // Without an '=' find gives npos, and substr then takes the whole word.
    const bool isLong = arg.rfind("--", 0) == 0;
    return refuse(parsed, std::string(texts.unknownOption) + arg,
                  isLong ? arg.substr(0, arg.find('=')) : arg.substr(0, 2));
  }
  return true;
}

bool readArguments(const std::vector<std::string>& args, ParsedOptions& parsed, Named& named) {
  // -d and --audit go straight into the result, so they are still there when a later argument ends
  // the parse.
  LaunchOptions& o = parsed.options;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      // A lone "-" is refused, but after "--" it counts as a word like any other.
      if (arg == "-" && !optionsEnded) return refuse(parsed, std::string(texts.unknownOption) + arg, arg);
      // Both free words and everything after "--" arrive here, and one is the limit.
      if (named.code) return fail(parsed, std::string(texts.twoCodes));
      if (arg.empty()) return fail(parsed, std::string(texts.emptyCode));
      named.code = arg;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string error;
    // The chain stops at the first option that recognises the argument, so `i` moves at most once.
    // True also covers a missing, empty or repeated value, which is why `error` is looked at next.
    if (valuedOption(args, i, "-d", "--data", o.dataDirectory, error) ||
        valuedOption(args, i, "", "--init", named.init, error) ||
        valuedOption(args, i, "", "--passwd", named.passwd, error) ||
        valuedOption(args, i, "", "--password-file", named.passwordFile, error) ||
        valuedOption(args, i, "", "--audit", o.audit, error)) {
      if (!error.empty()) return fail(parsed, error);
      continue;
    }
    if (!flagOption(arg, parsed, named)) return false;
  }
  return true;
}

// With --init or --passwd and neither password option, the source stays at its default, the
// terminal. Without those two actions, either password option is a fault.
bool choosePasswordSource(const Named& named, ParsedOptions& parsed) {
  LaunchOptions& o = parsed.options;
  if (named.init || named.passwd) {
    if (named.passwordFile && named.generate) return fail(parsed, std::string(texts.twoPasswordSources));
    if (named.passwordFile) {
      o.passwordSource = PasswordSource::file;
      o.passwordFile = *named.passwordFile;
    } else if (named.generate) {
      o.passwordSource = PasswordSource::generated;
    }
  } else if (named.passwordFile) {
    return fail(parsed, "--password-file" + std::string(texts.onlyWithInitOrPasswd));
  } else if (named.generate) {
    return fail(parsed, "--generate-password" + std::string(texts.onlyWithInitOrPasswd));
  }
  return true;
}

// The options taken together: what they ask for, or the first that does not go with the others.
bool combine(Named& named, ParsedOptions& parsed) {
  LaunchOptions& o = parsed.options;
  // The order of these checks decides which fault is reported when there are several.
  if (named.init && named.passwd) return fail(parsed, std::string(texts.initAndPasswd));
  if (!choosePasswordSource(named, parsed)) return false;
  if (named.demo && !named.init) return fail(parsed, "--demo" + std::string(texts.onlyWithInit));
  if (named.init) {
    if (named.code) return fail(parsed, std::string(texts.initWithCode));
    if (o.dataDirectory) return fail(parsed, std::string(texts.initWithData));
    if (o.audit) return fail(parsed, std::string(texts.auditWithInit));
    o.action = LauncherAction::init;
    o.initDirectory = *named.init;
    o.demo = named.demo;
  } else if (named.passwd) {
    // The one word after the directory is the user's name, not a LaunchCode.
    if (!named.code) return fail(parsed, std::string(texts.passwdNeedsName));
    // This must come before dataDirectory is assigned below, since -d fills the same field.
    if (o.dataDirectory) return fail(parsed, std::string(texts.passwdWithData));
    o.action = LauncherAction::passwd;
    o.dataDirectory = *named.passwd;
    o.userName = *named.code;
    // The name is cleared so that it does not become the launchCode: after "--passwd /srv/qv
    // ANNA", userName is ANNA and launchCode keeps its default.
    named.code.reset();
  }
  if (named.code) o.launchCode = *named.code;
  // Help and version come last and replace whatever action was chosen, help before version. The
  // checks above still apply: "--demo --help" fails because --init is absent.
  if (named.help) {
    o.action = LauncherAction::help;
  } else if (named.version) {
    o.action = LauncherAction::version;
  }
  return true;
}

}  // namespace

ParsedOptions parseLaunchOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  Named named;
  // combine runs only after a complete read, so it never judges half a command line or replaces
  // the first error.
  parsed.ok = readArguments(args, parsed, named) && combine(named, parsed);
  return parsed;
}

std::string chooseDataDirectory(const LaunchOptions& options, const LauncherEnvironment& env) {
  if (options.dataDirectory) return *options.dataDirectory;
  // `variable` may be unset, so it is tested before the call. A value found is returned as it
  // stands, with no check that the directory exists.
  if (env.variable) {
    if (std::optional<std::string> home = env.variable("QV_HOME")) return *home;
  }
  return ".";
}

// The result is either the word "syslog" or a file name; telling them apart is left to the caller.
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
