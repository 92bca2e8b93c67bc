// In-memory throughput of the stream pass against memcpy: what the scan
// costs on top of moving the bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench_maps.h"
#include "bench/quiet_pass_host.h"
#include "conversion/stream_pass.h"

namespace {

// Each map is 64 MiB; the output buffer of BM_Pass is allocated at this size once, so a pass
// writes into memory already there.
constexpr std::size_t kMapSize = 64 << 20;

class BufferInput final : public qx::conversion::InputFile {
public:
    // Keeps a reference to the vector, which must outlive this input.
    explicit BufferInput(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    qx::conversion::Offset size() const override { return bytes_.size(); }
    // Near the end the span is cut short, and at or past the end it is empty.
    std::span<const std::uint8_t> view(qx::conversion::Offset offset, std::size_t length) override {
        if (offset >= bytes_.size())
            return {};
        return std::span(bytes_).subspan(offset, std::min<std::size_t>(length, bytes_.size() - offset));
    }

private:
    const std::vector<std::uint8_t>& bytes_;
};

// Writes into a buffer allocated once, as a page cache would take the bytes.
class BufferOutput final : public qx::conversion::OutputFile {
public:
    explicit BufferOutput(std::size_t capacity) : bytes_(capacity) {}
    void write(std::span<const std::uint8_t> bytes) override {
        std::memcpy(bytes_.data() + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
    }
    void close() override {}
    // Called before every pass so that each conversion writes again from offset zero into the same
    // capacity.
    void rewind() { used_ = 0; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t used_ = 0;
};

// The whole map is filled as one block, so the header lands at its start.
std::vector<std::uint8_t> makeMap(std::string_view kind) {
    std::vector<std::uint8_t> bytes(kMapSize);
    qx::bench::MapMaker(kind).fill(bytes);
    return bytes;
}

// The baseline: moving the bytes with no scan, for comparison with BM_Pass.
void BM_Memcpy(benchmark::State& state) {
    const auto source = makeMap("random");
    std::vector<std::uint8_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_Pass(benchmark::State& state) {
    // range(0) picks the map kind by its index in kMapKinds; range(1) says whether the host keeps
    // a log.
    const std::string_view kind = qx::bench::kMapKinds[static_cast<std::size_t>(state.range(0))];
    const auto source = makeMap(kind);
    BufferInput input(source);
    BufferOutput output(source.size());
    qx::bench::QuietHost host(state.range(1) != 0);
    for (auto _ : state) {
        output.rewind();
        benchmark::DoNotOptimize(qx::conversion::convertStream(input, output, host));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
    state.SetLabel(std::string(kind) + (state.range(1) != 0 ? ", log lines built" : ", no log"));
}
// Every kind, 0 to 5, each with the log kept (1) and dropped (0): twelve runs in all.
BENCHMARK(BM_Pass)
    ->ArgsProduct({benchmark::CreateDenseRange(0, qx::bench::kMapKinds.size() - 1, 1), {1, 0}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
