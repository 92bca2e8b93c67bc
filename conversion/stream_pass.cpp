#include "conversion/stream_pass.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "conversion/internal/attempt_search.h"
#include "conversion/io_error.h"
#include "conversion/log_texts.h"
#include "conversion/map_format.h"

namespace qx::conversion {
namespace {

using namespace map_format;

// A scan step that starts inside a window reads at most 19 bytes past the
// window's end: a drop (4), its byte (1), the rest of an attempt (7) and
// the look at a signature inside it (7). The window carries more than that.
constexpr std::size_t kLookahead = kWindowLookahead;
static_assert(kLookahead >= kDropLength + 1 + 2 * (kSignatureLength - 1));
// The fast loop takes a step only when its attempt and the look at the
// signatures inside it (15 bytes from its start) lie in the window.
constexpr Offset kSafetyMargin = 2 * kSignatureLength;
// A pending drop of 0: none. A real one lies at least a signature and the
// drop distance into the map.
constexpr Offset kNoDrop = 0;

// Produces the output: the source itself, except the replaced map bit and
// the dropped bytes. Unchanged source bytes are not touched until a change
// or a checkpoint comes, then go out as one span.
class SpanWriter {
public:
    SpanWriter(InputFile& source, OutputFile& output, const PassTuning& tuning)
        : source_(source),
          output_(output),
          tuning_(tuning),
          directCopies_(output.canCopyFrom(source)),
          capacity_(std::max<std::size_t>(tuning.writeBufferSize, 1)) {
        // The buffer never holds more than the source's bytes: a small map
        // needs no large allocation.
        buffer_.reserve(static_cast<std::size_t>(std::min<Offset>(capacity_, source.size())));
        if (directCopies_)
            output.expectCopiesFrom(source);
    }

    // Emits the unchanged source bytes up to `end`; they lie in `window`,
    // which starts at source offset `windowStart`.
    void emitUpTo(Offset end, std::span<const std::uint8_t> window, Offset windowStart) {
        const Offset length = end - spanStart_;
        if (length == 0)
            return;
        // A short span that goes on from the last copy joins that copy: a
        // window's or a checkpoint's end splits one unchanged run, and a
        // write in between would wait for the copies.
        if (directCopies_ && (length >= tuning_.directCopyThreshold || copiedUpTo_ == spanStart_)) {
            flush();
            if (output_.copyFrom(source_, spanStart_, length)) {
                spanStart_ = end;
                copiedUpTo_ = end;
                return;
            }
        }
        const auto bytes = window.subspan(spanStart_ - windowStart, length);
        if (buffer_.size() + bytes.size() > capacity_)
            flush();
        if (bytes.size() >= capacity_)
            output_.write(bytes);
        else
            buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
        spanStart_ = end;
    }

    // Writes a changed byte in place of the source byte at the current span
    // start (everything before it has been emitted).
    void replaceNext(std::uint8_t byte) {
        if (buffer_.size() + 1 > capacity_)
            flush();
        buffer_.push_back(byte);
        ++spanStart_;
    }

    // Leaves out source bytes at the current span start.
    void skip(Offset length) { spanStart_ += length; }

    void flush() {
        if (buffer_.empty())
            return;
        output_.write(buffer_);
        buffer_.clear();
    }

private:
    InputFile& source_;
    OutputFile& output_;
    const PassTuning& tuning_;
    const bool directCopies_;
    std::size_t capacity_;
    std::vector<std::uint8_t> buffer_;
    Offset spanStart_ = 0;
    // Where the last copy ended, while nothing has been copied: never a
    // span's start.
    Offset copiedUpTo_ = std::numeric_limits<Offset>::max();
};

// One forward pass. Steps whose byte is not 02 copy one byte and do nothing
// else, nor do attempts that fail at a second byte other than 02, so the
// scan jumps from one 02 that may matter to the next and stops only where a
// step can do more: at a pending drop, at the map bit, at a checkpoint and at
// the end of the window.
class Pass {
public:
    Pass(InputFile& source, OutputFile& output, PassHost& host, const PassTuning& tuning)
        : source_(source),
          host_(host),
          keepsLog_(host.keepsLog()),
          windowSize_(std::max<std::size_t>(tuning.windowSize, 1)),
          checkpointInterval_(std::max<Offset>(tuning.checkpointInterval, 1)),
          size_(source.size()),
          writer_(source, output, tuning) {}

