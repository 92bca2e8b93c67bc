#include "map_check.h"

#include <string_view>

#include "discarding_output.h"
#include "io_error.h"

namespace qx::cli {
namespace {

constexpr unsigned kQx1MapBit = 19;
constexpr qx::Offset kMapBitOffset = 3;
constexpr std::string_view kWarningPrefix = "Warning:";

// Hands what the pass reports to the listener instead of showing it.
class ListeningPassHost : public qx::PassHost {
public:
    ListeningPassHost(CheckListener& listener, const std::function<bool()>& cancelRequested)
        : listener_(listener), cancelRequested_(cancelRequested) {}

    void log(const std::string& line) override {
        if (line.starts_with(kWarningPrefix))
            listener_.warningFound(line);
    }
    void setGaugePosition(qx::Offset) override {}
    bool cancelRequested() override { return cancelRequested_ && cancelRequested_(); }
    void dropMade(qx::Offset offset) override { listener_.dropFound(offset); }

private:
    CheckListener& listener_;
    const std::function<bool()>& cancelRequested_;
};

// The run's pre-check: an empty map has no range for the file gauge, a map
// of one to three bytes ends before its map bit.
unsigned readMapBit(const std::string& path, qx::FileSystem& fs) {
    auto source = fs.openRead(path);
    if (source->size() == 0)
        throw qx::IoError::gaugeRange();
    const auto bytes = source->view(kMapBitOffset, 1);
    if (bytes.empty())
        throw qx::IoError::readBeyondEnd();
    return bytes[0];
}

}  // namespace

MapCheck checkMap(const std::string& path, qx::FileSystem& fs,
                  const std::function<bool()>& cancelRequested, CheckListener& listener,
                  const qx::PassTuning& tuning) {
    MapCheck check;
    check.path = path;
    try {
        check.mapBit = readMapBit(path, fs);
        check.action = *check.mapBit == kQx1MapBit ? MapCheck::Action::Refuse : MapCheck::Action::Convert;
        listener.mapBitRead(check);
        if (check.action == MapCheck::Action::Refuse)
            return check;

        auto source = fs.openRead(path);
        DiscardingOutput output;
        ListeningPassHost host(listener, cancelRequested);
        if (qx::convertStream(*source, output, host, tuning) == qx::PassResult::Cancelled)
            check.interrupted = true;
        else
            check.outputSize = output.size();
    } catch (const qx::IoError& e) {
        check.error = qx::errorBoxText(e.what());
    }
    return check;
}

}  // namespace qx::cli
