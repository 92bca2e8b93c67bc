/*
 * Builds the lines of the log and the status line from the shared constants. Per-file lines wrap
 * the name in double quotes through quoted. The pass's warnings carry the offset where the scan
 * stood. replacedFileLine picks its sentence by what became of the file a placed map replaced, and
 * names the wastebasket through QX_RECYCLE_BIN_NAME or QX_TRASH_NAME.
 */
#include "conversion/log_texts.h"

#include <charconv>

#include "conversion/path_names.h"
#include "conversion/wastebasket_names.h"

namespace qx::conversion::text {

std::string mapBitChanged(unsigned newBit) {
    return "Map bit changed to QX1 format: " + std::to_string(newBit);
}

std::string dropPosition(std::uint64_t offset) {
    std::string line;
    assignDropPosition(line, offset);
    return line;
}

void assignDropPosition(std::string& line, std::uint64_t offset) {
    // Twenty decimal digits are the most a 64-bit value needs, so 24 chars never overflow.
    char digits[24];
    // to_chars writes no terminator; ptr marks the end of the digits.
    const auto end = std::to_chars(digits, digits + sizeof digits, offset).ptr;
    // assign and append reuse line's existing capacity, so repeated calls on one string need not
    // allocate; offset 48 gives "position = 48".
    line.assign(kPositionPrefix);
    line.append(digits, end);
}

std::string missedSignatureWarning(std::uint64_t offset) {
    return std::string(kWarningPrefix) + "a ladder signature at offset " + std::to_string(offset) +
           " was not recognised (its first byte was read by the check before it); "
           "the map may need checking.";
}

std::string passedDropWarning(std::uint64_t offset) {
    return std::string(kWarningPrefix) + "the four bytes at offset " + std::to_string(offset) +
           " were not left out (they fell inside a ladder check); the map may need checking.";
}

std::string passWarning(PassWarning kind, std::uint64_t offset) {
    // Every kind other than SignatureMissed gets the passed-drop wording.
    return kind == PassWarning::SignatureMissed ? missedSignatureWarning(offset) : passedDropWarning(offset);
}

// The name goes in unchanged; quotes inside it are not escaped.
std::string quoted(std::string_view fileName) {
    std::string s;
    s.reserve(fileName.size() + 2);
    s += '"';
    s += fileName;
    s += '"';
    return s;
}

std::string fileCounter(std::uint64_t i, std::uint64_t n) {
    return "file nr " + std::to_string(i) + " of " + std::to_string(n);
}

std::string fileOpened(std::string_view fileName) { return "File opened to conversion: " + quoted(fileName); }

std::string processing(std::string_view fileName) { return "Processing file: " + quoted(fileName); }

std::string processingFinished(std::string_view fileName) { return processing(fileName) + " - finished"; }

std::string processingInterrupted(std::string_view fileName) {
    return processing(fileName) + " - interrupted by user";
}

std::string mapBitBefore(unsigned bit) { return "Map bit before conversion: " + std::to_string(bit); }

std::string alreadyQx1(std::string_view fileName) {
    return "The map " + quoted(fileName) +
           " is already in QX1 mapper format! Conversion is not possible, it could damage the map!";
}

std::string notConverted(std::string_view fileName) {
    return " File processing is breaking by user. The file " + quoted(fileName) + " was not converted.";
}

std::string outputHoldsOtherConversion(std::string_view fileName, std::string_view outputPath) {
    return "The map " + quoted(fileName) + " is not saved: " + std::string(outputPath) +
           " already holds the conversion of another map of this run!";
}

std::string outputIsLaterMap(std::string_view fileName, std::string_view outputPath) {
    return "The map " + quoted(fileName) + " is not saved: " + std::string(outputPath) +
           " is another map still to be converted in this run!";
}

std::string savedTo(std::string_view outputPath) { return "File saved to: " + std::string(outputPath); }

namespace {

// As the desktop calls it.
std::string wastebasketName(WastebasketKind kind) {
    // Any kind but RecycleBin is called by the trash name.
    return kind == WastebasketKind::RecycleBin ? QX_RECYCLE_BIN_NAME : QX_TRASH_NAME;
}

}  // namespace

std::string replacedFileLine(const ReplacedFile& replaced) {
    switch (replaced.fate) {
        // None and Replaced leave nothing to tell the user, so the line is empty.
        case ReplacedFile::Fate::None:
        case ReplacedFile::Fate::Replaced:
            return {};
        case ReplacedFile::Fate::InWastebasket:
            // With a recorded name, the sentence names the entry and asks for a rename after
            // restoring it; without one, it only says to restore.
            if (!replaced.recordedName.empty())
                return "The file it replaced is in the " + wastebasketName(replaced.wastebasket) + " as " +
                       quoted(replaced.recordedName) + ": restore it from there and rename it to undo.";
            return "The file it replaced is in the " + wastebasketName(replaced.wastebasket) +
                   ": restore it from there to undo.";
        case ReplacedFile::Fate::KeptBeside:
            break;
    }
    // Only KeptBeside reaches here. The kept file's name comes first, then the refusal if there is
    // one, so the line ends as in "...as "a.map": there is no <wastebasket> for that folder.".
    std::string line = "The file it replaced is kept beside it as " + quoted(fileNameOf(replaced.keptPath));
    if (!replaced.refusal.empty())
        line.append(": ").append(replaced.refusal);
    line.append(".");
    return line;
}

std::string noWastebasketFor(WastebasketKind kind) {
    return "there is no " + wastebasketName(kind) + " for that folder";
}

std::string wastebasketRefused(WastebasketKind kind, std::string_view reason) {
    return "the " + wastebasketName(kind) + " could not take it (" + std::string(reason) + ")";
}

std::string hyphenRule() { return std::string(127, '-'); }

// 86 + 10 + 86 gives a rule of 182 characters.
std::string doneRule() { return std::string(86, '-') + "   DONE   " + std::string(86, '-'); }

}  // namespace qx::conversion::text
