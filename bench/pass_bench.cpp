// In-memory throughput of the stream pass against memcpy: what the scan
// costs on top of moving the bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "stream_pass.h"

namespace {

constexpr std::size_t kMapSize = 64 << 20;

class BufferInput final : public qx::InputFile {
public:
    explicit BufferInput(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    qx::Offset size() const override { return bytes_.size(); }
    std::span<const std::uint8_t> view(qx::Offset offset, std::size_t length) override {
        if (offset >= bytes_.size())
            return {};
        return std::span(bytes_).subspan(offset, std::min<std::size_t>(length, bytes_.size() - offset));
    }

private:
    const std::vector<std::uint8_t>& bytes_;
};

// Writes into a buffer allocated once, as a page cache would take the bytes.
class BufferOutput final : public qx::OutputFile {
public:
    explicit BufferOutput(std::size_t capacity) : bytes_(capacity) {}
    void write(std::span<const std::uint8_t> bytes) override {
        std::memcpy(bytes_.data() + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
    }
    void sync() override {}
    void close() override {}
    void rewind() { used_ = 0; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t used_ = 0;
};

class QuietHost final : public qx::PassHost {
public:
    void log(const std::string&) override {}
    void setGaugePosition(qx::Offset) override {}
    bool cancelRequested() override { return false; }
};

std::vector<std::uint8_t> makeMap(int kind) {
    std::vector<std::uint8_t> bytes(kMapSize);
    std::mt19937_64 random(7);
    if (kind == 0) {
        for (std::size_t i = 0; i < bytes.size(); i += 8) {
            const std::uint64_t r = random();
            std::memcpy(bytes.data() + i, &r, 8);
        }
    } else {
        const std::uint8_t signature[8] = {0x02, 0x00, 0x00, 0x8B, 0xFF, 0xFF, 0xFF, 0xFF};
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = signature[i % 8];
    }
    bytes[0] = 0x51;
    bytes[3] = 20;
    return bytes;
}

void BM_Memcpy(benchmark::State& state) {
    const auto source = makeMap(0);
    std::vector<std::uint8_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_Pass(benchmark::State& state) {
    const auto source = makeMap(static_cast<int>(state.range(0)));
    BufferInput input(source);
    BufferOutput output(source.size());
    QuietHost host;
    for (auto _ : state) {
        output.rewind();
        qx::convertStream(input, output, host);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
    state.SetLabel(state.range(0) == 0 ? "random map" : "nothing but signatures");
}
BENCHMARK(BM_Pass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
