/*
 * Builds the hand-made table that passCases returns: each row is a source byte string with the
 * log, drops, output, error and final gauge that a pass over it must give. Sources are put
 * together from hex, concat, zeros, ramp and signature. complete works out the expected output
 * from the source and its drops through expectedOutput. failing leaves output and gauge empty and
 * expects the read-past-end error. Log lines come from the conversion's own text functions, so a
 * change of wording there does not break these rows.
 */
#include "tests/conversion/pass_cases.h"

#include "conversion/log_texts.h"

namespace qx::testing {
namespace {

// The error text that every row built by failing expects; no row here expects any other error.
const std::string kReadBeyondEnd = "Read beyond end of file";

// Filler bytes that are neither 02 nor FF, all different, so that a wrong
// drop shows in the output.
Bytes ramp(std::size_t count) {
    Bytes out;
    // Values run from 0x30 to 0x7F and repeat every 80 bytes, so they never equal 02 or FF; they
    // are all different only up to 80 bytes, and the longest ramp in this table is 50.
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(static_cast<std::uint8_t>(0x30 + i % 0x50));
    return out;
}

// Eight bytes: the four identifier bytes given, then four FF bytes; every identifier used in this
// table starts with 02.
Bytes signature(const char* identifier) { return concat({hex(identifier), hex("FF FF FF FF")}); }

// The source with the map bit set to 19 (when asked) and four bytes left out
// at each drop, the drops given in ascending order.
Bytes expectedOutput(Bytes source, bool mapBitTo19, std::vector<conversion::Offset> drops) {
    // Precondition: when mapBitTo19 is set the source has at least four bytes, and each drop plus
    // four lies inside the source.
    if (mapBitTo19)
        source[3] = 19;
    // Erasing from the last drop backwards keeps each offset valid: for drops {48, 104}, bytes 104
    // to 107 go first, then 48 to 51. The other order would shift the second drop to 100 and cut
    // the wrong bytes.
    for (auto it = drops.rbegin(); it != drops.rend(); ++it)
        source.erase(source.begin() + static_cast<std::ptrdiff_t>(*it),
                     source.begin() + static_cast<std::ptrdiff_t>(*it + 4));
    return source;
}

// Short wrappers around the log texts so that each row reads as its log; the changed bit is always
// given as 19.
std::string bitChanged() { return conversion::text::mapBitChanged(19); }
std::string searching() { return std::string(conversion::text::kSearchingForLadders); }
std::string position(conversion::Offset offset) { return conversion::text::dropPosition(offset); }

// A row where the pass reaches the end of the source: the output is derived from the source rather
// than written out, and the error is empty.
PassCase complete(std::string name, Bytes source, std::vector<std::string> log,
                  std::vector<conversion::Offset> drops, bool mapBitTo19, conversion::Offset finalGauge) {
    Bytes output = expectedOutput(source, mapBitTo19, drops);
    return {std::move(name), std::move(source), std::move(output), std::move(log), std::move(drops), "",
            finalGauge};
}

// A row where the pass must stop with the read-past-end error, with no output and no final gauge;
// drops lists any drop made before the error, as in DropWith4BytesLeft.
PassCase failing(std::string name, Bytes source, std::vector<std::string> log,
                 std::vector<conversion::Offset> drops = {}) {
    return {std::move(name),  std::move(source), {},          std::move(log),
            std::move(drops), kReadBeyondEnd,    std::nullopt};
}

}  // namespace

std::vector<PassCase> passCases() {
    // A four-byte header whose byte at offset 3 is 0x14, that is 20, so each source that begins
    // with it gets the map bit change and the searching line in its log.
    const Bytes qx2Header = hex("00 00 00 14");
    const Bytes sig8B = signature("02 00 00 8B");
    std::vector<PassCase> cases;

    // The documented 56-byte example, exactly as given.
    cases.push_back({"Example56Bytes",
                     concat({qx2Header, sig8B, zeros(44)}),
                     concat({hex("00 00 00 13 02 00 00 8B FF FF FF FF"), zeros(40)}),
                     {bitChanged(), searching(), position(48)},
                     {48},
                     "",
                     55});

    // Each identifier followed by four FF bytes is a signature at offset 4, so the pass logs and
    // makes one drop at 48, which is 44 bytes past the signature's first byte; the 56-byte source
    // shrinks to 52.
    for (const auto& [name, id] :
         std::vector<std::pair<std::string, const char*>>{{"Identifier8B", "02 00 00 8B"},
                                                          {"Identifier8C", "02 00 00 8C"},
                                                          {"IdentifierC5", "02 00 00 C5"},
                                                          {"Identifier0247", "02 00 02 47"},
                                                          {"Identifier0248", "02 00 02 48"}})
        cases.push_back(complete(name, concat({qx2Header, signature(id), ramp(44)}),
                                 {bitChanged(), searching(), position(48)}, {48}, true, 55));

    // Each row is one byte away from a signature used above, so the pass logs no position, drops
    // nothing and copies all 56 bytes with only the map bit changed.
    for (const auto& [name, id] : std::vector<std::pair<std::string, const char*>>{
             {"NotSignature02_00_02_8B", "02 00 02 8B FF FF FF FF"},
             {"NotSignature02_00_00_47", "02 00 00 47 FF FF FF FF"},
             {"NotSignatureLastFFMissing", "02 00 00 8B FF FF FF FE"},
             {"NotSignatureC1NotZero", "02 01 00 8B FF FF FF FF"},
             {"NotSignatureC2Other", "02 00 01 8B FF FF FF FF"}})
        cases.push_back(complete(name, concat({qx2Header, hex(id), ramp(44)}), {bitChanged(), searching()},
                                 {}, true, 55));

    // A 34-byte source with no 02 in it, so the gauge ends at its last offset, 33.
    cases.push_back(complete("NoSignatureOnlyMapBitChanges", concat({qx2Header, ramp(30)}),
                             {bitChanged(), searching()}, {}, true, 33));

    // The second signature replaces the pending drop of the first.
    cases.push_back(complete("SecondSignature20BytesLater",
                             concat({qx2Header, sig8B, ramp(12), signature("02 00 02 48"), ramp(48)}),
                             {bitChanged(), searching(), position(48), position(68)}, {68}, true, 79));
    // The second signature starts at offset 12, right after the first, so its position 56 replaces
    // the pending 48 and only 56 is dropped.
    cases.push_back(complete("SignaturesBackToBack",
                             concat({qx2Header, sig8B, signature("02 00 00 C5"), ramp(48)}),
                             {bitChanged(), searching(), position(48), position(56)}, {56}, true, 67));
    // The second signature starts at 60, past the first drop at 48, so both drops are made;
    // expectedOutput removes 104 first, then 48.
    cases.push_back(complete("TwoDropsBothMade",
                             concat({qx2Header, sig8B, ramp(48), signature("02 00 02 47"), ramp(50)}),
                             {bitChanged(), searching(), position(48), position(104)}, {48, 104}, true, 117));

    // The map bit: only 20 at offset 3 changes, also when an attempt that
    // began in bytes 0 to 2 reads it (as its c1, c2 or c3).
    cases.push_back(complete("MapBitZeroKept", concat({hex("00 00 00 00"), sig8B, ramp(44)}), {position(48)},
                             {48}, false, 55));
    cases.push_back(complete("MapBit19Kept", concat({hex("00 00 00 13"), sig8B, ramp(44)}), {position(48)},
                             {48}, false, 55));
    // The byte at offset 3 is 0x15, not 20, so nothing is logged and the 12 bytes pass unchanged.
    cases.push_back(complete("MapBit21Kept", concat({hex("AA BB CC 15"), ramp(8)}), {}, {}, false, 11));
    // A 0x14 at offset 2 is left as it is, because only offset 3 holds the map bit.
    cases.push_back(
        complete("Byte20AtOffset2Kept", concat({hex("00 00 14 00"), ramp(8)}), {}, {}, false, 11));
    // In this row and the next two, a 02 in bytes 0 to 2 starts an attempt that reads offset 3.
    // The 0x14 there is still changed to 19, and the attempt finds no signature.
    cases.push_back(complete("MapBitReadAsC3Changed", concat({hex("02 00 02 14"), ramp(8)}),
                             {bitChanged(), searching()}, {}, true, 11));
    cases.push_back(complete("MapBitReadAsC2Changed", concat({hex("00 02 00 14"), ramp(8)}),
                             {bitChanged(), searching()}, {}, true, 11));
    cases.push_back(complete("MapBitReadAsC1Changed", concat({hex("00 00 02 14"), ramp(8)}),
                             {bitChanged(), searching()}, {}, true, 11));
    // The attempt that starts at 0 reads the map bit and fails, and the signature at 4 is still
    // found afterwards.
    cases.push_back(complete("MapBitReadInsideAttemptThenLadder",
                             concat({hex("02 00 00 14"), sig8B, ramp(44)}),
                             {bitChanged(), searching(), position(48)}, {48}, true, 55));
    // Without the header there is no map bit change and no searching line. The signature at 0
    // gives a drop at 44, so 52 bytes become 48.
    cases.push_back(complete("SignatureAtOffsetZero", concat({sig8B, ramp(36), hex("AA BB CC DD"), ramp(4)}),
                             {position(44)}, {44}, false, 51));
    cases.push_back(complete("OnlyTheMapBit", hex("00 00 00 14"), {bitChanged(), searching()}, {}, true, 3));
    // Three bytes have no offset 3, so nothing changes and the gauge ends at 2.
    cases.push_back(complete("ThreeBytes", hex("00 00 14"), {}, {}, false, 2));
    cases.push_back(complete("Empty", {}, {}, {}, false, 0));
    cases.back().finalGauge = std::nullopt;  // no step, no gauge

    // The end of the source inside an attempt.
    cases.push_back(failing("EndsRightAfter02", concat({qx2Header, hex("02")}), {bitChanged(), searching()}));
    // Without the header the log stays empty, yet a lone 02 still starts an attempt that runs off
    // the end.
    cases.push_back(failing("SingleByte02", hex("02"), {}));
    cases.push_back(
        failing("EndsAfter02_00", concat({qx2Header, hex("02 00")}), {bitChanged(), searching()}));
    cases.push_back(
        failing("EndsAfter02_00_00", concat({qx2Header, hex("02 00 00")}), {bitChanged(), searching()}));
    cases.push_back(
        failing("EndsAfterIdentifier", concat({qx2Header, hex("02 00 00 8B")}), {bitChanged(), searching()}));
    // Only three of the four FF bytes are there before the source ends.
    cases.push_back(failing("EndsAfterThreeFF", concat({qx2Header, hex("02 00 02 47 FF FF FF")}),
                            {bitChanged(), searching()}));
    // An attempt that ends before the end of the source reads nothing more.
    cases.push_back(complete("EndsAfter02_01", concat({qx2Header, hex("02 01")}), {bitChanged(), searching()},
                             {}, true, 4));
    cases.push_back(complete("EndsAfter02_00_05", concat({qx2Header, hex("02 00 05")}),
                             {bitChanged(), searching()}, {}, true, 4));
    cases.push_back(complete("EndsAfterWrongFF", concat({qx2Header, hex("02 00 00 8B FF FE")}),
                             {bitChanged(), searching()}, {}, true, 4));
    // The signature is found and its position 48 is logged, but the 12-byte source ends long
    // before 48, so no drop is listed and the gauge ends at 4.
    cases.push_back(complete("SignatureEndsTheSource", concat({qx2Header, sig8B}),
                             {bitChanged(), searching(), position(48)}, {}, true, 4));

    // A pending drop near the end: four bytes are discarded and step 4 reads one more.
    const std::vector<std::string> oneLadder{bitChanged(), searching(), position(48)};
    // 48 bytes in all: the source ends exactly at the pending drop, so nothing is dropped and the
    // gauge stops at 47.
    cases.push_back(
        complete("DropAtEndNotMade", concat({qx2Header, sig8B, ramp(36)}), oneLadder, {}, true, 47));
    // Sizes 49 to 51 leave 1 to 3 bytes at offset 48, fewer than a drop discards, so each row
    // fails; the name counts those bytes, so size 50 gives DropWith2BytesLeft.
    for (std::size_t size = 49; size <= 51; ++size)
        cases.push_back(failing("DropWith" + std::to_string(size - 48) + "BytesLeft",
                                concat({qx2Header, sig8B, ramp(size - 12)}), oneLadder));
    // 52 bytes: exactly four remain at 48, and they are dropped and listed, yet the pass still
    // ends in the error.
    cases.push_back(failing("DropWith4BytesLeft", concat({qx2Header, sig8B, ramp(40)}), oneLadder, {48}));
    // The step that drops at 48 also copies the last byte: the gauge stays at 48.
    cases.push_back(
        complete("DropWith5BytesLeft", concat({qx2Header, sig8B, ramp(41)}), oneLadder, {48}, true, 48));
    // The second copy of the signature starts at 48, right on the pending drop. Its first four
    // bytes are discarded and no second position is logged, so 64 bytes become 60.
    cases.push_back(complete("DropSwallowsA02", concat({qx2Header, sig8B, ramp(36), sig8B, ramp(8)}),
                             oneLadder, {48}, true, 63));

    // A signature whose first byte a failed attempt read is missed, with a warning.
    cases.push_back(complete("MissedAfter02", concat({qx2Header, hex("02"), sig8B, ramp(44)}),
                             {bitChanged(), searching(), conversion::text::missedSignatureWarning(5)}, {},
                             true, 56));
    // The attempt reads 02 00 and then takes the signature's 02 as its third byte, so the
    // signature at 6 is missed and named in the warning.
    cases.push_back(complete("MissedAtC2", concat({qx2Header, hex("02 00"), sig8B, ramp(44)}),
                             {bitChanged(), searching(), conversion::text::missedSignatureWarning(6)}, {},
                             true, 57));
    // The FF run stops after three, and the next signature's 02 is read where the fourth FF should
    // be, so the signature at 11 is missed.
    cases.push_back(
        complete("MissedAtLastFF",
                 concat({qx2Header, hex("02 00 00 8B FF FF FF"), signature("02 00 00 8C"), ramp(44)}),
                 {bitChanged(), searching(), conversion::text::missedSignatureWarning(11)}, {}, true, 62));
    // Cut by the end of the source it is no signature: no warning.
    cases.push_back(complete("MissedCandidateCutByEnd", concat({qx2Header, hex("02 02 00 00 8B FF FF FF")}),
                             {bitChanged(), searching()}, {}, true, 11));

    // A pending drop passed inside an attempt stays pending, with a warning.
    cases.push_back(complete(
        "DropPassedInsideAttempt", concat({qx2Header, sig8B, ramp(34), hex("02 00 00 00"), ramp(10)}),
        {bitChanged(), searching(), position(48), conversion::text::passedDropWarning(48)}, {}, true, 59));
    // The second signature at 44 covers the pending drop at 48; that drop is warned about and
    // never made, while the signature's own drop at 88 is made.
    cases.push_back(complete(
        "DropPassedBySignature", concat({qx2Header, sig8B, ramp(32), sig8B, ramp(48)}),
        {bitChanged(), searching(), position(48), conversion::text::passedDropWarning(48), position(88)},
        {88}, true, 99));
    // A passed drop lies behind the read position: later attempts say nothing of it.
    cases.push_back(complete(
        "PassedDropWarnedOnce",
        concat({qx2Header, sig8B, ramp(34), hex("02 00 00 00"), hex("02 00 01"), ramp(10)}),
        {bitChanged(), searching(), position(48), conversion::text::passedDropWarning(48)}, {}, true, 62));
    return cases;
}

}  // namespace qx::testing
