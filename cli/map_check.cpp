#include "map_check.h"

#include "discarding_output.h"
#include "error_text.h"
#include "io_error.h"
#include "map_bit.h"
#include "map_format.h"

namespace qx::cli {
namespace {

// Hands what the pass reports to the listener instead of showing it.
class ListeningPassHost : public qx::PassHost {
public:
    ListeningPassHost(CheckListener& listener, const std::function<bool()>& cancelRequested)
        : listener_(listener), cancelRequested_(cancelRequested) {}

    void log(const std::string&) override {}  // the drops come through dropMade()
    void warning(qx::PassWarning kind, qx::Offset offset) override {
        listener_.warningFound(kind, offset);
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
unsigned preCheck(qx::InputFile& source) {
    qx::gaugeMaximumOf(source);
    return qx::readMapBit(source);
}

}  // namespace

MapCheck checkMap(const std::string& path, qx::FileSystem& fs,
                  const std::function<bool()>& cancelRequested, CheckListener& listener,
                  const qx::PassTuning& tuning) {
    MapCheck check;
    check.path = path;
    try {
        // Opened once, as a run opens it.
        const auto source = fs.openRead(path);
        check.mapBit = preCheck(*source);
        check.action = *check.mapBit == qx::map_format::kQx1MapBit ? MapCheck::Action::Refuse
                                                                     : MapCheck::Action::Convert;
        listener.mapBitRead(check);
        if (check.action == MapCheck::Action::Refuse)
            return check;

        DiscardingOutput output;
        ListeningPassHost host(listener, cancelRequested);
        if (qx::convertStream(*source, output, host, tuning) == qx::PassResult::Cancelled)
            check.interrupted = true;
        else
            check.outputSize = output.size();
    } catch (const qx::IoError& e) {
        check.error = qx::errorBoxText(explainedErrorText(e));
    }
    return check;
}

}  // namespace qx::cli