    PassResult run() {
        if (size_ == 0)
            return PassResult::Complete;
        loadWindow();
        while (position_ < size_) {
            if (position_ >= nextCheckpoint_) {
                writer_.emitUpTo(position_, window_, windowStart_);
                writer_.flush();
                if (host_.cancelRequested())
                    return PassResult::Cancelled;
                host_.setGaugePosition(position_);
                nextCheckpoint_ = position_ + checkpointInterval_;
            }
            if (position_ >= windowStart_ + windowSize_) {
                writer_.emitUpTo(position_, window_, windowStart_);
                loadWindow();
            }
            step();
        }
        writer_.emitUpTo(position_, window_, windowStart_);
        writer_.flush();
        host_.setGaugePosition(lastStepStart_);
        return PassResult::Complete;
    }

private:
    void loadWindow() {
        windowStart_ = position_;
        const std::size_t wanted = windowSize_ + kLookahead;
        window_ = source_.view(windowStart_, wanted);
        const Offset available = std::min<Offset>(size_ - windowStart_, wanted);
        if (window_.size() < available)
            throw IoError::readBeyondEnd();  // the source shrank while we read it
    }

    std::uint8_t at(Offset offset) const { return window_[offset - windowStart_]; }

    // Reads a careful step's own byte: past the end of the source it is an
    // error, and a map bit of 20 becomes 19.
    std::uint8_t read() {
        if (position_ >= size_)
            throw IoError::readBeyondEnd();
        const Offset offset = position_++;
        const std::uint8_t byte = at(offset);
        if (offset == kMapBitOffset && byte == kQx2MapBit)
            replaceMapBit();
        return byte;
    }

    void replaceMapBit() {
        writer_.emitUpTo(kMapBitOffset, window_, windowStart_);
        writer_.replaceNext(kQx1MapBit);
        log(text::mapBitChanged(kQx1MapBit));
        log(std::string(text::kSearchingForLadders));
    }

    bool dropPending() const { return pending_ != kNoDrop; }

    void step() {
        lastStepStart_ = position_;
        if (dropPending() && pending_ == position_) {
            if (size_ - position_ < kDropLength)
                throw IoError::readBeyondEnd();
            writer_.emitUpTo(position_, window_, windowStart_);
            writer_.skip(kDropLength);
            host_.dropMade(position_);
            position_ += kDropLength;
            pending_ = kNoDrop;
        }
        const Offset offset = position_;
        const std::uint8_t byte = read();
        if (byte == kSignatureStart)
            attempt(offset);
        scanPlainStepsAndAttempts();
    }

    // Takes the following steps in a tight loop for as long as nothing but
    // plain bytes and signature attempts can come, planning drops and warning
    // as the careful step() does: it stops before a pending drop, a
    // checkpoint, the end of the window and the last bytes of the source,
    // which step() takes one by one.
    void scanPlainStepsAndAttempts() {
        if (position_ <= kMapBitOffset || window_.size() < kSafetyMargin)
            return;
        const Offset stopAt = std::min(
            {windowStart_ + windowSize_, nextCheckpoint_, windowStart_ + window_.size() - kSafetyMargin});
        if (position_ >= stopAt)
            return;
        // Offsets from here on count from the window's start.
        const std::uint8_t* const w = window_.data();
        const std::size_t stop = static_cast<std::size_t>(stopAt - windowStart_);
        std::size_t limit = stop;
        if (pending_ >= position_ && pending_ < stopAt)
            limit = static_cast<std::size_t>(pending_ - windowStart_);
        std::size_t i = static_cast<std::size_t>(position_ - windowStart_);
        if (i >= limit)
            return;
        std::size_t lastStart = i;
        while (i < limit) {
            if (w[i] != kSignatureStart) {
                const auto* found = findTellingAttempt(w + i, w + limit);
                if (found == nullptr) {
                    // The last step before the limit: a failed attempt at
                    // the 02 before its last byte, or that last byte.
                    lastStart = i + 2 <= limit && w[limit - 2] == kSignatureStart ? limit - 2 : limit - 1;
                    i = limit;
                    break;
                }
                i = static_cast<std::size_t>(found - w);
            }
            // A run of 02s: each step reads two of them and fails at once,
            // and no signature can start inside the run.
            while (i + 8 < limit && load64(w + i) == kAll02 && w[i + 8] == kSignatureStart) {
                lastStart = i + 6;
                i += 8;
            }
            lastStart = i;
            const std::size_t length = attemptLength(w + i);
            if (finishAttempt<Reach::InSource>(w, i, length))
                limit = std::min(stop, static_cast<std::size_t>(pending_ - windowStart_));
            i += length;
        }
        lastStepStart_ = windowStart_ + lastStart;
        position_ = windowStart_ + i;
    }

    static std::uint64_t load64(const std::uint8_t* p) {
        std::uint64_t value;
        std::memcpy(&value, p, sizeof value);
        return value;
    }

    static constexpr std::uint64_t kAll02 = 0x0202020202020202ULL;

