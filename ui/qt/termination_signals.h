#pragma once

#include <QObject>

class QSocketNotifier;

namespace qx::qt {

// SIGINT, SIGTERM and SIGHUP, taken on the window's thread: the handler only
// writes the signal's number into a pipe, whose reading end a socket notifier
// watches. One object for the whole program.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void arrived(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace qx::qt
