#include "tests/support/reference_scan.h"

#include "conversion/log_texts.h"

namespace qx::testing {
namespace {

struct ReadPastEnd {};

// The source as the scan sees it: one byte per read, no end test of its own.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> source) : source_(source) {}

    std::uint8_t read() {
        if (pos_ >= source_.size())
            throw ReadPastEnd{};
        return source_[pos_++];
    }
    std::uint64_t position() const { return pos_; }
    bool atEnd() const { return pos_ >= source_.size(); }

private:
    std::span<const std::uint8_t> source_;
    std::uint64_t pos_ = 0;
};

// Reads one byte and writes it. The byte at offset 3, when it is 20, is the
// map bit and is written as 19, whichever read takes it: a step's own byte
// or a byte inside an attempt.
std::uint8_t copyByte(ByteReader& in, ScanOutcome& result) {
    const std::uint64_t at = in.position();
    std::uint8_t b = in.read();
    if (at == 3 && b == 20) {
        b = 19;
        result.log.push_back(conversion::text::mapBitChanged(19));
        result.log.emplace_back(conversion::text::kSearchingForLadders);
    }
    result.output.push_back(b);
    return b;
}

// Steps 6 to 10 after a byte 02: reads and writes the rest of an attempt and
// tells whether it was a ladder signature.
bool restOfSignature(ByteReader& in, ScanOutcome& result) {
    const std::uint8_t c1 = copyByte(in, result);
    if (c1 != 0x00)
        return false;
    const std::uint8_t c2 = copyByte(in, result);
    if (c2 == 0x00) {
        const std::uint8_t c3 = copyByte(in, result);
        if (c3 != 0x8B && c3 != 0x8C && c3 != 0xC5)
            return false;
    } else if (c2 == 0x02) {
        const std::uint8_t c3 = copyByte(in, result);
        if (c3 != 0x47 && c3 != 0x48)
            return false;
    } else {
        return false;
    }
    for (int i = 0; i < 4; ++i)
        if (copyByte(in, result) != 0xFF)
            return false;
    return true;
}

}  // namespace

bool isLadderSignatureAt(std::span<const std::uint8_t> s, std::uint64_t r) {
    if (r + 8 > s.size() || s[r] != 0x02 || s[r + 1] != 0x00)
        return false;
    const bool identifier =
        (s[r + 2] == 0x00 && (s[r + 3] == 0x8B || s[r + 3] == 0x8C || s[r + 3] == 0xC5)) ||
        (s[r + 2] == 0x02 && (s[r + 3] == 0x47 || s[r + 3] == 0x48));
    if (!identifier)
        return false;
    for (std::uint64_t i = r + 4; i < r + 8; ++i)
        if (s[i] != 0xFF)
            return false;
    return true;
}

ScanOutcome referenceScan(std::span<const std::uint8_t> source, std::uint64_t cancelAtLook) {
    ScanOutcome result;
    ByteReader in(source);
    std::uint64_t pending = 0;
    try {
        while (!in.atEnd()) {
            ++result.looks;
            if (result.looks == cancelAtLook) {
                result.cancelled = true;
                return result;
            }
            result.finalGauge = in.position();

            if (pending > 5 && pending == in.position()) {
                for (int i = 0; i < 4; ++i)
                    in.read();
                result.drops.push_back(pending);
                pending = 0;
            }

            const std::uint64_t p = in.position();
            if (copyByte(in, result) != 0x02)
                continue;

            const bool found = restOfSignature(in, result);
            const std::uint64_t q = in.position() - 1;  // the last byte the attempt read
            if (pending != 0 && p < pending && pending <= q)
                result.log.push_back(conversion::text::passedDropWarning(pending));
            if (found) {
                pending = q + 1 + 36;
                result.log.push_back(conversion::text::dropPosition(pending));
            } else {
                for (std::uint64_t r = p + 1; r <= q; ++r)
                    if (isLadderSignatureAt(source, r))
                        result.log.push_back(conversion::text::missedSignatureWarning(r));
            }
        }
    } catch (const ReadPastEnd&) {
        result.error = "Read beyond end of file";
    }
    return result;
}

}  // namespace qx::testing