    // A byte that ends an attempt on any of its positions after the first,
    // and is no signature's first byte: what the careful step reads past the
    // end of the source.
    static constexpr std::uint8_t kEndsEveryAttempt = 0x01;
    static_assert(!identifierHasSecond(kEndsEveryAttempt) && !identifierGoesOn(kEndsEveryAttempt) &&
                  kEndsEveryAttempt != kSignatureTail && kEndsEveryAttempt != kSignatureStart);

    // The one classifier of an attempt: how many bytes the attempt at `s`
    // (a 02) reads, itself included. 8 when it reads a whole signature's
    // length, which is a signature when its last byte is FF too. All eight
    // bytes must be readable.
    static std::size_t attemptLength(const std::uint8_t* s) {
        if (!identifierHasSecond(s[1]))
            return 2;
        if (!identifierGoesOn(s[2]))
            return 3;
        if (!endsIdentifier(s[2], s[3]))
            return 4;
        for (std::size_t i = 4; i < kSignatureLength - 1; ++i)
            if (s[i] != kSignatureTail)
                return i + 1;
        return kSignatureLength;
    }

    // The rest of a careful step whose byte 02 at `start` may begin a
    // signature: the attempt as the fast loop takes it, but reading past the
    // end of the source is an error, and a map bit of 20 inside it becomes
    // 19 (20 and 19 end an attempt alike).
    [[gnu::noinline]] void attempt(Offset start) {
        const std::uint8_t* bytes = window_.data() + (start - windowStart_);
        // Near the end of the source, bytes past it read as one that ends
        // every attempt.
        std::uint8_t padded[kSignatureLength];
        const Offset left = size_ - start;
        if (left < kSignatureLength) {
            std::fill(std::begin(padded), std::end(padded), kEndsEveryAttempt);
            std::copy_n(bytes, left, padded);
            bytes = padded;
        }
        const std::size_t length = attemptLength(bytes);
        if (length > left)
            throw IoError::readBeyondEnd();
        position_ = start + length;
        if (start < kMapBitOffset && position_ > kMapBitOffset && at(kMapBitOffset) == kQx2MapBit)
            replaceMapBit();
        finishAttempt<Reach::MayEndSource>(window_.data(), static_cast<std::size_t>(start - windowStart_),
                                           length);
    }

    // Whether a signature that begins inside an attempt may run past the end
    // of the source: never in the fast loop, which keeps well away from it.
    enum class Reach { InSource, MayEndSource };

    // The one finisher of an attempt at offset `i` of the window `w` that
    // read `length` bytes: warns of a pending drop it stepped over, plans the
    // drop of a signature, or warns of a signature that began inside it.
    // True when it found a signature.
    template <Reach reach>
    [[gnu::always_inline]] bool finishAttempt(const std::uint8_t* w, std::size_t i, std::size_t length) {
        const std::size_t last = i + length - 1;
        // A pending drop after the attempt's first byte and up to its last:
        // one unsigned comparison, which kNoDrop (0, never after a first
        // byte) fails as well.
        static_assert(kNoDrop == 0);
        if (pending_ - (windowStart_ + i) - 1 < length - 1)
            warn(PassWarning::DropPassed, pending_);
        if (length == kSignatureLength && w[last] == kSignatureTail) {
            pending_ = windowStart_ + last + 1 + kDropDistance;
            if (keepsLog_)
                host_.dropPlanned(pending_);
            return true;
        }
        // Only these bytes of a failed attempt can begin a signature: its
        // third byte (when 02) and the byte it failed on.
        if (length >= 4 && w[i + 2] == kSignatureStart)
            warnIfSignature<reach>(w, i + 2);
        if (last != i + 2 && w[last] == kSignatureStart)
            warnIfSignature<reach>(w, last);
        return false;
    }

    template <Reach reach>
    void warnIfSignature(const std::uint8_t* w, std::size_t r) {
        if (reach == Reach::MayEndSource && windowStart_ + r + kSignatureLength > size_)
            return;
        if (isLadderSignature(std::span<const std::uint8_t>(w + r, kSignatureLength)))
            warn(PassWarning::SignatureMissed, windowStart_ + r);
    }

    void log(const std::string& line) {
        if (keepsLog_)
            host_.log(line);
    }

    void warn(PassWarning kind, Offset offset) {
        if (keepsLog_)
            host_.warning(kind, offset);
    }

    InputFile& source_;
    PassHost& host_;
    const bool keepsLog_;
    const std::size_t windowSize_;
    const Offset checkpointInterval_;
    const Offset size_;
    SpanWriter writer_;

    std::span<const std::uint8_t> window_;
    Offset windowStart_ = 0;
    Offset position_ = 0;
    Offset pending_ = 0;
    Offset nextCheckpoint_ = 0;
    Offset lastStepStart_ = 0;
};

}  // namespace

PassResult convertStream(InputFile& source, OutputFile& output, PassHost& host, const PassTuning& tuning) {
    return Pass(source, output, host, tuning).run();
}

}  // namespace qx::conversion
