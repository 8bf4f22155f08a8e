#pragma once

#include <QString>
#include <optional>

class EchoClient;

struct PingLimits
{
    int total = 10000; // ms from the start within which another request may go out
    int reply = 400;   // ms a request waits for its reply
    int pause = 10;    // ms between two looks at the reply
};

// The connection test behind the Ping button: echo requests until two replies
// have come or the time is up; the last reply decides. Between its checks it
// pauses, processing events, so the windows stay responsive.
class PingTest
{
public:
    enum class Outcome {
        Found,
        NotFound,
        Error,     // the address is not numeric or the socket failed
        NoSocket,  // the system lets this process open no echo socket
        Abandoned, // ended from outside before an outcome
    };

    explicit PingTest(EchoClient &client, PingLimits limits = PingLimits());

    // The string that words an outcome for the user: 82 "Device Found!", 83
    // "Device Not Found!", 84 "Error!!! Check the Ip Address"; none when abandoned.
    static std::optional<int> messageOf(Outcome outcome);
    // The string that says why, shown after the message; none when the message says it all.
    static std::optional<int> causeOf(Outcome outcome);
    // The text of that string, `pattern`, with this program's path filled in.
    static QString causeText(const QString &pattern);

    // Only numeric IPv4 addresses go out, with their own text as the data.
    Outcome run(const QString &addressText);
    bool isRunning() const { return m_running; }
    // Ends a running test at its next pause.
    void abandon() { m_abandoned = true; }

private:
    enum class Reply { None, Data, Failed, NoSocket, Abandoned };
    Reply awaitReply();

    EchoClient &m_client;
    PingLimits m_limits;
    bool m_running = false;
    bool m_abandoned = false;
};
