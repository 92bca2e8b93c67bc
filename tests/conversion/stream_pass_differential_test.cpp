// The fast pass against the byte-at-a-time model over generated maps made of
// the bytes the scan cares about, each also cut at every length.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <sstream>

#include "tests/support/pass_runner.h"
#include "tests/conversion/pass_test_helpers.h"

namespace qx::testing {
namespace {

constexpr std::array<std::array<std::uint8_t, 4>, 5> kIdentifiers = {{
    {0x02, 0x00, 0x00, 0x8B},
    {0x02, 0x00, 0x00, 0x8C},
    {0x02, 0x00, 0x00, 0xC5},
    {0x02, 0x00, 0x02, 0x47},
    {0x02, 0x00, 0x02, 0x48},
}};

// Deterministic on every platform: only the engine's raw output is used.
class MapGenerator {
public:
    explicit MapGenerator(std::uint64_t seed) : rng_(seed) {}

    Bytes next() {
        Bytes map(4 + below(150));
        static constexpr std::uint8_t alphabet[] = {0x02, 0x00, 0x8B, 0x8C, 0xC5, 0x47, 0x48, 0xFF};
        for (auto& b : map) {
            const auto r = below(20);
            b = r < 14   ? alphabet[below(8)]
                : r < 16 ? 0x02
                : r < 18 ? 0xFF
                         : static_cast<std::uint8_t>(rng_());
        }
        if (below(2) == 0)
            map[3] = 20;
        // Planted signatures, often at the distances where they interact:
        // replacing a pending drop, landing on it, overlapping each other.
        std::uint64_t at = below(map.size());
        for (auto plants = below(5); plants > 0; --plants) {
            if (below(4) == 0 && at > 0 && at <= map.size())
                map[at - 1] = 0x02;  // a 02 that swallows the signature's first byte
            plantSignature(map, at);
            switch (below(6)) {
                case 0:
                    at += 20;
                    break;
                case 1:
                    at += 44;
                    break;
                case 2:
                    at += 38 + below(12);
                    break;  // lands around the drop field
                case 3:
                    at += 1 + below(8);
                    break;  // overlaps
                default:
                    at = below(map.size());
                    break;
            }
        }
        return map;
    }

private:
    std::uint64_t below(std::uint64_t n) { return rng_() % n; }

    void plantSignature(Bytes& map, std::uint64_t at) {
        const auto& id = kIdentifiers[below(kIdentifiers.size())];
        for (std::uint64_t i = 0; i < 8 && at + i < map.size(); ++i)
            map[at + i] = i < 4 ? id[i] : 0xFF;
    }

    std::mt19937_64 rng_;
};

bool isPrefix(const Bytes& shorter, const Bytes& longer) {
    return shorter.size() <= longer.size() && std::equal(shorter.begin(), shorter.end(), longer.begin());
}

std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines)
        s += "\n    " + l;
    return s;
}

template <typename T>
std::string joinNumbers(const std::vector<T>& values) {
    std::string s;
    for (const auto& v : values) {
        if (!s.empty())
            s += ' ';
        s += std::to_string(v);
    }
    return s;
}

// Empty when the two agree; otherwise what differs first.
std::string difference(const ScanOutcome& fast, const ScanOutcome& model) {
    std::ostringstream out;
    if (fast.cancelled)
        out << "the pass says cancelled\n";
    if (fast.error != model.error)
        out << "error: \"" << fast.error << "\", model \"" << model.error << "\"\n";
    if (fast.log != model.log)
        out << "log:" << join(fast.log) << "\n  model:" << join(model.log) << "\n";
    if (fast.drops != model.drops)
        out << "drops: " << joinNumbers(fast.drops) << ", model " << joinNumbers(model.drops) << "\n";
    if (model.error.empty()) {
        if (fast.output != model.output)
            out << "output: " << toHex(fast.output) << "\n  model:  " << toHex(model.output) << "\n";
        if (fast.finalGauge != model.finalGauge)
            out << "final gauge: " << (fast.finalGauge ? std::to_string(*fast.finalGauge) : "none")
                << ", model " << (model.finalGauge ? std::to_string(*model.finalGauge) : "none") << "\n";
    } else if (!isPrefix(fast.output, model.output)) {
        // Before the error the pass may hold bytes back, but never write wrong ones.
        out << "output before the error: " << toHex(fast.output) << "\n  model:  " << toHex(model.output)
            << "\n";
    }
    return out.str();
}

// What the generated maps made the model do, to show they reach every path.
struct Coverage {
    int drops = 0, errors = 0, missedWarnings = 0, passedWarnings = 0, mapBitChanges = 0;

    void add(const ScanOutcome& model) {
        drops += model.drops.empty() ? 0 : 1;
        errors += model.error.empty() ? 0 : 1;
        for (const auto& line : model.log) {
            missedWarnings += line.find("was not recognised") != std::string::npos;
            passedWarnings += line.find("were not left out") != std::string::npos;
            mapBitChanges += line.rfind("Map bit changed", 0) == 0;
        }
    }
};

// Sanitizer builds run fewer maps (QX_DIFFERENTIAL_MAPS); the fuzz target
// covers the same ground there.
int mapCount() {
    const char* value = std::getenv("QX_DIFFERENTIAL_MAPS");
    const int count = value != nullptr ? std::atoi(value) : 0;
    return count > 0 ? count : 1000;
}

TEST(StreamPassDifferential, AgreesWithTheModelOnGeneratedMapsCutAtEveryLength) {
    const int kMaps = mapCount();
    constexpr int kReportedMismatches = 5;
    const auto tunings = passTunings();
    MapGenerator generator(0x5EED'2026);
    Coverage coverage;
    int mismatches = 0;

    for (int m = 0; m < kMaps; ++m) {
        const Bytes map = generator.next();
        for (std::size_t length = 0; length <= map.size(); ++length) {
            const std::span<const std::uint8_t> source(map.data(), length);
            const ScanOutcome model = referenceScan(source);
            coverage.add(model);
            for (std::size_t t = 0; t < tunings.size(); ++t) {
                RecordingPassHost host;
                const bool directCopy = (m + t) % 2 == 0;
                const std::string diff =
                    difference(runConvertStream(source, tunings[t].tuning, host, directCopy), model);
                if (!diff.empty() && ++mismatches <= kReportedMismatches)
                    ADD_FAILURE() << "map " << m << " cut at " << length << " under " << tunings[t].name
                                  << (directCopy ? " with direct copies" : "")
                                  << "\n  source: " << toHex(Bytes(source.begin(), source.end())) << "\n"
                                  << diff;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    // The generator has to reach every path, or agreeing proves little.
    EXPECT_GT(coverage.drops, 100 * kMaps / 1000);
    EXPECT_GT(coverage.errors, 100 * kMaps / 1000);
    EXPECT_GT(coverage.missedWarnings, 20 * kMaps / 1000);
    EXPECT_GT(coverage.passedWarnings, 20 * kMaps / 1000);
    EXPECT_GT(coverage.mapBitChanges, 100 * kMaps / 1000);
}

}  // namespace
}  // namespace qx::testing
