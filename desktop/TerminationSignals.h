#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGHUP and SIGINT into a Qt signal on the GUI thread, so the program can save the
// user's work before it ends. The handler itself only writes a byte to a pipe. Until
// startUpDone(), nothing has been typed that a save could lose: a signal that the GUI thread
// has not taken within a few seconds (it waits for something that does not come) ends the
// process as the signal would without a handler.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // From now on a signal waits for the GUI thread, however long it is busy.
    void startUpDone();

Q_SIGNALS:
    void terminationRequested(int signal);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};
