#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/replaced_originals.h"
#include "conversion/stream_pass.h"

// The texts of the log and the status line, shared by the pass, the run and
// the command line's report.
namespace qx::conversion::text {

std::string mapBitChanged(unsigned newBit);  // "Map bit changed to QX1 format: 19"
inline constexpr std::string_view kSearchingForLadders = "Searching for ladders...";
inline constexpr std::string_view kPositionPrefix = "position = ";
inline constexpr std::string_view kWarningPrefix = "Warning: ";
std::string dropPosition(std::uint64_t offset);  // "position = 48"
// The same into `line`, whose buffer a log of a line every eight bytes reuses.
void assignDropPosition(std::string& line, std::uint64_t offset);
std::string missedSignatureWarning(std::uint64_t offset);
std::string passedDropWarning(std::uint64_t offset);
std::string passWarning(PassWarning kind, std::uint64_t offset);  // one of the two above

inline constexpr std::string_view kNoFileSelected = "No file selected to conversion.";
inline constexpr std::string_view kStarting = "Starting conversion file(s).";
inline constexpr std::string_view kCancelledByUser = " >>> Operation cancelled by user... <<<";
inline constexpr std::string_view kSingleSpace = " ";
inline constexpr std::string_view kMapFormatQx1 = "Map format: QX1.";
inline constexpr std::string_view kMapFormatQx2 = "Map format: QX2.";
inline constexpr std::string_view kChooseAnother = "Chose another map for conversion..";
inline constexpr std::string_view kConvertedOk = "Map converted to QX1 format successfully.";
inline constexpr std::string_view kAllFinished = "Processing all files finished.";

std::string quoted(std::string_view fileName);              // "\"name\""
std::string fileCounter(std::uint64_t i, std::uint64_t n);  // "file nr 1 of 3"
std::string fileOpened(std::string_view fileName);
std::string processing(std::string_view fileName);
std::string processingFinished(std::string_view fileName);
std::string processingInterrupted(std::string_view fileName);
std::string mapBitBefore(unsigned bit);
std::string alreadyQx1(std::string_view fileName);
std::string notConverted(std::string_view fileName);
// Why a map's output was not placed: its name is taken in this run.
std::string outputHoldsOtherConversion(std::string_view fileName, std::string_view outputPath);
std::string outputIsLaterMap(std::string_view fileName, std::string_view outputPath);
inline constexpr std::string_view kNothingWritten = "Nothing was written for it.";
std::string savedTo(std::string_view outputPath);
// What became of the file a placed map replaced, the line after savedTo;
// empty when nothing was kept of it (nothing stood there, or it was replaced
// outright).
std::string replacedFileLine(const ReplacedFile& replaced);
// A wastebasket's reasons for not taking a file (Binning::refusal): it has
// none for that folder, or it refused with the system's `reason`.
std::string noWastebasketFor(WastebasketKind kind);
std::string wastebasketRefused(WastebasketKind kind, std::string_view reason);
std::string hyphenRule();  // 127 hyphens
std::string doneRule();    // 86 hyphens, "   DONE   ", 86 hyphens

}  // namespace qx::conversion::text
