// Offsets past 4 GiB: the pass counts in 64 bits. The source is made up on
// the fly (zeros with a few planted bytes) and the output only counted, so
// that no 4 GiB buffer is needed.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "conversion/log_texts.h"
#include "tests/support/pass_runner.h"
#include "tests/conversion/pass_test_helpers.h"

namespace qx::testing {
namespace {

class PlantedZeroSource : public conversion::InputFile {
public:
    PlantedZeroSource(conversion::Offset size, std::map<conversion::Offset, std::uint8_t> planted)
        : size_(size), planted_(std::move(planted)) {}

    conversion::Offset size() const override { return size_; }

    std::span<const std::uint8_t> view(conversion::Offset offset, std::size_t length) override {
        if (offset >= size_)
            return {};
        length = static_cast<std::size_t>(std::min<conversion::Offset>(length, size_ - offset));
        buffer_.assign(length, 0);
        for (auto it = planted_.lower_bound(offset); it != planted_.end() && it->first < offset + length;
             ++it)
            buffer_[it->first - offset] = it->second;
        return buffer_;
    }

private:
    conversion::Offset size_;
    std::map<conversion::Offset, std::uint8_t> planted_;
    std::vector<std::uint8_t> buffer_;
};

// Counts the output and keeps the bytes that land in one range of it.
class CountingOutput : public conversion::OutputFile {
public:
    CountingOutput(conversion::Offset keepFrom, conversion::Offset keepLength)
        : keepFrom_(keepFrom), keepEnd_(keepFrom + keepLength) {}

    void write(std::span<const std::uint8_t> bytes) override {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const conversion::Offset at = written_ + i;
            if (at >= keepFrom_ && at < keepEnd_)
                kept_.push_back(bytes[i]);
            else if (at >= keepEnd_)
                break;
        }
        written_ += bytes.size();
    }
    void close() override {}

    conversion::Offset written() const { return written_; }
    const Bytes& kept() const { return kept_; }

private:
    conversion::Offset keepFrom_, keepEnd_;
    conversion::Offset written_ = 0;
    Bytes kept_;
};

TEST(StreamPassLargeOffsets, DropsAndLogsPositionsBeyond4GiB) {
    constexpr conversion::Offset k4GiB = conversion::Offset{1} << 32;
    constexpr conversion::Offset signatureAt = k4GiB + 4;
    std::map<conversion::Offset, std::uint8_t> planted{{3, 20}};
    const Bytes signature = hex("02 00 00 8C FF FF FF FF");
    for (std::size_t i = 0; i < signature.size(); ++i)
        planted[signatureAt + i] = signature[i];
    const Bytes field = hex("AA BB CC DD EE");  // the four dropped bytes, then the next one
    for (std::size_t i = 0; i < field.size(); ++i)
        planted[signatureAt + 44 + i] = field[i];
    const conversion::Offset size = signatureAt + 100;

    PlantedZeroSource source(size, planted);
    CountingOutput output(signatureAt, 50);
    RecordingPassHost host;
    ASSERT_EQ(convertStream(source, output, host), conversion::PassResult::Complete);

    EXPECT_EQ(host.logLines(), (std::vector<std::string>{conversion::text::mapBitChanged(19),
                                                         std::string(conversion::text::kSearchingForLadders),
                                                         "position = 4294967344"}));
    EXPECT_EQ(host.drops(), std::vector<conversion::Offset>{signatureAt + 44});
    EXPECT_EQ(output.written(), size - 4);
    // The signature, 36 zeros, then the byte after the drop field.
    EXPECT_EQ(toHex(output.kept()), toHex(concat({signature, zeros(36), hex("EE"), zeros(5)})));
    ASSERT_FALSE(host.gaugePositions().empty());
    EXPECT_EQ(host.gaugePositions().back(), size - 1);
}

}  // namespace
}  // namespace qx::testing
