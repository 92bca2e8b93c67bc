/*
 * Turns the program's arguments into an `Invocation`, or into the exit status to end with, using
 * CLI11. CLI11 writes help, version and its own parse errors, worded through `usageFailureText` so
 * that they match the usage errors raised here. The rules CLI11 is not told about come next: empty
 * FILE arguments, -o being required without --check, and an empty -o. The backup control is then
 * taken from the word given to -b, else from VERSION_CONTROL, else it defaults to Existing. The
 * suffix comes from -S, else from SIMPLE_BACKUP_SUFFIX.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <cstdlib>

#include "cli/exit_status.h"
#include "cli/program_version.h"

namespace qx::cli {
namespace {

constexpr const char* kProgramName = "qx2qx1";

#ifdef _WIN32
// The wastebasket's name is chosen at compile time and pasted into the help texts by adjacent
// string-literal concatenation, so every text names the platform's own wastebasket.
#define QX_WASTEBASKET "Recycle Bin"
#else
#define QX_WASTEBASKET "Trash"
#endif
constexpr const char* kTrashHelp = "Send each file a converted map replaces to the " QX_WASTEBASKET;

// The text CLI11 shows above the option list; the two usage forms come first.
constexpr const char* kDescription =
    "qx2qx1 -o DIR FILE...     convert the maps into DIR\n"
    "qx2qx1 --check [-o DIR] FILE...  report what a conversion would do, writing nothing\n"
    "\n"
    "Converts QX2 maps (.map files edited with the sequel's editor) into the QX1 map format.\n"
    "Each FILE is converted in turn and written into DIR under its own file name, replacing a\n"
    "file of that name (with --backup, the replaced file is kept); maps already in QX1 format\n"
    "are refused and left alone. So is a map whose output would replace another FILE of the\n"
    "run, or what another FILE was converted into (two maps of one file name): it is not\n"
    "saved. The log of the run goes to standard output, one line per log line.\n";

// One string literal built from adjacent pieces, with #ifdef blocks choosing the platform-specific
// paragraphs and exit statuses; the final semicolon sits inside each branch.
constexpr const char* kFooter =
    "Each map is first written to a temporary file in DIR that no other program can see\n"
    "(DIR and its parents are created when the first map is about to be written) and then\n"
    "moved over its destination in one step, keeping the access rights of the map it\n"
    "replaces; when a map is cancelled or an error ends the run, nothing of it is left.\n"
    "Errors name the file they happened on: \"qx2qx1: PATH: TEXT\". On a terminal, control\n"
    "characters in names are shown as C-style escapes (\\n, \\033), as ls -b shows them; a\n"
    "file or a pipe gets the names' bytes.\n"
    "\n"
#ifdef _WIN32
    "A FILE whose last part holds the wildcards * or ? stands for the files that match it,\n"
    "in name order; one that matches no file is an error. /? shows this help.\n"
    "\n"
#endif
    "A conversion leaves bytes out and cannot be undone: converting maps into their own folder\n"
    "replaces them for good unless --backup keeps them. The backup is a second name of the\n"
    "replaced file, made before the new map takes its place. CONTROL, or VERSION_CONTROL when\n"
    "none is given, is one of none/off (no backups), numbered/t (FILE.~1~, FILE.~2~, ...),\n"
    "existing/nil (numbered where numbered backups are there already, else simple) and\n"
    "simple/never (FILE followed by the suffix: -S, else SIMPLE_BACKUP_SUFFIX, else \"~\");\n"
    "the default is existing. A backup that cannot be made fails its map, which is then not\n"
    "written.\n"
    "\n"
    "--trash sends each file a converted map replaces to the desktop's " QX_WASTEBASKET
    ", where\n"
    "its own restore puts it back under its own name, and the log says so after \"File saved\n"
    "to\". A file holding the very bytes of the new map (the same map converted again) is\n"
    "replaced outright, unless --backup is given too. Where the " QX_WASTEBASKET
    " cannot take a\n"
    "file, it stays beside the new map under the name --backup gives it (FILE.~1~ without\n"
    "--backup), and the log says why.\n"
    "\n"
    "Without --keep-going the first error ends the run. With it, a map that fails is\n"
    "reported, nothing is written for it and the run goes on with the next FILE; a last\n"
    "line on standard error counts the maps converted, refused and failed.\n"
    "\n"
#ifdef _WIN32
    "Ctrl+C, Ctrl+Break or closing the console cancels: the map being converted is not\n"
    "written and the files after it are not processed. When standard error is a console, a\n"
    "progress line shows the file and its percentage there.\n"
#else
    "SIGINT (Ctrl-C), SIGTERM or SIGHUP cancels: the map being converted is not written and\n"
    "the files after it are not processed. When standard error is a terminal, a progress\n"
    "line shows the file and its percentage there.\n"
#endif
    "\n"
    "--check reads every FILE and reports its map bit, whether it would be converted or\n"
    "refused as a QX1 map, the offset of every four ladder bytes it would lose, warnings\n"
    "about ladders that may need checking, the size of the converted map and the error\n"
    "that would end a conversion. A map that a run would refuse because its output would\n"
    "replace another FILE, or another FILE's conversion, is reported as a clash: with -o, as\n"
    "a run into DIR would judge it (names that DIR takes for one, whatever their spelling);\n"
    "without it, as in a folder that holds none of the maps.\n"
    "\n"
    "Exit status:\n"
    "  0    every file was converted or refused as a QX1 map (--check: no file would fail)\n"
    "  1    an error ended the run, printed on standard error (--keep-going: a map failed;\n"
    "       --check: a file would fail); or a map was not saved because its output would\n"
    "       have replaced another FILE of the run (--check: would have)\n"
    "  2    usage error\n"
#ifdef _WIN32
    "  130  cancelled by Ctrl+C or Ctrl+Break; 129 by closing the console, 143 by logoff or\n"
    "       shutdown (the statuses of SIGINT, SIGHUP and SIGTERM elsewhere)";
#else
    "  130  cancelled by SIGINT; 143 by SIGTERM, 129 by SIGHUP (128 + the signal's number)";
#endif

// Shared by CLI11's failures and this file's own usage errors, so both read "qx2qx1: MESSAGE"
// followed by the hint line.
std::string usageFailureText(const std::string& message) {
    return std::string(kProgramName) + ": " + message + "\nRun with --help for more information.\n";
}

// Flushes so the message is out before the caller exits, and returns no invocation with the usage
// status.
ParsedCommandLine usageError(std::ostream& err, const std::string& message) {
    err << usageFailureText(message) << std::flush;
    return {std::nullopt, kExitUsage};
}

// What a bare -b or --backup gives: CLI11's value for a flag without one.
constexpr const char* kBareFlag = "true";

// Lists every word `backupControlNames` yields, each in single quotes and separated by ", "; two
// words x and y give 'x', 'y'.
std::string validControlWords() {
    std::string words;
    for (const auto& [word, control] : conversion::backupControlNames())
        words.append(words.empty() ? "'" : ", '").append(word).append("'");
    return words;
}

// The control a word names, or the usage error's message; `from` says where
// the word came from.
std::optional<conversion::BackupControl> controlNamed(const std::string& word, const std::string& from,
                                                      std::string& message) {
    // The lookup either names a control or says why not; the message tells an ambiguous word apart
    // from an unknown one.
    const conversion::BackupControlWord found = conversion::backupControlNamed(word);
    if (found.control)
        return found.control;
    message = std::string(found.ambiguous ? "ambiguous" : "invalid") + " argument '" + word + "' for " +
              from + "; valid arguments are " + validControlWords();
    return std::nullopt;
}

// A suffix is usable only when it is non-empty and holds no '/' (on Windows no '\\' either).
bool isValidSuffix(const std::string& suffix) {
    return !suffix.empty() && suffix.find('/') == std::string::npos
#ifdef _WIN32
           && suffix.find('\\') == std::string::npos
#endif
        ;
}

// A variable that is unset and one that is set to the empty string are both treated as absent.
const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

ParsedCommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{kDescription, kProgramName};
    app.footer(kFooter);
    // CLI11's own errors get the same shape as this file's usage errors.
    app.failure_message([](const CLI::App*, const CLI::Error& e) { return usageFailureText(e.what()); });
    app.set_version_flag(
        "--version", [] { return std::string(kProgramName) + " " + programVersion(); },
        "Print the program's version and exit");

    Invocation invocation;
    bool check = false;
    // The pointer is kept so that `count()` can later tell an -o that was never given from one
    // given an empty value, which the string alone cannot do.
    auto* outputOption = app.add_option("-o,--output-dir", invocation.outputDirectory,
                                        "Directory for the converted maps and the temporary file")
                             ->type_name("DIR");
    auto* checkFlag =
        app.add_flag("--check", check, "Report for every FILE what a conversion would do; writes nothing");
    auto* keepGoingFlag =
        app.add_flag("-k,--keep-going", invocation.keepGoing,
                     "Go on with the next FILE after a map that fails; count the maps at the end");
    // Excluded combinations become CLI11 parse errors and so end with the usage status below.
    checkFlag->excludes(keepGoingFlag);
    std::string backupWord;
    // A string flag stores the value it is given: a bare -b stores `kBareFlag`, while
    // --backup=WORD stores WORD.
    auto* backupFlag =
        app.add_flag("-b,--backup", backupWord,
                     "Keep each file a converted map replaces as a backup (CONTROL: see below)")
            ->type_name("[=CONTROL]");
    std::string suffix;
    auto* suffixOption =
        app.add_option("-S,--suffix", suffix, "The suffix of simple backups (\"~\"); implies --backup")
            ->type_name("SUFFIX");
    auto* trashFlag = app.add_flag("--trash", invocation.trash, kTrashHelp);
    checkFlag->excludes(backupFlag);
    checkFlag->excludes(suffixOption);
    checkFlag->excludes(trashFlag);
    app.add_flag("-q,--quiet", invocation.quiet,
                 "Print no log (or report); errors still go to standard error");
    // The positional FILE list must hold at least one entry; the empty type name keeps its help
    // line without a type.
    app.add_option("FILE", invocation.files, "Map files to convert, in this order")
        ->required()
        ->type_name("");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // `app.exit` writes help or version text to `out` and returns 0, or writes the error to
        // `err` and returns nonzero; every nonzero status becomes the usage status.
        const int status = app.exit(e, out, err);
        return {std::nullopt, status == 0 ? kExitSuccess : kExitUsage};
    }

    invocation.mode = check ? Invocation::Mode::Check : Invocation::Mode::Convert;
    for (const auto& file : invocation.files)
        if (file.empty())
            return usageError(err, "a FILE argument is empty");
    // Only a check may run without -o; a conversion needs a folder to write into.
    if (!check && outputOption->count() == 0)
        return usageError(err, "--output-dir is required (unless --check is given)");
    if (outputOption->count() > 0 && invocation.outputDirectory.empty())
        return usageError(err, "--output-dir must not be empty");
    // -S on its own also turns backups on.
    if (backupFlag->count() > 0 || suffixOption->count() > 0) {
        std::string message;
        // Used when there is neither an explicit word nor a non-empty VERSION_CONTROL.
        std::optional<conversion::BackupControl> control = conversion::BackupControl::Existing;
        // An explicit word wins over the environment. A bare -b, or -S alone, falls through to
        // VERSION_CONTROL.
        if (backupFlag->count() > 0 && backupWord != kBareFlag)
            control = controlNamed(backupWord, "--backup", message);
        else if (const char* word = environment("VERSION_CONTROL"))
            control = controlNamed(word, "$VERSION_CONTROL", message);
        // An invalid or ambiguous word, from either source, ends the parse with a usage error.
        if (!control)
            return usageError(err, message);
        invocation.backup = *control;
        // Records that a backup was asked for at all, even when the control is None; the convert
        // command uses this to decide how --trash keeps files.
        invocation.backupGiven = true;
        // An invalid -S leaves the default "~" in place, and SIMPLE_BACKUP_SUFFIX is not consulted
        // then. The environment suffix is used only when -S is absent and the suffix is valid.
        if (suffixOption->count() > 0) {
            // As cp takes it: a suffix that is no name of its own falls back to "~".
            if (isValidSuffix(suffix))
                invocation.backupSuffix = suffix;
        } else if (const char* fromEnvironment = environment("SIMPLE_BACKUP_SUFFIX");
                   fromEnvironment && isValidSuffix(fromEnvironment)) {
            invocation.backupSuffix = fromEnvironment;
        }
    }
    return {std::move(invocation), kExitSuccess};
}

}  // namespace qx::cli
